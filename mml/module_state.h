#pragma once

// What the module keeps for the whole process: the open channels, the
// norvel local-data indices, the per-thread poll timers and the driver
// catalogue.

#include <mutex>
#include <string>
#include <vector>

#include "mml/channel.h"

namespace mirabo::mml {

struct ModuleState {
    std::mutex lock;
    std::vector<Channel*> channels;  // newest first
    uint32_t recordIndex = 0;
    uint32_t openErrorIndex = 0;
    uintptr_t lastPollTimer = 0;
    MMLASSERTPROC assertProc = nullptr;
    std::string directory;  // where the module and its drivers lie
    std::vector<CatalogueEntry> catalogue;
};

ModuleState& state();

// The open channel, or nullptr.
Channel* findChannel(NCCHANNEL channel);
// The open channel when its target driver is loaded; nullptr otherwise
// (with code 19 recorded on a channel that has no driver).
Channel* findChannelWithDriver(NCCHANNEL channel);

// Records `code` as the channel's last error; 0, a failed call's result.
inline int32_t fail(Channel* record, uint32_t code)
{
    record->lastError = code;
    return 0;
}

// The poll timer of the calling thread, created on first use; its identifier.
uintptr_t threadPollTimer();
// Stops the calling thread's poll timer.
void stopThreadPollTimer();
// One poll pass for the channels of a timer.
void pollPass(uintptr_t timer);

// The communication error text captured on this thread at a failed open.
std::string& threadCommError();

}  // namespace mirabo::mml
