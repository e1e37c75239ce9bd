#pragma once

// The QObject behind a MsgWnd handle, and the events that carry posts, sends
// and timer requests to the thread that owns it.

#include <QEvent>
#include <QObject>
#include <atomic>
#include <map>
#include <memory>
#include <thread>

#include "platform/msgwnd.h"
#include "platform/msgwnd_send.h"

namespace mirabo::platform::msgwnd {

class MessageEvent final : public QEvent {
public:
    enum class Kind { Post, Send, SetTimer, SetTimerOnce, KillTimer };

    static QEvent::Type eventType();

    MessageEvent(Kind kind, uint32_t msg, uintptr_t wParam, intptr_t lParam,
        std::shared_ptr<SendState> send = nullptr);
    // A send whose event is dropped unrun (window destroyed, thread ended)
    // must still release its sender.
    ~MessageEvent() override;

    const Kind kind;
    const uint32_t msg;
    const uintptr_t wParam;
    const intptr_t lParam;
    const std::shared_ptr<SendState> send;
};

class Window final : public QObject {
public:
    Window(MsgWnd* handle, MsgWndProc proc, void* user);

    MsgWnd* handle() const { return handle_; }
    std::thread::id owner() const { return owner_; }
    // Where sends from other threads wait for the owner besides its queue.
    const std::shared_ptr<Inbox>& inbox() const { return inbox_; }
    // Handling an event or inside its procedure somewhere up the owner's
    // stack: not deletable yet.
    bool busy() const { return depth_ > 0; }
    // Set under the registry lock; read by the owner before every call.
    void markDead() { dead_ = true; }

    // Owner thread only.
    intptr_t call(uint32_t msg, uintptr_t wParam, intptr_t lParam);
    // Runs a send taken from the inbox unless the event loop ran it first.
    void serve(const PendingSend& send);
    bool setTimer(uintptr_t id, uint32_t ms, bool once);
    bool killTimer(uintptr_t id);
    void killAllTimers();

protected:
    bool event(QEvent* e) override;

private:
    struct Timer {
        int qtId;
        bool once;
    };

    void deliverTimer(int qtId);
    void handleMessage(const MessageEvent& m);

    MsgWnd* const handle_;
    const MsgWndProc proc_;
    void* const user_;
    const std::thread::id owner_;
    const std::shared_ptr<Inbox> inbox_;
    std::atomic<bool> dead_{false};
    int depth_ = 0;
    std::map<uintptr_t, Timer> timers_;
    std::map<int, uintptr_t> idByQtId_;
};

}  // namespace mirabo::platform::msgwnd
