// Transmissions: a series of commands from the client's source or from a
// command file, one per prompt.

#include "mml.h"
#include "mml/errors.h"
#include "mml/module_state.h"

using namespace mirabo::mml;

namespace {

// The channel with a working driver and a source, else nullptr (code 10
// without a source).
ChannelCall withSource(NCCHANNEL channel)
{
    // No channel or no handle returns empty without writing lastError here; only a missing source
    // sets kErrNoSource.
    ChannelCall record = findChannelWithDriver(channel);
    if (!record)
        return {};
    if (!record->hasHandle())
        return {};
    if (!record->source) {
        record->lastError = kErrNoSource;
        return {};
    }
    return record;
}

ChannelCall withActiveTransmission(NCCHANNEL channel)
{
    // Adds to withSource the need for a running transmission, for calls that act on one.
    ChannelCall record = withSource(channel);
    if (record && !record->transmissionActive()) {
        record->lastError = kErrTransmissionInactive;
        return {};
    }
    return record;
}

}  // namespace

extern "C" {

MML_API int32_t MML_ISource_Start(NCCHANNEL channel)
{
    const ChannelCall record = withSource(channel);
    if (!record)
        return 0;
    // A running transmission is refused before the busy guard is taken.
    if (record->transmissionActive())
        return fail(record, kErrTransmissionActive);
    BusyGuard guard(record);
    record->lastError = kErrSuccess;
    record->useBlock(false);
    // The argument is the start position; a transmission from the client's source always starts at
    // 1.
    record->startTransmission(1);
    return 1;
}

MML_API int32_t MML_ISource_Stop(NCCHANNEL channel)
{
    const ChannelCall record = withActiveTransmission(channel);
    if (!record)
        return 0;
    BusyGuard guard(record);
    record->stopTransmission();
    return 1;
}

MML_API int32_t MML_ISource_Pause(NCCHANNEL channel, const char* reason)
{
    const ChannelCall record = withActiveTransmission(channel);
    if (!record)
        return 0;
    BusyGuard guard(record);
    record->lastError = kErrSuccess;
    // A null reason is passed on as empty text.
    record->pauseTransmission(reason ? reason : "");
    return 1;
}

MML_API int32_t MML_ISource_Resume(NCCHANNEL channel, int32_t mode)
{
    const ChannelCall record = withActiveTransmission(channel);
    if (!record)
        return 0;
    BusyGuard guard(record);
    record->lastError = kErrSuccess;
    record->resumeTransmission(mode);
    return 1;
}

MML_API int32_t MML_ISimple_TransmitFile(NCCHANNEL channel, const char* fileName, int32_t startLine)
{
    const ChannelCall record = findChannelWithDriver(channel);
    if (!record || !record->hasHandle())
        return 0;
    // The file transmission builds a source of its own, so it fails with kErrSourceExists while a
    // client source is registered; unlike the source calls, it selects block true.
    if (record->source)
        return fail(record, kErrSourceExists);
    if (!fileName)
        return fail(record, kErrBadParameter);
    BusyGuard guard(record);
    record->useBlock(true);
    record->source = std::make_unique<Source>();
    // Start lines below 1 are raised to 1 for both the file source and the transmission: 0 or -5
    // becomes 1, while 7 stays 7.
    record->source->file = std::make_unique<FileSource>(fileName, startLine < 1 ? 1 : startLine);
    record->lastError = kErrSuccess;
    record->startTransmission(startLine < 1 ? 1 : startLine);
    return 1;
}

}  // extern "C"
