/*
 * Copies a recorded failure out to a caller's optional category pointer and text buffer, and
 * builds failure texts from errno values.
 */
#include "drivers/common/driver_error.h"

#include <algorithm>
#include <cstring>

namespace mirabo::drivers {

uint32_t DriverError::report(uint32_t* categoryOut, char* buffer, uint32_t size) const
{
    if (categoryOut)
        *categoryOut = category;
    if (buffer && size) {
        // The text is cut to size - 1 bytes to leave room for the NUL; size 0 writes nothing.
        const std::size_t length = std::min<std::size_t>(text.size(), size - 1);
        std::memcpy(buffer, text.data(), length);
        buffer[length] = '\0';
    }
    return code;
}

std::string systemError(const std::string& what, int err)
{
    return what + ": " + std::strerror(err);
}

}  // namespace mirabo::drivers
