// Exports for the module's start and stop, its errors, local-data indices
// and the registries clients fill at start-up.

#include <atomic>
#include <cstring>
#include <mutex>

#include "norvel.h"
#include "norvel/channel_table.h"
#include "norvel/directory.h"
#include "norvel/errors.h"
#include "norvel/module_state.h"
#include "norvel/page_registry.h"

using namespace mirabo::norvel;

namespace {

// startLock guards startCount, the number of NCStartup calls not yet matched by an NCShutDown. The
// first NCStartup starts the directory and the last NCShutDown stops it.
std::mutex startLock;
int startCount = 0;
std::atomic<NCASSERTPROC> assertProc{nullptr};

}  // namespace

extern "C" {

NORVEL_API int32_t NCStartup(uint32_t version, const void* reserved)
{
    // The module error is cleared first, so a successful call leaves NCERR_SUCCESS behind.
    setModuleError(NCERR_SUCCESS);
    // Any version other than NC_API_VERSION, or a non-null reserved pointer, is refused before the
    // count changes.
    if (version != NC_API_VERSION || reserved) {
        setModuleError(NCERR_INVALID_VERSION);
        return 0;
    }
    // The lock is held across directoryStartup, so a second starter cannot return before the
    // directory has been started.
    std::lock_guard guard(startLock);
    if (startCount == 0)
        directoryStartup();
    ++startCount;
    return 1;
}

NORVEL_API int32_t NCShutDown(void)
{
    setModuleError(NCERR_SUCCESS);
    std::lock_guard guard(startLock);
    if (--startCount == 0)
        directoryShutdown();
    return 1;
}

NORVEL_API uint32_t NCGetLastError(NCCHANNEL channel)
{
    // Handle 0 asks for the module-wide error rather than the error of a channel.
    if (channel == 0)
        return moduleError();
    if (const auto c = findChannel(channel))
        return c->lastError;
    // An unknown handle is reported both as the module error and as the return value.
    setModuleError(NCERR_INVALID_CHANNEL);
    return NCERR_INVALID_CHANNEL;
}

NORVEL_API int32_t NCFormatError(uint32_t code, char* buffer, uint32_t size, const void*)
{
    const char* text = errorText(code);
    if (buffer && size > 0) {
        // The copy is cut to size - 1 bytes so that the NUL always fits. For example, a
        // 20-character text in an 8-byte buffer copies 7 bytes and puts the NUL at buffer[7]. An
        // unknown code writes an empty string and returns 0.
        const std::size_t n = text ? std::min<std::size_t>(std::strlen(text), size - 1) : 0;
        std::memcpy(buffer, text ? text : "", n);
        buffer[n] = '\0';
    }
    return text ? 1 : 0;
}

NORVEL_API int32_t NCRegisterAssertProc(NCASSERTPROC procedure)
{
    setModuleError(NCERR_SUCCESS);
    assertProc = procedure;
    return 1;
}

NORVEL_API uint32_t NCAllocIndex(void)
{
    setModuleError(NCERR_SUCCESS);
    return allocateIndex();
}

NORVEL_API int32_t NCFreeIndex(uint32_t index)
{
    setModuleError(NCERR_SUCCESS);
    if (indexAllocated(index))
        return 1;
    setModuleError(NCERR_INVALID_INDEX);
    return 0;
}

NORVEL_API uintptr_t NCSetHandleToLocalData(NCCHANNEL channel, uint32_t index, uintptr_t value)
{
    setModuleError(NCERR_SUCCESS);
    // On success the previous slot value comes back. A stored 0 also returns 0, and only the
    // module error tells that case from a failure.
    if (const auto previous = exchangeSlot(channel, index, value))
        return *previous;
    // A failed exchange on a live channel can only mean the index was never handed out.
    if (findChannel(channel))
        setModuleError(NCERR_INVALID_INDEX);
    return 0;
}

NORVEL_API uintptr_t NCGetHandleToLocalData(NCCHANNEL channel, uint32_t index)
{
    setModuleError(NCERR_SUCCESS);
    if (const auto value = readSlot(channel, index))
        return *value;
    // A failed read is blamed on the index when the channel is live, otherwise on the channel.
    setModuleError(findChannel(channel) ? NCERR_INVALID_INDEX : NCERR_INVALID_CHANNEL);
    return 0;
}

NORVEL_API int32_t NCRegisterCallBack(uint32_t order, NCPAGEPROVIDER provider)
{
    setModuleError(NCERR_SUCCESS);
    return registerProvider(order, provider) ? 1 : 0;
}

}  // extern "C"
