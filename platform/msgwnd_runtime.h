#pragma once

// What the message windows of all threads share: the handle table, the
// windows destroyed but not yet deletable, and the per-thread hooks.

#include <atomic>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/msgwnd.h"

namespace mirabo::platform::msgwnd {

class Window;

struct Registry {
    std::mutex mutex;
    std::unordered_map<MsgWnd*, Window*> live;
    // Destroyed windows whose QObject must still be deleted on its own thread.
    std::vector<Window*> graveyard;
    std::atomic<std::size_t> graves{0};
    uintptr_t next = 1;

    static Registry& get();
};

// Makes the calling thread able to own windows and run waits: an application
// exists, the thread has an event dispatcher, and its windows are destroyed
// when it ends.
void prepareThread();

// Deletes the calling thread's destroyed windows that no procedure call up
// the stack still uses.
void reap();

// After every procedure call: ends the waits of this thread whose flag has
// cleared, and deletes windows destroyed meanwhile.
void afterDispatch();

}  // namespace mirabo::platform::msgwnd
