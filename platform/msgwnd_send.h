#pragma once

// Sends between threads. A thread blocked in its own send serves the sends
// that reach its windows meanwhile, as the original platform's SendMessage
// does, so that two threads sending to each other never wait forever. Its
// event loop serves those it meets first; each send runs once either way.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

#include "platform/msgwnd.h"

namespace mirabo::platform::msgwnd {

class SendState;

struct PendingSend {
    MsgWnd* wnd;
    uint32_t msg;
    uintptr_t wParam;
    intptr_t lParam;
    std::shared_ptr<SendState> state;
};

// One per thread that owns windows or sends: the sends waiting for its
// windows, and the signal that wakes it while it waits for an answer.
struct Inbox {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<PendingSend> pending;

    // Queues a send for this inbox's thread and wakes it.
    void deliver(PendingSend send);
};

// The calling thread's inbox.
const std::shared_ptr<Inbox>& threadInbox();

// A send from another thread. The owner claims the call before running it,
// so a window destroyed meanwhile answers 0 and the call never runs twice.
class SendState {
public:
    explicit SendState(std::shared_ptr<Inbox> sender);

    bool claim();
    void finish(intptr_t result);
    bool finished() const { return finished_; }
    // Blocks the sending thread until the answer comes, serving the sends
    // that reach its own windows with `serve` meanwhile; the answer.
    template <typename Serve> intptr_t wait(Serve serve);

private:
    const std::shared_ptr<Inbox> sender_;
    bool claimed_ = false;
    std::atomic<bool> finished_{false};
    intptr_t result_ = 0;
};

template <typename Serve> intptr_t SendState::wait(Serve serve)
{
    std::unique_lock lock(sender_->mutex);
    while (!finished_) {
        if (sender_->pending.empty()) {
            sender_->changed.wait(lock);
            continue;
        }
        PendingSend next = std::move(sender_->pending.front());
        sender_->pending.pop_front();
        lock.unlock();
        serve(next);
        lock.lock();
    }
    return result_;
}

}  // namespace mirabo::platform::msgwnd
