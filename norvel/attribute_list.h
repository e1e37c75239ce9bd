#pragma once

// Lists of name/value pairs: the distinguished names of directory objects in
// channel ID strings, and the NAME=VALUE pairs of configuration lines.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "norvel/words.h"

namespace mirabo::norvel {

using AttributeList = std::vector<std::pair<std::string, std::string>>;

// The pairs in their order, or nothing when the text is not a well-formed
// list: name "=" value, pairs separated as `separator` says. An item out of
// place makes the whole text invalid; text ending after a name or after "="
// drops that incomplete pair; a text without one complete pair is invalid.
std::optional<AttributeList> parseAttributeList(
    std::string_view text, PairSeparator separator = PairSeparator::Comma);

// "name=value,name=value": no blanks or quotes added. Two spellings of one
// object have the same normal form.
std::string normalForm(const AttributeList& list);

}  // namespace mirabo::norvel
