#pragma once

// Line patterns of the generic target driver: `#` stands for one digit, `?`
// for any one character, `*` for any run of characters (also none), `\`
// makes the next character literal; everything else matches itself, letter
// case included.

#include <string_view>

namespace mirabo::itumml {

bool matchPattern(std::string_view pattern, std::string_view text);

}  // namespace mirabo::itumml
