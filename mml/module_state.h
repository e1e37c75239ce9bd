#pragma once

// What the module keeps for the whole process: the open channels, the
// norvel local-data indices, the per-thread poll timers and the driver
// catalogue.

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "mml/channel.h"

namespace mirabo::mml {

struct ModuleState {
    std::mutex lock;
    // Signalled whenever a call on a channel ends.
    std::condition_variable callEnded;
    std::vector<Channel*> channels;  // newest first
    uint32_t recordIndex = 0;
    uint32_t openErrorIndex = 0;
    uintptr_t lastPollTimer = 0;
    MMLASSERTPROC assertProc = nullptr;
    std::string directory;  // where the module and its drivers lie
    std::vector<CatalogueEntry> catalogue;
};

ModuleState& state();

// An open channel held for one call of one thread. A close from another
// thread waits until every such call has ended, so the record and its driver
// stay whole while a call uses them; a close on the calling thread itself
// (from a notification) only marks the record closed, which the call checks.
// The last call to end frees a closed record.
class ChannelCall {
public:
    ChannelCall() = default;
    explicit ChannelCall(NCCHANNEL channel);
    // Empty while another thread runs the channel's receive step.
    static ChannelCall receiving(NCCHANNEL channel);
    ~ChannelCall();
    ChannelCall(ChannelCall&& other) noexcept;
    ChannelCall& operator=(ChannelCall&&) = delete;
    ChannelCall(const ChannelCall&) = delete;
    ChannelCall& operator=(const ChannelCall&) = delete;

    Channel* get() const { return record_; }
    Channel* operator->() const { return record_; }
    operator Channel*() const { return record_; }

private:
    Channel* record_ = nullptr;
    bool receiving_ = false;
};

// The open channel, or an empty call.
ChannelCall findChannel(NCCHANNEL channel);
// The open channel when its target driver is loaded; an empty call otherwise
// (with code 19 recorded on a channel that has no driver).
ChannelCall findChannelWithDriver(NCCHANNEL channel);
// Unlinks the record held by the caller's call, wakes its modal wait, and
// waits, serving the thread's messages, until the calls of other threads on
// it have ended.
void retireChannel(Channel* record);

// Records `code` as the channel's last error; 0, a failed call's result.
inline int32_t fail(Channel* record, uint32_t code)
{
    record->lastError = code;
    return 0;
}

// The poll timer of the calling thread, created on first use; its identifier.
uintptr_t threadPollTimer();
// Stops the calling thread's poll timer when it is `timer`; another thread's
// timer is left to that thread.
void stopThreadPollTimer(uintptr_t timer);
// One poll pass for the channels of a timer.
void pollPass(uintptr_t timer);

// The communication error text captured on this thread at a failed open.
std::string& threadCommError();

}  // namespace mirabo::mml
