#pragma once

// What the generic target driver says about one cleaned line: its class and
// the fault code it carries.

#include <cstdint>
#include <optional>
#include <string_view>

#include "drivers/itumml/settings.h"

namespace mirabo::itumml {

// TRG_LINE_HEADER .. TRG_LINE_QUIET for the first class with a pattern that
// matches the line without its surrounding blanks, else TRG_LINE_TEXT.
int32_t lineClass(const Settings& settings, std::string_view line);

// The code of a line that starts (after blanks) with a fault prefix, then a
// blank, "=" or ":", more blanks, and a decimal number that ends the line or
// is followed by a blank.
std::optional<uint32_t> faultCode(const Settings& settings, std::string_view line);

}  // namespace mirabo::itumml
