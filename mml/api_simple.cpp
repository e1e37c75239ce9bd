// One command at a time: the call waits for the command's printout and hands
// it over. Only finished printouts are handed over, so the client never holds
// a buffer the module is still writing.

#include <cstring>

#include "mml.h"
#include "mml/errors.h"
#include "mml/module_state.h"
#include "mml/page_buffer.h"

using namespace mirabo::mml;

namespace {

// The channel, when it has a driver and `result` is a valid record.
ChannelCall checked(NCCHANNEL channel, const MMLSENDRESULT* result)
{
    // The channel lookup comes first because a bad result record can only be reported on a record
    // that exists; with no channel or no driver the call ends with an empty result and nothing is
    // stored.
    ChannelCall record = findChannelWithDriver(channel);
    if (!record)
        return {};
    // Only a record whose size field equals this build's MMLSENDRESULT size is accepted, so no
    // other field of a record with a different layout is read or written.
    if (!result || result->size != sizeof(MMLSENDRESULT)) {
        record->lastError = kErrSendResult;
        return {};
    }
    return record;
}

bool finished(const Printout& printout)
{
    // A printout counts as finished only when it is no longer active and also carries kFinished;
    // either one alone is not enough.
    return !printout.active() && (printout.flags() & kFinished);
}

// Copies a finished printout's figures into result and passes its buffer to the client, returning
// 1; each failure goes through fail with its own code, and a closed channel returns 0 without
// touching lastError.
int32_t handOver(Channel* record, MMLSENDRESULT* result)
{
    if (record->closed)
        return 0;
    Printout* printout = record->simple.get();
    // The sequence must match the one stored at send time, so a result record from an older
    // command cannot pick up the printout of a newer one.
    if (!printout || record->simpleSequence != result->sequence)
        return fail(record, kErrPrintoutGone);
    // An unfinished printout that still has a buffer reports kErrNotFinished, so the client can
    // call GetResult again; one without a buffer is reported as gone.
    if (!finished(*printout))
        return fail(record, printout->buffer() ? kErrNotFinished : kErrPrintoutGone);
    if (printout->error())
        return fail(record, printout->error());
    result->length = printout->length();
    result->lineCount = printout->lineCount();
    result->flags = printout->flags();
    result->faultCode = printout->faultCode();
    result->buffer = printout->handOver();
    record->lastError = kErrSuccess;
    return 1;
}

}  // namespace

extern "C" {

// The command is sent first to obtain its sequence, which goes into result even when the send
// fails; only a successful send replaces any earlier printout with a fresh one, then the call
// waits up to timeoutMs before trying to hand it over.
MML_API int32_t MML_ISimple_SendCommand(
    NCCHANNEL channel, const char* text, uint32_t timeoutMs, MMLSENDRESULT* result)
{
    const ChannelCall record = checked(channel, result);
    if (!record || !record->hasHandle())
        return 0;
    BusyGuard guard(record);
    uint32_t sequence = 0;
    const uint32_t error = record->sendCommand(text, nullptr, kKindSimple, &sequence);
    result->sequence = sequence;
    if (error != kErrSuccess)
        return fail(record, error);
    record->simple = std::make_unique<Printout>();
    record->simpleSequence = sequence;
    record->simpleDue = true;
    record->lastError = record->simple->error();
    record->modalWait(timeoutMs, kWaitSimple);
    return handOver(record, result);
}

MML_API int32_t MML_ISimple_GetResult(NCCHANNEL channel, uint32_t timeoutMs, MMLSENDRESULT* result)
{
    const ChannelCall record = checked(channel, result);
    if (!record)
        return 0;
    // A zero sequence is refused with kErrSendResult before the busy guard or any wait.
    if (result->sequence == 0)
        return fail(record, kErrSendResult);
    BusyGuard guard(record);
    const Printout* printout = record->simple.get();
    if (!printout || record->simpleSequence != result->sequence)
        return fail(record, kErrPrintoutGone);
    // ready adds finished and !simpleDue to the checks above; only when one of them fails does the
    // call wait, so a printout already complete is handed over at once.
    const bool ready
        = printout && record->simpleSequence == result->sequence && finished(*printout) && !record->simpleDue;
    if (!ready)
        record->modalWait(timeoutMs, kWaitSimple);
    return handOver(record, result);
}

MML_API int32_t MML_ISimple_FreeResult(NCCHANNEL channel, MMLSENDRESULT* result)
{
    const ChannelCall record = findChannel(channel);
    if (!record)
        return 0;
    if (!result || result->size != sizeof(MMLSENDRESULT))
        return fail(record, kErrSendResult);
    // Only a buffer that takeHandedOver accepts reaches releaseRange; a null buffer or any buffer
    // it refuses fails with kErrResultBuffer.
    if (!result->buffer || !takeHandedOver(result->buffer))
        return fail(record, kErrResultBuffer);
    releaseRange(result->buffer);
    // The record is zeroed but gets its size back, so it passes the size check in the next
    // SendCommand or GetResult.
    std::memset(result, 0, sizeof *result);
    result->size = sizeof *result;
    record->lastError = kErrSuccess;
    return 1;
}

MML_API const char* MML_ISimple_GetNextLine(const char* line)
{
    // Printout lines are walked the same way as for sinks.
    return MML_ISink_GetNextLine(line);
}

}  // extern "C"
