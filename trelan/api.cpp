// The exported COMM* calls.

#include <cstring>

#include "trelan.h"
#include "trelan/channel_state.h"
#include "trelan/driver.h"
#include "trelan/errors.h"
#include "trelan/logon.h"
#include "trelan/module_state.h"

using namespace mirabo::trelan;

namespace mirabo::trelan {

// Returns null for channel 0 or before the module is ready; otherwise it returns the pointer
// stored in the module's data slot, which is null after COMMShutdown.
ChannelState* findChannel(NCCHANNEL channel)
{
    const ModuleState& module = moduleState();
    if (channel == 0 || !module.ready)
        return nullptr;
    return reinterpret_cast<ChannelState*>(NCGetHandleToLocalData(channel, module.dataIndex));
}

// Returns what NCSetHandleToLocalData returns; the callers in this file ignore it and take the
// previous state from findChannel.
ChannelState* storeChannel(NCCHANNEL channel, ChannelState* state)
{
    return reinterpret_cast<ChannelState*>(
        NCSetHandleToLocalData(channel, moduleState().dataIndex, reinterpret_cast<uintptr_t>(state)));
}

}  // namespace mirabo::trelan

namespace {

// COMMInfo reports these for every channel, whether started or not.
const char kMaker[] = "Mirabo communication interface";
const char kHelpFile[] = "Trelan.hlp";
// The longest port description COMMOpen keeps, NUL included.
constexpr uint32_t kConfigTextSize = 200;

// The channel's state with a started driver, or null after recording code 18
// (the calls whose outcome always sets the error pair).
ChannelState* startedChannel(NCCHANNEL channel)
{
    ChannelState* state = findChannel(channel);
    if (!state || !state->hasDriver()) {
        // With no state, a null record is passed; COMMError then reads moduleError() for that
        // channel.
        setError(state ? &state->record : nullptr, kInternal, TRELANERR_NO_DRIVER);
        return nullptr;
    }
    return state;
}

// Nonzero from the driver clears the error pair and gives 1; zero is the
// driver's failure.
int32_t driverOutcome(ChannelState& state, int32_t result)
{
    setError(&state.record, result ? kNoError : kDriver);
    return result ? 1 : 0;
}

// Records an internal code for an absent driver entry and gives 0, the failure value of the
// int32_t calls; transfer returns its own code instead.
int32_t missingEntry(ChannelState& state, uint32_t code = TRELANERR_INTERNAL)
{
    setError(&state.record, kInternal, code);
    return 0;
}

// Stops the logon, unloads the driver, then frees the state. Callers empty the slot first, except
// where COMMStartUp drops a previous state after the new one already holds the slot.
void destroy(ChannelState* state)
{
    stopLogon(*state);
    unloadDriver(*state);
    delete state;
}

}  // namespace

extern "C" {

// Keeps the owner window and help text that each later COMMStartUp copies into its channel; a null
// help text becomes empty, which StartUp turns into a null record.helpText.
TRELAN_API int32_t COMMInitialisation(MsgWnd* owner, const char* helpText, uint32_t)
{
    ModuleState& module = moduleState();
    module.owner = owner;
    module.helpText = helpText ? helpText : "";
    return 1;
}

// Only the module's help text is cleared; the owner stays, and started channels keep their own
// copies.
TRELAN_API int32_t COMMFinale(uint32_t)
{
    moduleState().helpText.clear();
    return 1;
}

TRELAN_API int32_t COMMStartUp(NCCHANNEL channel, uint32_t startValue, MsgWnd* notify)
{
    // Clears the module pair before any check, so a 0 returned for channel 0 leaves no stale
    // error.
    clearError(nullptr);
    const ModuleState& module = moduleState();
    if (channel == 0)
        return 0;
    if (!module.ready) {
        setError(nullptr, kInternal, TRELANERR_INTERNAL);
        return 0;
    }
    // A previous state without a driver, left by a failed start-up, is replaced; one with a driver
    // is refused.
    ChannelState* previous = findChannel(channel);
    if (previous && previous->hasDriver()) {
        // Replacing a running channel would strand its driver and open port.
        setError(nullptr, kInternal, TRELANERR_INTERNAL);
        return 0;
    }
    auto* state = new ChannelState;
    // Registered at once, so that a start-up failing below stays readable
    // through COMMError.
    storeChannel(channel, state);
    if (previous)
        destroy(previous);

    COMMCHANNEL& record = state->record;
    record.size = sizeof(COMMCHANNEL);
    record.owner = module.owner;
    state->helpText = module.helpText;
    // helpText points into the state's own copy, so it stays valid while the state lives, even
    // after COMMFinale.
    record.helpText = state->helpText.empty() ? nullptr : state->helpText.c_str();
    record.startValue = startValue;
    record.channel = channel;
    record.getProp = NCGetProp;
    record.setProp = NCSetProp;
    record.functions = &state->functions;
    record.info = &state->info;
    record.notify = notify;
    state->info.size = sizeof(PROTOCOLINFO);

    // If loading fails, the new state stays stored without a driver, so COMMError can read its
    // pair, and a later COMMStartUp or COMMShutdown frees it.
    if (!loadDriver(*state))
        return 0;
    // The slot is emptied before destroy, so the reason goes to the module pair (null record),
    // where COMMError finds it once findChannel gives null.
    if (!state->functions.startUp || !state->functions.startUp(&record)) {
        setError(nullptr, kDriver);
        storeChannel(channel, nullptr);
        destroy(state);
        return 0;
    }
    // driverModule is set only after startUp has succeeded.
    record.driverModule = state->driver.get();
    return 1;
}

TRELAN_API int32_t COMMShutdown(NCCHANNEL channel)
{
    ChannelState* state = findChannel(channel);
    clearError(state ? &state->record : nullptr);
    if (!state)
        return 0;
    // If the shutdown entry is missing or fails, the state stays stored and 0 is returned, so the
    // channel can still report the error and be shut down again.
    if (state->hasDriver()) {
        if (!state->functions.shutdown)
            return missingEntry(*state);
        if (!state->functions.shutdown(&state->record)) {
            setError(&state->record, kDriver);
            return 0;
        }
    }
    // A record whose start-up failed has nothing to stop; freeing it keeps it
    // from outliving the channel.
    storeChannel(channel, nullptr);
    destroy(state);
    return 1;
}

TRELAN_API int32_t COMMOpen(NCCHANNEL channel, uint32_t mode)
{
    ChannelState* state = findChannel(channel);
    clearError(state ? &state->record : nullptr);
    if (!state)
        return 0;
    if (!state->hasDriver() || !state->functions.open)
        return missingEntry(*state, TRELANERR_NO_DRIVER);
    COMMCHANNEL& record = state->record;
    // record.open keeps the driver's own value, and that value is returned as is, not forced to 1.
    record.open = state->functions.open(&record, mode);
    if (!record.open) {
        setError(&record, kDriver);
        return 0;
    }
    char text[kConfigTextSize] = {};
    if (state->functions.configInfo && state->functions.configInfo(&record, text, sizeof text)) {
        // The text is terminated at its last byte whatever the driver wrote, so strlen stays
        // inside the array; the +1 stores the NUL with the property.
        text[sizeof text - 1] = '\0';
        NCSetProp(
            channel, &NCPROP_CHANNEL_ID, TRELAN_CONFIG_TEXT_INDEX, text, uint32_t(std::strlen(text) + 1));
    }
    // The logon starts only after a successful open.
    startLogon(*state);
    return record.open;
}

TRELAN_API int32_t COMMClose(NCCHANNEL channel, uint32_t mode)
{
    ChannelState* state = findChannel(channel);
    clearError(state ? &state->record : nullptr);
    if (!state)
        return 0;
    COMMCHANNEL& record = state->record;
    // Without a driver or a close entry nothing is called and the result follows record.open as it
    // stands, so a never-opened channel gives 1.
    if (state->hasDriver() && state->functions.close) {
        const int32_t closed = state->functions.close(&record, mode);
        record.open = !closed;
        if (closed)
            stopLogon(*state);
        else
            setError(&record, kDriver);
    }
    return record.open ? 0 : 1;
}

TRELAN_API int32_t COMMInfo(NCCHANNEL channel, COMMINFO* info)
{
    ChannelState* state = findChannel(channel);
    clearError(state ? &state->record : nullptr);
    // The caller's size must equal sizeof(COMMINFO) before anything is written.
    if (!info || info->size != sizeof(COMMINFO)) {
        setError(state ? &state->record : nullptr, kInternal, TRELANERR_INTERNAL);
        return 0;
    }
    // The module fields are filled before the channel checks, so a caller sees version, maker and
    // help file even when 0 is returned.
    std::memset(info, 0, sizeof *info);
    info->size = sizeof(COMMINFO);
    info->version = 0x502;
    info->baseVersion = 0x501;
    info->maker = kMaker;
    info->helpFile = kHelpFile;
    if (!state) {
        setError(nullptr, kInternal, TRELANERR_NO_DRIVER);
        return 0;
    }
    if (!state->record.functions)
        return missingEntry(*state);
    // The driver fills state->info for record.protocolIndex, and on success it is copied whole
    // into the caller's struct.
    if (!state->hasDriver() || !state->functions.info(&state->info, state->record.protocolIndex))
        return missingEntry(*state, TRELANERR_DRIVER_INVALID);
    info->protocol = state->info;
    return 1;
}

TRELAN_API int32_t COMMConfigInfo(NCCHANNEL channel, char* text, uint32_t size)
{
    ChannelState* state = findChannel(channel);
    clearError(state ? &state->record : nullptr);
    if (!state || !state->hasDriver())
        return 0;
    if (!state->functions.configInfo)
        return missingEntry(*state);
    // The driver's value passes through unchanged; only zero records a driver error.
    const int32_t result = state->functions.configInfo(&state->record, text, size);
    if (!result)
        setError(&state->record, kDriver);
    return result;
}

TRELAN_API int32_t COMMMode(NCCHANNEL channel, uint32_t mode, uint32_t value)
{
    ChannelState* state = startedChannel(channel);
    if (!state)
        return 0;
    if (!state->functions.mode)
        return missingEntry(*state);
    return driverOutcome(*state, state->functions.mode(&state->record, mode, value));
}

// Reads the error pair without changing it: the channel's record when the channel has state,
// otherwise the module pair. Internal codes get their text from internalErrorText, naming errors
// come from the channel's last NC error, and driver errors go to the driver's error entry, which
// fills category and text itself.
TRELAN_API uint32_t COMMError(NCCHANNEL channel, uint32_t* category, char* text, uint32_t size)
{
    // A null category is allowed; the value goes to a local instead.
    uint32_t ignored = 0;
    if (!category)
        category = &ignored;
    if (channel == 0) {
        *category = TRELANCAT_OTHER;
        // Channel 0 is answered with INVALID_ID without looking at any pair.
        copyText(internalErrorText(TRELANERR_INVALID_ID), text, size);
        return TRELANERR_INVALID_ID;
    }
    ChannelState* state = findChannel(channel);
    const ErrorPair pair
        = state ? ErrorPair{state->record.errorClass, state->record.errorCode} : moduleError();
    switch (pair.errorClass) {
    case kInternal:
        *category = internalErrorCategory(pair.code);
        copyText(internalErrorText(pair.code), text, size);
        return pair.code;
    case kNaming: {
        const uint32_t code = NCGetLastError(channel);
        if (text && size)
            NCFormatError(code, text, size, nullptr);
        *category = TRELANCAT_OTHER;
        return code;
    }
    case kDriver:
        // With no driver or no error entry, a driver-class error reads as code 0, and no text is
        // written.
        if (state && state->hasDriver() && state->functions.error)
            return state->functions.error(&state->record, category, text, size);
        *category = TRELANCAT_OTHER;
        return 0;
    default:
        *category = TRELANCAT_OTHER;
        return 0;
    }
}

TRELAN_API int32_t COMMState(NCCHANNEL channel)
{
    ChannelState* state = startedChannel(channel);
    if (!state)
        return 0;
    if (!state->functions.state)
        return missingEntry(*state);
    // Cleared before the call, so the driver's state value is never paired with an older error.
    clearError(&state->record);
    return state->functions.state(&state->record);
}

TRELAN_API int32_t COMMWrite(NCCHANNEL channel, const void* bytes, uint32_t count)
{
    ChannelState* state = startedChannel(channel);
    if (!state)
        return 0;
    if (!state->functions.write)
        return missingEntry(*state, TRELANERR_DRIVER_INVALID);
    // driverOutcome turns any nonzero result from the driver into 1.
    return driverOutcome(*state, state->functions.write(&state->record, bytes, count));
}

TRELAN_API int32_t COMMRead(NCCHANNEL channel, void* buffer, uint32_t size)
{
    ChannelState* state = startedChannel(channel);
    if (!state)
        return 0;
    if (!state->functions.read)
        return missingEntry(*state, TRELANERR_DRIVER_INVALID);
    // Here a negative result is the failure, not zero, so a read of 0 bytes counts as success.
    const int32_t result = state->functions.read(&state->record, buffer, size);
    // A failed read keeps the driver's reason readable through COMMError.
    setError(&state->record, result < 0 ? kDriver : kNoError);
    // feedLogon receives every result, including 0 and negative ones.
    feedLogon(*state, buffer, result);
    return result;
}

TRELAN_API int32_t COMMSetupConnection(NCCHANNEL channel, uint32_t value)
{
    ChannelState* state = startedChannel(channel);
    if (!state)
        return 0;
    if (!state->functions.setupConnection)
        return missingEntry(*state);
    return driverOutcome(*state, state->functions.setupConnection(&state->record, value));
}

TRELAN_API int32_t COMMHangupConnection(NCCHANNEL channel)
{
    ChannelState* state = startedChannel(channel);
    if (!state)
        return 0;
    if (!state->functions.hangupConnection)
        return missingEntry(*state);
    return driverOutcome(*state, state->functions.hangupConnection(&state->record));
}

}  // extern "C"

namespace {

// A failure before the driver is reached gives its class-1 code: 0 would
// read as a successful transfer.
uint32_t transfer(NCCHANNEL channel, PROTOCOLTRANSFERPROC PROTOCOLFUNCTIONS::*entry, uintptr_t a, uintptr_t b,
    uintptr_t c, uintptr_t d)
{
    ChannelState* state = startedChannel(channel);
    if (!state)
        return TRELANERR_NO_DRIVER;
    // The pointer to member picks the upload or download entry, so both exports share these
    // checks.
    const PROTOCOLTRANSFERPROC proc = state->functions.*entry;
    if (!proc) {
        missingEntry(*state);
        return TRELANERR_INTERNAL;
    }
    const uint32_t result = proc(&state->record, a, b, c, d);
    // For transfers, nonzero is the driver's failure code and zero is success, the reverse of
    // driverOutcome.
    setError(&state->record, result ? kDriver : kNoError);
    return result;
}

}  // namespace

extern "C" {

TRELAN_API uint32_t COMMFileUpload(NCCHANNEL channel, uintptr_t a, uintptr_t b, uintptr_t c, uintptr_t d)
{
    return transfer(channel, &PROTOCOLFUNCTIONS::fileUpload, a, b, c, d);
}

TRELAN_API uint32_t COMMFileDownload(NCCHANNEL channel, uintptr_t a, uintptr_t b, uintptr_t c, uintptr_t d)
{
    return transfer(channel, &PROTOCOLFUNCTIONS::fileDownload, a, b, c, d);
}

}  // extern "C"
