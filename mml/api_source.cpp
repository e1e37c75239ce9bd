// The command source: one client per channel that sends commands and hears
// about the connection.

#include <cstring>

#include "mml.h"
#include "mml/errors.h"
#include "mml/module_state.h"
#include "platform/msgwnd.h"

using namespace mirabo::mml;

namespace {

// The channel, if it has a working target driver; else nullptr (code 19
// when the driver is missing).
ChannelCall withDriver(NCCHANNEL channel)
{
    // A channel whose driver has no handle is treated like a channel that was not found.
    ChannelCall record = findChannelWithDriver(channel);
    if (record && !record->hasHandle())
        return {};
    return record;
}

}  // namespace

extern "C" {

MML_API int32_t MML_ISource_Init(NCCHANNEL channel, const MMLSOURCE* source)
{
    const ChannelCall record = withDriver(channel);
    if (!record)
        return 0;
    // Only a record whose size field equals this build's MMLSOURCE size is read.
    if (!source || source->size != sizeof(MMLSOURCE))
        return fail(record, kErrSourceInit);
    // Window and message matter only without a proc, the same rule as for sinks.
    if (!source->proc) {
        if (!msgwnd_is_window(source->window))
            return fail(record, kErrBadWindow);
        if (source->message < MML_FIRST_MESSAGE)
            return fail(record, kErrBadMessage);
    }
    // A channel has at most one source: a second Init fails with kErrSourceExists until Done
    // resets it. Because this check comes after the field checks, a malformed record reports its
    // own error first.
    if (record->source)
        return fail(record, kErrSourceExists);
    auto created = std::make_unique<Source>();
    // A null name is stored as empty text, and a null connect text leaves Source's own value in
    // place.
    created->name = source->name ? source->name : "";
    created->userData = source->userData;
    created->window = source->window;
    created->message = source->message;
    created->proc = source->proc;
    if (source->connectText1)
        created->connectText1 = source->connectText1;
    if (source->connectText2)
        created->connectText2 = source->connectText2;
    record->source = std::move(created);
    // Init selects block false, as Start and the traffic-settings calls do; only TransmitFile
    // selects true.
    record->useBlock(false);
    record->lastError = kErrSuccess;
    return 1;
}

MML_API int32_t MML_ISource_Done(NCCHANNEL channel)
{
    // Done needs only a known channel, not a driver.
    const ChannelCall record = findChannel(channel);
    if (!record)
        return 0;
    BusyGuard guard(record);
    // Any transmission is stopped before the source it was started with is dropped.
    if (record->transmission)
        record->stopTransmission();
    // Done returns 1 even when no source was registered.
    record->source.reset();
    record->lastError = kErrSuccess;
    return 1;
}

MML_API uintptr_t MML_ISource_GetUserData(NCCHANNEL channel)
{
    const ChannelCall record = findChannel(channel);
    if (!record)
        return 0;
    if (!record->source)
        return fail(record, kErrNoSource);
    record->lastError = kErrSuccess;
    // A return of 0 means both failure and a userData of 0; lastError tells them apart.
    return record->source->userData;
}

MML_API int32_t MML_ISource_Status(NCCHANNEL channel, uint32_t* status)
{
    const ChannelCall record = withDriver(channel);
    if (!record)
        return 0;
    if (!record->source)
        return fail(record, kErrNoSource);
    // The source is checked before the status pointer, so a channel without a source reports
    // kErrNoSource even when status is null.
    if (!status)
        return fail(record, kErrBadParameter);
    *status = record->status();
    record->lastError = kErrSuccess;
    return 1;
}

MML_API int32_t MML_ISource_GetTrafficSettings(NCCHANNEL channel, MMLTRAFFIC* settings)
{
    const ChannelCall record = findChannel(channel);
    if (!record)
        return 0;
    // Null is checked before size, and exactly sizeof settings->settings bytes are copied out of
    // sourceBlock once block false is selected.
    if (!settings)
        return fail(record, kErrBadParameter);
    if (settings->size != sizeof(MMLTRAFFIC))
        return fail(record, kErrBadSize);
    record->useBlock(false);
    std::memcpy(settings->settings, record->sourceBlock.data(), sizeof settings->settings);
    record->lastError = kErrSuccess;
    return 1;
}

MML_API int32_t MML_ISource_SetTrafficSettings(NCCHANNEL channel, const MMLTRAFFIC* settings)
{
    const ChannelCall record = findChannel(channel);
    if (!record)
        return 0;
    if (!settings)
        return fail(record, kErrBadParameter);
    // The same checks as GetTrafficSettings; the copy goes the other way, into sourceBlock.
    if (settings->size != sizeof(MMLTRAFFIC))
        return fail(record, kErrBadSize);
    record->useBlock(false);
    std::memcpy(record->sourceBlock.data(), settings->settings, sizeof settings->settings);
    record->lastError = kErrSuccess;
    return 1;
}

MML_API int32_t MML_ISource_Connect(NCCHANNEL channel, uint32_t value)
{
    const ChannelCall record = withDriver(channel);
    if (!record)
        return 0;
    BusyGuard guard(record);
    // The outcome of connectWithSourceTexts is not checked here; the call returns 1 once the
    // channel passes the driver check, and Release and Break below do the same.
    record->connectWithSourceTexts(value);
    return 1;
}

MML_API int32_t MML_ISource_Release(NCCHANNEL channel, uint32_t value)
{
    const ChannelCall record = withDriver(channel);
    if (!record)
        return 0;
    BusyGuard guard(record);
    record->release(value);
    return 1;
}

MML_API int32_t MML_ISource_Break(NCCHANNEL channel)
{
    const ChannelCall record = withDriver(channel);
    if (!record)
        return 0;
    BusyGuard guard(record);
    record->breakOff();
    return 1;
}

MML_API int32_t MML_ISource_SendCommand(
    NCCHANNEL channel, const char* text, const MMLTRAFFIC* settings, uint32_t* sequence)
{
    const ChannelCall record = withDriver(channel);
    if (!record)
        return 0;
    BusyGuard guard(record);
    // Unlike the Simple path, settings may be null; in that case sendCommand gets no settings of
    // its own.
    const uint32_t error
        = record->sendCommand(text, settings ? settings->settings : nullptr, kKindSource, sequence);
    // closed is read after sendCommand returns, and lastError is left alone when the channel is
    // closed by then; the return is 1 only for kErrSuccess.
    if (!record->closed)
        record->lastError = error;
    return error == kErrSuccess;
}

}  // extern "C"
