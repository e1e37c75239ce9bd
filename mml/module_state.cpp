#include "mml/module_state.h"

#include <algorithm>

#include "mml/errors.h"
#include "platform/msgwnd.h"

namespace mirabo::mml {

namespace {

constexpr uintptr_t kPollTimerId = 10;
constexpr uint32_t kPollPeriodMs = 10;

thread_local MsgWnd* pollWindow = nullptr;
thread_local std::string commError;

intptr_t pollProc(MsgWnd* wnd, uint32_t msg, uintptr_t wParam, intptr_t, void*)
{
    if (msg == MSGWND_TIMER && wParam == kPollTimerId)
        pollPass(reinterpret_cast<uintptr_t>(wnd));
    return 0;
}

// JavaTimerTick polls the last poll timer from whatever thread calls it,
// while the timer's own thread polls the same channels: a channel whose
// receive step runs on another thread is skipped until that step ends.
Channel* claimReceive(NCCHANNEL id)
{
    ModuleState& module = state();
    std::lock_guard guard(module.lock);
    for (Channel* record : module.channels) {
        if (record->id != id)
            continue;
        const auto self = std::this_thread::get_id();
        if (record->receiveDepth > 0 && record->receiver != self)
            return nullptr;
        record->receiver = self;
        ++record->receiveDepth;
        return record;
    }
    return nullptr;
}

// By identifier: the step may have closed the channel and freed its record.
void releaseReceive(NCCHANNEL id)
{
    ModuleState& module = state();
    std::lock_guard guard(module.lock);
    for (Channel* record : module.channels) {
        if (record->id == id && record->receiveDepth > 0 && --record->receiveDepth == 0)
            record->receiver = {};
    }
}

}  // namespace

ModuleState& state()
{
    static ModuleState* module = new ModuleState;
    return *module;
}

Channel* findChannel(NCCHANNEL channel)
{
    ModuleState& module = state();
    std::lock_guard guard(module.lock);
    for (Channel* record : module.channels)
        if (record->id == channel)
            return record;
    return nullptr;
}

Channel* findChannelWithDriver(NCCHANNEL channel)
{
    Channel* record = findChannel(channel);
    if (record && !record->driver) {
        record->lastError = kErrDriverLoad;
        return nullptr;
    }
    return record;
}

uintptr_t threadPollTimer()
{
    if (!pollWindow) {
        pollWindow = msgwnd_create(pollProc, nullptr);
        if (!pollWindow)
            return 0;
        msgwnd_set_timer(pollWindow, kPollTimerId, kPollPeriodMs);
        std::lock_guard guard(state().lock);
        state().lastPollTimer = reinterpret_cast<uintptr_t>(pollWindow);
    }
    return reinterpret_cast<uintptr_t>(pollWindow);
}

void stopThreadPollTimer()
{
    if (pollWindow) {
        msgwnd_destroy(pollWindow);
        pollWindow = nullptr;
    }
}

void pollPass(uintptr_t timer)
{
    std::vector<NCCHANNEL> due;
    {
        ModuleState& module = state();
        std::lock_guard guard(module.lock);
        for (const Channel* record : module.channels)
            if (record->pollTimer == timer)
                due.push_back(record->id);
    }
    for (const NCCHANNEL id : due) {
        if (Channel* record = claimReceive(id)) {
            record->receiveStep();
            releaseReceive(id);
        }
    }
}

std::string& threadCommError()
{
    return commError;
}

}  // namespace mirabo::mml
