#pragma once

// The backslash escapes that command tables and transcripts share, so that
// either can hold any byte: \\ \t \r \n \s (space) \xHH.

#include <optional>
#include <string>
#include <string_view>

namespace mmlsim {

// The bytes the text stands for; nullopt with `error` saying why for a
// broken escape.
std::optional<std::string> unescape(std::string_view text, std::string& error);

}  // namespace mmlsim
