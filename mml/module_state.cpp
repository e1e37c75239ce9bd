/*
 * Keeps the process-wide channel list and settings behind one mutex and hands out records through
 * ChannelCall, which registers the calling thread on a record for the length of one call. Retiring
 * a channel unlinks it, then waits until other threads' calls on it have ended; the last call out
 * frees a closed record. Each thread's poll window ticks every 10 ms and runs a poll pass whose
 * receive steps admit one thread per channel, with nesting allowed on that thread.
 */
#include "mml/module_state.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "mml/errors.h"
#include "platform/msgwnd.h"

namespace mirabo::mml {

namespace {

constexpr uintptr_t kPollTimerId = 10;
constexpr uint32_t kPollPeriodMs = 10;

thread_local MsgWnd* pollWindow = nullptr;
thread_local std::string commError;

// The window's address is the timer identifier, so a tick polls exactly the channels whose
// pollTimer equals it.
intptr_t pollProc(MsgWnd* wnd, uint32_t msg, uintptr_t wParam, intptr_t, void*)
{
    if (msg == MSGWND_TIMER && wParam == kPollTimerId)
        pollPass(reinterpret_cast<uintptr_t>(wnd));
    return 0;
}

// How often a close waiting for another thread's call serves its own
// thread's messages: that call may be sending to one of its windows.
constexpr std::chrono::milliseconds kCloseServePeriod{5};

Channel* linked(ModuleState& module, NCCHANNEL id)
{
    for (Channel* record : module.channels)
        if (record->id == id)
            return record;
    return nullptr;
}

// The caller's own entries don't count, so a close made from inside one of its own calls does not
// wait on itself.
bool heldElsewhere(const Channel& record)
{
    const auto self = std::this_thread::get_id();
    return std::any_of(
        record.callers.begin(), record.callers.end(), [&](std::thread::id caller) { return caller != self; });
}

}  // namespace

ModuleState& state()
{
    // The state is not destroyed at exit, so the mutex still exists for calls that end during
    // static destruction.
    static ModuleState* module = new ModuleState;
    return *module;
}

ChannelCall::ChannelCall(NCCHANNEL channel)
{
    ModuleState& module = state();
    std::lock_guard guard(module.lock);
    record_ = linked(module, channel);
    // The id is pushed once per call, so nested calls list a thread several times and each
    // destructor removes one entry.
    if (record_)
        record_->callers.push_back(std::this_thread::get_id());
}

// JavaTimerTick polls the last poll timer from whatever thread calls it,
// while the timer's own thread polls the same channels: a channel whose
// receive step runs on another thread is skipped until that step ends.
ChannelCall ChannelCall::receiving(NCCHANNEL channel)
{
    ModuleState& module = state();
    std::lock_guard guard(module.lock);
    ChannelCall call;
    Channel* record = linked(module, channel);
    const auto self = std::this_thread::get_id();
    // The same thread may nest, counted by receiveDepth; any other thread gets an empty call and
    // skips this channel.
    if (!record || (record->receiveDepth > 0 && record->receiver != self))
        return call;
    record->receiver = self;
    ++record->receiveDepth;
    record->callers.push_back(self);
    call.record_ = record;
    call.receiving_ = true;
    return call;
}

// The source is emptied so that only the new call unregisters the thread when it ends.
ChannelCall::ChannelCall(ChannelCall&& other) noexcept
    : record_(std::exchange(other.record_, nullptr))
    , receiving_(other.receiving_)
{
}

ChannelCall::~ChannelCall()
{
    if (!record_)
        return;
    ModuleState& module = state();
    bool last = false;
    {
        std::lock_guard guard(module.lock);
        if (receiving_ && --record_->receiveDepth == 0)
            record_->receiver = {};
        const auto self
            = std::find(record_->callers.begin(), record_->callers.end(), std::this_thread::get_id());
        record_->callers.erase(self);
        // Unlinked and held by nobody: no call can reach it any more.
        last = record_->closed && record_->callers.empty() && record_->busy == 0;
    }
    module.callEnded.notify_all();
    if (last)
        delete record_;
}

ChannelCall findChannel(NCCHANNEL channel)
{
    return ChannelCall(channel);
}

ChannelCall findChannelWithDriver(NCCHANNEL channel)
{
    ChannelCall record(channel);
    if (record && !record->driver) {
        record->lastError = kErrDriverLoad;
        return {};
    }
    return record;
}

void retireChannel(Channel* record)
{
    ModuleState& module = state();
    std::unique_lock guard(module.lock);
    std::erase(module.channels, record);
    record->closed = true;
    record->waitFlag = 0;
    // The check is repeated under the lock after every wake or 5 ms timeout, since a notification
    // may come from a call on a different record.
    while (heldElsewhere(*record)) {
        module.callEnded.wait_for(guard, kCloseServePeriod);
        guard.unlock();
        msgwnd_process_pending();
        guard.lock();
    }
}

uintptr_t threadPollTimer()
{
    // A failed creation returns 0 and is retried on the next call.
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

void stopThreadPollTimer(uintptr_t timer)
{
    if (pollWindow && reinterpret_cast<uintptr_t>(pollWindow) == timer) {
        msgwnd_destroy(pollWindow);
        pollWindow = nullptr;
    }
}

void pollPass(uintptr_t timer)
{
    // Ids are collected under the lock and stepped after it is released, each through a fresh
    // call, so a channel retired in between is skipped.
    std::vector<NCCHANNEL> due;
    {
        ModuleState& module = state();
        std::lock_guard guard(module.lock);
        for (const Channel* record : module.channels)
            if (record->pollTimer == timer)
                due.push_back(record->id);
    }
    for (const NCCHANNEL id : due)
        if (const ChannelCall record = ChannelCall::receiving(id))
            record->receiveStep();
}

std::string& threadCommError()
{
    return commError;
}

}  // namespace mirabo::mml
