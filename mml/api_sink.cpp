// Sinks: up to four clients per channel that receive lines and printouts.

#include <atomic>
#include <cstring>

#include "mml.h"
#include "mml/errors.h"
#include "mml/module_state.h"
#include "mml/page_buffer.h"
#include "platform/msgwnd.h"

using namespace mirabo::mml;

namespace {

// Handles start at 1 and the atomic increment gives each Init its own value even across threads,
// leaving 0 as the failure return.
std::atomic<MMLSINKHANDLE> nextSinkHandle{1};

}  // namespace

extern "C" {

MML_API MMLSINKHANDLE MML_ISink_Init(NCCHANNEL channel, const MMLSINK* sink)
{
    const ChannelCall record = findChannelWithDriver(channel);
    if (!record || !record->hasHandle())
        return 0;
    uint32_t error = kErrSuccess;
    // A sink needs a proc, or, when proc is null, a live window and a message number at or above
    // MML_FIRST_MESSAGE; window and message are checked only in that case.
    if (!sink || sink->size != sizeof(MMLSINK))
        error = kErrSinkInit;
    else if (!sink->proc && !msgwnd_is_window(sink->window))
        error = kErrBadWindow;
    else if (!sink->proc && sink->message < MML_FIRST_MESSAGE)
        error = kErrBadMessage;
    int slot = 0;
    // Looks for the first empty slot; the loop does not run once an error is set, and a full table
    // of kSinkSlots gives kErrNoSinkSlot.
    while (error == kErrSuccess && slot < kSinkSlots && record->sinks[std::size_t(slot)])
        ++slot;
    if (error == kErrSuccess && slot == kSinkSlots)
        error = kErrNoSinkSlot;
    // lastError is written on every path past the channel lookup, so a successful Init also clears
    // an earlier error.
    record->lastError = error;
    if (error != kErrSuccess)
        return 0;
    auto created = std::make_unique<Sink>();
    created->handle = nextSinkHandle++;
    created->userData = sink->userData;
    created->window = sink->window;
    created->message = sink->message;
    created->proc = sink->proc;
    const MMLSINKHANDLE handle = created->handle;
    record->sinks[std::size_t(slot)] = std::move(created);
    return handle;
}

MML_API int32_t MML_ISink_Done(NCCHANNEL channel, MMLSINKHANDLE sink)
{
    const ChannelCall record = findChannel(channel);
    if (!record)
        return 0;
    for (auto& slot : record->sinks) {
        // A zero handle never matches, since it is tested before any slot.
        if (sink && slot && slot->handle == sink) {
            // The sink is moved to retiredSinks rather than destroyed, and the list is cleared
            // here only when busy is zero; otherwise the sink object lives on after this call.
            record->retiredSinks.push_back(std::move(slot));
            if (record->busy == 0)
                record->retiredSinks.clear();
            record->lastError = kErrSuccess;
            return 1;
        }
    }
    record->lastError = kErrSinkInit;
    return 0;
}

MML_API int32_t MML_ISink_TakePrintout(NCCHANNEL channel, MMLSINKHANDLE sink, const char* buffer)
{
    const ChannelCall record = findChannel(channel);
    if (!record)
        return 0;
    Sink* found = record->findSink(sink);
    if (!found) {
        record->lastError = kErrSinkInit;
        return 0;
    }
    // The error from take is stored both on the sink's printout and as lastError, yet the call
    // returns 1 even when take failed, so only lastError shows the outcome.
    const uint32_t error = found->printout.take(buffer);
    found->printout.setError(error);
    record->lastError = error;
    return 1;
}

MML_API int32_t MML_ISink_FreePrintout(NCCHANNEL channel, MMLSINKHANDLE sink, const char* buffer)
{
    const ChannelCall record = findChannel(channel);
    if (!record)
        return 0;
    if (!record->findSink(sink)) {
        record->lastError = kErrSinkInit;
        return 0;
    }
    // takeHandedOver and releaseRange take a mutable pointer, while the client holds the buffer as
    // const.
    char* range = const_cast<char*>(buffer);
    // Only a buffer that takeHandedOver accepts is released; a null buffer or one it refuses fails
    // with kErrBadBuffer.
    if (!buffer || !takeHandedOver(range)) {
        record->lastError = kErrBadBuffer;
        return 0;
    }
    releaseRange(range);
    record->lastError = kErrSuccess;
    return 1;
}

MML_API const char* MML_ISink_GetNextLine(const char* line)
{
    return nextLine(line);
}

// A return of 0 means both failure and a userData of 0; lastError tells them apart.
MML_API uintptr_t MML_ISink_GetUserData(NCCHANNEL channel, MMLSINKHANDLE sink)
{
    const ChannelCall record = findChannel(channel);
    if (!record)
        return 0;
    const Sink* found = record->findSink(sink);
    if (!found) {
        record->lastError = kErrSinkInit;
        return 0;
    }
    record->lastError = kErrSuccess;
    return found->userData;
}

}  // extern "C"
