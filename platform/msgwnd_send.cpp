#include "platform/msgwnd_send.h"

namespace mirabo::platform::msgwnd {

void Inbox::deliver(PendingSend send)
{
    {
        std::lock_guard lock(mutex);
        // Those the event loop answered already are dropped here, so that a
        // thread that never sends does not collect them.
        std::erase_if(pending, [](const PendingSend& p) { return p.state->finished(); });
        pending.push_back(std::move(send));
    }
    changed.notify_all();
}

const std::shared_ptr<Inbox>& threadInbox()
{
    thread_local const auto inbox = std::make_shared<Inbox>();
    return inbox;
}

SendState::SendState(std::shared_ptr<Inbox> sender)
    : sender_(std::move(sender))
{
}

bool SendState::claim()
{
    std::lock_guard lock(sender_->mutex);
    if (claimed_ || finished_)
        return false;
    claimed_ = true;
    return true;
}

void SendState::finish(intptr_t result)
{
    {
        std::lock_guard lock(sender_->mutex);
        if (finished_)
            return;
        result_ = result;
        finished_ = true;
    }
    sender_->changed.notify_all();
}

}  // namespace mirabo::platform::msgwnd
