#pragma once

// How mml-send shows a printout.

#include <cstdint>
#include <string>

namespace mirabo::mmlsend {

// "N lines; flags 0xHEX (start end finished); fault code C" ("-" without one).
std::string summary(uint32_t lineCount, uint32_t flags, uint32_t faultCode);

}  // namespace mirabo::mmlsend
