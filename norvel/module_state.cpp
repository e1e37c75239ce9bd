/*
 * Keeps the module's last error code in one atomic variable and finds the directory that holds the
 * loaded library.
 */
#include "norvel/module_state.h"

#include <atomic>

#include "platform/module.h"

namespace mirabo::norvel {

namespace {

std::atomic<uint32_t> lastError{0};

}  // namespace

void setModuleError(uint32_t code)
{
    // The value is atomic, so any thread may set or read it without a lock.
    lastError = code;
}

uint32_t moduleError()
{
    return lastError;
}

std::string ownDirectory()
{
    // Passes the address of a function inside this library, so the platform helper can locate the
    // module that contains that code.
    return mirabo::platform::moduleDirectory(reinterpret_cast<const void*>(&ownDirectory));
}

}  // namespace mirabo::norvel
