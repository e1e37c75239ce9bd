#pragma once

// The QObject behind a MsgWnd handle, and the events that carry posts, sends
// and timer requests to the thread that owns it.

#include <QEvent>
#include <QObject>
#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/msgwnd.h"

namespace mirabo::platform::msgwnd {

// A send from another thread. The sender blocks in wait(); the owner claims
// the call before running it, so a window destroyed meanwhile answers 0 and
// the call never runs twice.
class SendState {
public:
    bool claim();
    void finish(intptr_t result);
    intptr_t wait();

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool claimed_ = false;
    bool finished_ = false;
    intptr_t result_ = 0;
};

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
    // Handling an event or inside its procedure somewhere up the owner's
    // stack: not deletable yet.
    bool busy() const { return depth_ > 0; }
    // Set under the registry lock; read by the owner before every call.
    void markDead() { dead_ = true; }

    // Owner thread only.
    intptr_t call(uint32_t msg, uintptr_t wParam, intptr_t lParam);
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
    std::atomic<bool> dead_{false};
    int depth_ = 0;
    std::map<uintptr_t, Timer> timers_;
    std::map<int, uintptr_t> idByQtId_;
};

}  // namespace mirabo::platform::msgwnd
