// Opening and closing channels, the module's start and stop, errors and the
// poll timer.

#include <algorithm>
#include <cstring>

#include "mml.h"
#include "mml/errors.h"
#include "mml/module_state.h"
#include "platform/module.h"
#include "platform/msgwnd.h"
#include "trelan.h"

namespace mirabo::mml {
namespace {

// The window knows its channel by identifier: a record reached through the
// table is held for the call, whoever closes it meanwhile.
intptr_t ownWindowProc(MsgWnd*, uint32_t msg, uintptr_t wParam, intptr_t, void* user)
{
    // The window's user value is the channel identifier, not the record, so a message that arrives
    // after the channel was torn down finds no record and is dropped.
    const ChannelCall channel(reinterpret_cast<NCCHANNEL>(user));
    if (!channel)
        return 0;
    // Driver events arrive here because this window is the notification window given to
    // COMMStartUp; the one-shot wait timer ends a timed wait in MML_IMaster_VerifyConnection by
    // clearing waitFlag.
    if (msg == PROTOCOL_EVENT_MESSAGE)
        channel->portEvent(wParam);
    else if (msg == MSGWND_TIMER && wParam == kWaitTimerId)
        channel->waitFlag = 0;
    return 0;
}

// Loaded with the library: norvel indices, the page provider, the catalogue.
struct ModuleLifetime {
    // NCStartup must come before the two NCAllocIndex calls; the destructor frees the indices and
    // shuts norvel down in the reverse order.
    ModuleLifetime()
    {
        ModuleState& module = state();
        NCStartup(NC_API_VERSION, nullptr);
        module.recordIndex = NCAllocIndex();
        module.openErrorIndex = NCAllocIndex();
        NCRegisterCallBack(5, CanAddPropSheetPages);
        // The module directory is found from the address of an exported function, so it is the
        // folder of the loaded library and target drivers are looked up there.
        module.directory
            = mirabo::platform::moduleDirectory(reinterpret_cast<const void*>(&MML_IMaster_OpenChannel));
        module.catalogue = buildCatalogue(module.directory);
    }
    ~ModuleLifetime()
    {
        ModuleState& module = state();
        module.catalogue.clear();
        NCFreeIndex(module.openErrorIndex);
        NCFreeIndex(module.recordIndex);
        NCShutDown();
    }
};

// A namespace-scope object: its constructor runs when the library is loaded and its destructor
// when it is unloaded.
const ModuleLifetime lifetime;

// Tears the record down once no other thread's call uses it; the caller has
// unlinked nothing yet. The record is freed when the last call holding it
// ends, here or in a call further up this thread's stack.
void destroyChannel(NCCHANNEL id)
{
    ModuleState& module = state();
    const ChannelCall channel(id);
    if (!channel)
        return;
    retireChannel(channel);
    if (channel->driver)
        channel->driver.reset();
    // A successful close drops the state back to kCommStarted; a failed one records kErrTrelan but
    // teardown still continues.
    if (channel->commState == kCommOpen) {
        if (COMMClose(channel->id, 1))
            channel->commState = kCommStarted;
        else
            channel->lastError = kErrTrelan;
    }
    // Also after a failed start-up: trelan may hold a record for the channel.
    if (!COMMShutdown(channel->id) && channel->commState != kCommNone)
        channel->lastError = kErrTrelan;
    channel->commState = kCommNone;
    channel->dropSinks();
    // Several channels of one thread share a poll timer, so it stops only when no channel left in
    // the list uses it.
    bool lastOfTimer = false;
    {
        std::lock_guard guard(module.lock);
        lastOfTimer = std::none_of(module.channels.begin(), module.channels.end(),
            [&](const Channel* record) { return record->pollTimer == channel->pollTimer; });
    }
    if (lastOfTimer)
        stopThreadPollTimer(channel->pollTimer);
    // The norvel handle stops pointing at the record, and the window is nulled so that
    // MML_IMaster_VerifyConnection skips killing its timer after a close during its wait.
    NCSetHandleToLocalData(channel->id, module.recordIndex, 0);
    msgwnd_destroy(channel->window);
    channel->window = nullptr;
    channel->waitFlag = 0;
}

bool channelListEmpty()
{
    std::lock_guard guard(state().lock);
    return state().channels.empty();
}

// {134FFAF0-75E7-11D1-B9C2-00A0C930D913} and its five siblings, in the
// order they are tested.
constexpr uint32_t kInterfaceData1[]
    = {0x134FFAF0, 0x134FFAF3, 0x134FFAF4, 0x134FFAF5, 0x134FFAF2, 0x134FFAF1};

// A GUID is accepted only when its Data2, Data3 and Data4 all match the shared parts and its Data1
// is one of the six listed.
bool knownInterface(const NCGUID& id)
{
    static const uint8_t tail[8] = {0xB9, 0xC2, 0x00, 0xA0, 0xC9, 0x30, 0xD9, 0x13};
    if (id.Data2 != 0x75E7 || id.Data3 != 0x11D1 || std::memcmp(id.Data4, tail, 8) != 0)
        return false;
    for (const uint32_t data1 : kInterfaceData1)
        if (id.Data1 == data1)
            return true;
    return false;
}

}  // namespace
}  // namespace mirabo::mml

using namespace mirabo::mml;

extern "C" {

MML_API int32_t MML_IMaster_OpenChannel(NCCHANNEL channel, uintptr_t openValue, MsgWnd* owner)
{
    ModuleState& module = state();
    // The stored open error is cleared first, so a failure code left by an earlier open does not
    // survive a new attempt.
    NCSetHandleToLocalData(channel, module.openErrorIndex, 0);
    // A channel that already has a record is refused, so the same channel cannot be opened twice.
    if (!channel || !NCIsChannelSelected(channel) || findChannel(channel)) {
        NCSetHandleToLocalData(channel, module.openErrorIndex, kErrInvalidChannel);
        return 0;
    }
    // trelan is initialised for the first open channel and finalised when the last one closes.
    if (channelListEmpty())
        COMMInitialisation(owner, nullptr, 0);

    auto* record = new Channel(channel);
    record->openValue = openValue;
    record->owner = owner;
    // The record is registered before COMMStartUp so that destroyChannel can find it through
    // ChannelCall on every failure path below.
    NCSetHandleToLocalData(channel, module.recordIndex, reinterpret_cast<uintptr_t>(record));
    record->window = msgwnd_create(ownWindowProc, reinterpret_cast<void*>(channel));
    record->pollTimer = threadPollTimer();
    {
        std::lock_guard guard(module.lock);
        module.channels.insert(module.channels.begin(), record);
    }

    if (COMMStartUp(channel, 0, record->window)) {
        record->commState = kCommStarted;
        NCDRIVER selection{};
        if (NCGetProp(channel, &NCPROP_TARGET, 0, &selection, sizeof selection)) {
            // The driver file name from the property is forced to end in a NUL before it is used.
            selection.driverFile[sizeof selection.driverFile - 1] = '\0';
            record->lastError = loadTargetDriver(
                module.directory, selection.driverFile, selection.variant, channel, owner, record->driver);
            if (record->driver) {
                TargetDriver& driver = *record->driver;
                for (int list = 1; list <= kListCount; ++list)
                    record->assembler.setList(list, driver.strings(list));
                const uint32_t release = driver.init.ctrlRelease;
                // When TRG_CTRL_USED is set, the low byte of ctrlRelease is the release character;
                // otherwise -1 gives the assembler none.
                record->assembler.setReleaseChar((release & TRG_CTRL_USED) ? int(release & 0xFF) : -1);
                MMLTARGETSUMMARY summary{};
                summary.size = sizeof summary;
                summary.valueA = driver.info.valueA;
                summary.valueB = driver.info.valueB;
                // The summary is zero-filled and strncpy copies at most size-1 bytes, so the name
                // always ends in a NUL.
                std::strncpy(summary.name, driver.info.name ? driver.info.name : "", sizeof summary.name - 1);
                NCSetProp(channel, &MMLPROP_TARGET_SUMMARY, 0, &summary, sizeof summary);
                if (COMMOpen(channel, 0))
                    record->commState = kCommOpen;
                else
                    record->lastError = kErrTrelan;
            }
        }
    } else {
        record->lastError = kErrTrelan;
    }

    if (record->hasHandle() && record->commState == kCommOpen)
        return 1;
    // The record is about to go, so trelan's error text is kept per thread for
    // MML_IMaster_FormatError and the code is kept under openErrorIndex for
    // MML_IMaster_GetLastError.
    uint32_t category = 0;
    char text[256] = "";
    COMMError(channel, &category, text, sizeof text - 1);
    threadCommError() = text;
    NCSetHandleToLocalData(channel, module.openErrorIndex, record->lastError);
    destroyChannel(channel);
    if (channelListEmpty())
        COMMFinale(0);
    return 0;
}

MML_API int32_t MML_IMaster_CloseChannel(NCCHANNEL channel)
{
    const ChannelCall record = findChannel(channel);
    if (!record)
        return 0;
    // If ending the transmission already closed the channel, the record is not torn down a second
    // time.
    if (record->transmission) {
        // The client's source outlives the channel and would otherwise wait
        // for the end of a transmission that is gone.
        BusyGuard guard(record);
        record->endTransmission();
        if (record->closed)
            return 1;
    }
    destroyChannel(channel);
    if (channelListEmpty())
        COMMFinale(0);
    return 1;
}

MML_API int32_t MML_IMaster_VerifyConnection(
    NCCHANNEL channel, const char* connectText1, const char* connectText2, uint32_t timeoutMs)
{
    const ChannelCall record = findChannelWithDriver(channel);
    if (!record || !record->hasHandle())
        return 0;
    // Only one wait may run per channel, and an active source also makes the channel busy.
    if (record->waitFlag) {
        record->lastError = kErrBusy;
        return 0;
    }
    if (record->connectionState() == TRG_STATE_CONNECTED)
        return 1;
    if (record->source) {
        record->lastError = kErrBusy;
        return 0;
    }
    BusyGuard guard(record);
    record->connect(0, connectText1, connectText2);
    // A timeout of 0 does not wait. 0xFFFFFFFF waits with flag 1 until something else clears it.
    // Any other value sets flag 2 and arms a one-shot timer that clears it.
    if (timeoutMs != 0 && !record->closed) {
        record->waitReason = 1;
        if (timeoutMs == 0xFFFFFFFFu) {
            record->waitFlag = 1;
        } else {
            record->waitFlag = 2;
            msgwnd_set_timer_once(record->window, kWaitTimerId, timeoutMs);
        }
        msgwnd_wait_while(&record->waitFlag);
        if (record->window)
            msgwnd_kill_timer(record->window, kWaitTimerId);
        record->waitFlag = 0;
    }
    // The state is checked again after the wait, since the channel may have closed or lost its
    // connection meanwhile.
    return !record->closed && record->connectionState() == TRG_STATE_CONNECTED;
}

MML_API uint32_t MML_IMaster_GetLastError(NCCHANNEL channel)
{
    // A live record gives its own error; otherwise the failure code kept by a failed open of this
    // channel is returned.
    if (const ChannelCall record = findChannel(channel))
        return record->lastError;
    if (NCIsChannelSelected(channel)) {
        const uintptr_t error = NCGetHandleToLocalData(channel, state().openErrorIndex);
        if (error)
            return uint32_t(error);
    }
    return kErrInvalidChannel;
}

MML_API int32_t MML_IMaster_FormatError(uint32_t code, char* buffer, uint32_t size, uintptr_t)
{
    if (!buffer || size == 0)
        return 0;
    const std::string& captured = threadCommError();
    // For kErrTrelan, the text captured by this thread's last failed open wins over the fixed
    // catalogue text.
    const char* text = (code == kErrTrelan && !captured.empty()) ? captured.c_str() : errorText(code);
    if (!text) {
        buffer[0] = '\0';
        return 0;
    }
    // At most size-1 bytes are copied, and the text is always terminated: with size 4, "abcdef"
    // becomes "abc".
    std::strncpy(buffer, text, size - 1);
    buffer[size - 1] = '\0';
    return 1;
}

MML_API int32_t MML_IMaster_GetInterface(const NCGUID* interfaceId, uint32_t* version, uintptr_t)
{
    // A version is written only when the caller passed a nonzero one: it becomes 0x100 and is
    // reset to 0 if the interface is unknown.
    if (version && *version)
        *version = 0x100;
    const bool known = interfaceId && knownInterface(*interfaceId);
    if (!known && version && *version)
        *version = 0;
    return known;
}

MML_API int32_t MML_IMaster_RegisterAssertProc(MMLASSERTPROC proc)
{
    // A later registration replaces the earlier procedure.
    state().assertProc = proc;
    return 1;
}

MML_API void JavaTimerTick(void)
{
    uintptr_t timer;
    {
        // The timer is read under the lock, but pollPass runs after the lock is released.
        std::lock_guard guard(state().lock);
        timer = state().lastPollTimer;
    }
    if (timer)
        pollPass(timer);
}

}  // extern "C"
