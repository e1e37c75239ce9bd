/*
 * Implements the QObject behind each handle. Posts, sends and timer requests arrive as
 * MessageEvents or Qt timer events, go through event() and handleMessage, and end in call(), the
 * only place the procedure runs. depth_ counts the events and calls on the stack, so a destroyed
 * window waits for reap until nothing uses it. dead_ blocks any further procedure calls.
 */
#include "platform/msgwnd_window.h"

#include <QTimerEvent>
#include <algorithm>

#include "platform/msgwnd_runtime.h"

namespace mirabo::platform::msgwnd {

QEvent::Type MessageEvent::eventType()
{
    // Registered once per process, so every MessageEvent shares one type.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

MessageEvent::MessageEvent(
    Kind kind, uint32_t msg, uintptr_t wParam, intptr_t lParam, std::shared_ptr<SendState> send)
    : QEvent(eventType())
    , kind(kind)
    , msg(msg)
    , wParam(wParam)
    , lParam(lParam)
    , send(std::move(send))
{
}

MessageEvent::~MessageEvent()
{
    // finish does nothing when the send already has its answer, so this only releases senders
    // whose event was never run.
    if (send)
        send->finish(0);
}

Window::Window(MsgWnd* handle, MsgWndProc proc, void* user)
    : handle_(handle)
    , proc_(proc)
    , user_(user)
    , owner_(std::this_thread::get_id())
    , inbox_(threadInbox())
{
}

intptr_t Window::call(uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    if (dead_)
        return 0;
    ++depth_;
    const intptr_t result = proc_(handle_, msg, wParam, lParam, user_);
    --depth_;
    // afterDispatch may delete this very window once depth_ is back to 0, so nothing after it
    // touches members.
    afterDispatch();
    return result;
}

void Window::serve(const PendingSend& send)
{
    // claim fails when the event loop has already run this send.
    if (!dead_ && send.state->claim())
        send.state->finish(call(send.msg, send.wParam, send.lParam));
}

bool Window::setTimer(uintptr_t id, uint32_t ms, bool once)
{
    // Setting an id that is already running restarts it with the new period.
    killTimer(id);
    // startTimer takes an int: 0 becomes 1 and 3000000000 becomes 2147483647. A Qt id of 0 means
    // the timer did not start.
    const int qtId = startTimer(static_cast<int>(std::clamp<uint32_t>(ms, 1, INT32_MAX)));
    if (qtId == 0)
        return false;
    timers_[id] = Timer{qtId, once};
    idByQtId_[qtId] = id;
    return true;
}

bool Window::killTimer(uintptr_t id)
{
    const auto it = timers_.find(id);
    if (it == timers_.end())
        return false;
    // Qualified, because killTimer(uintptr_t) hides QObject's version.
    QObject::killTimer(it->second.qtId);
    // Once the Qt id is gone, a timer event already queued for it finds nothing in deliverTimer
    // and is dropped.
    idByQtId_.erase(it->second.qtId);
    timers_.erase(it);
    return true;
}

void Window::killAllTimers()
{
    while (!timers_.empty())
        killTimer(timers_.begin()->first);
}

void Window::deliverTimer(int qtId)
{
    const auto it = idByQtId_.find(qtId);
    if (it == idByQtId_.end())
        return;
    const uintptr_t id = it->second;
    // The one-shot timer is removed before the call, so the procedure may set the same id again
    // without it being killed afterwards.
    if (timers_.at(id).once)
        killTimer(id);
    call(MSGWND_TIMER, id, 0);
}

void Window::handleMessage(const MessageEvent& m)
{
    if (dead_)
        return;
    switch (m.kind) {
    case MessageEvent::Kind::Post:
        call(m.msg, m.wParam, m.lParam);
        break;
    case MessageEvent::Kind::Send:
        // When the sender's own wait has already served this send, claim fails, and the event's
        // destructor then leaves the answer unchanged.
        if (m.send->claim())
            m.send->finish(call(m.msg, m.wParam, m.lParam));
        break;
    case MessageEvent::Kind::SetTimer:
    case MessageEvent::Kind::SetTimerOnce:
        setTimer(m.wParam, static_cast<uint32_t>(m.lParam), m.kind == MessageEvent::Kind::SetTimerOnce);
        break;
    case MessageEvent::Kind::KillTimer:
        killTimer(m.wParam);
        break;
    }
}

bool Window::event(QEvent* e)
{
    // Qt may still use the receiver after event() returns, so a window that
    // destroys itself here is deleted later, never under its own event.
    ++depth_;
    bool handled = true;
    if (e->type() == QEvent::Timer) {
        if (!dead_)
            deliverTimer(static_cast<QTimerEvent*>(e)->timerId());
    } else if (e->type() == MessageEvent::eventType()) {
        handleMessage(*static_cast<MessageEvent*>(e));
    } else {
        handled = QObject::event(e);
    }
    --depth_;
    return handled;
}

}  // namespace mirabo::platform::msgwnd
