#pragma once

#include <cstdint>

namespace mirabo::norvel {

// The text of a module error code (NCERR_* of norvel.h); nullptr for a code
// without one.
const char* errorText(uint32_t code);

}  // namespace mirabo::norvel
