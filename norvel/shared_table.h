#pragma once

// The table of selected channels shared by every process of the user: a
// POSIX shared memory region "sharedchanneldataV_1" guarded by the named
// mutex "NCMainMutex". Each wait for the mutex lasts at most 30 seconds. A
// wait that times out leaves the table alone, as when the region cannot be
// opened: the channel is not entered, not removed, and counts as not held.
// A process that hangs holding the mutex must not let others rewrite the
// table under it.

#include <string>

#include "norvel/channel.h"

namespace mirabo::norvel {

constexpr int kMaxTableEntries = 100;
constexpr int kTableWaitMs = 30000;

// The longest wait for the table's mutex; kTableWaitMs unless a test
// shortens it.
void setTableWait(int milliseconds);

// Enters the channel under its channel ID string unless an entry already
// matches it (the channel then stays unregistered). A full table leaves the
// channel registered but without an entry.
void registerChannel(Channel& channel);
// Removes this process's first entry that matches the channel.
void deregisterChannel(Channel& channel);
// True when an entry whose string equals `idString` (blanks removed, letter
// case ignored) belongs to a process that still exists.
bool heldByLiveProcess(const std::string& idString);

}  // namespace mirabo::norvel
