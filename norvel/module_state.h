#pragma once

// Module-wide state: the last error, the start count and the module's own
// directory.

#include <cstdint>
#include <string>

namespace mirabo::norvel {

void setModuleError(uint32_t code);
uint32_t moduleError();

// The directory that holds this library.
std::string ownDirectory();

}  // namespace mirabo::norvel
