// The window half of the C API: handles, sends, posts and timers.

#include "platform/msgwnd.h"

#include <QCoreApplication>
#include <thread>

#include "platform/msgwnd_runtime.h"
#include "platform/msgwnd_window.h"

using namespace mirabo::platform::msgwnd;

namespace {

// Whatever `action` does with the window happens under the registry lock, so
// another thread cannot destroy it meanwhile; the owner thread alone deletes
// windows, and only outside this lock.
template <typename Action>
auto withWindow(MsgWnd* wnd, Action action) -> decltype(action(static_cast<Window*>(nullptr)))
{
    Registry& registry = Registry::get();
    std::lock_guard lock(registry.mutex);
    const auto it = registry.live.find(wnd);
    return action(it == registry.live.end() ? nullptr : it->second);
}

bool ownedHere(const Window* w)
{
    return w->owner() == std::this_thread::get_id();
}

// On the owning thread a window cannot be deleted between the look-up and
// the use: deletion happens only on that very thread.
Window* ownWindow(MsgWnd* wnd)
{
    return withWindow(wnd, [](Window* w) { return w && ownedHere(w) ? w : nullptr; });
}

int postTo(MsgWnd* wnd, MessageEvent::Kind kind, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    return withWindow(wnd, [&](Window* w) {
        if (!w)
            return 0;
        // Posting while the lock is held keeps the window alive until Qt has queued the event, and
        // Qt takes ownership of the event.
        QCoreApplication::postEvent(w, new MessageEvent(kind, msg, wParam, lParam));
        return 1;
    });
}

int setTimer(MsgWnd* wnd, uintptr_t id, uint32_t ms, bool once)
{
    if (Window* w = ownWindow(wnd))
        return w->setTimer(id, ms, once) ? 1 : 0;
    // The request goes to the owner, with the id in wParam and the period in lParam, so 1 here
    // only means it was queued.
    const auto kind = once ? MessageEvent::Kind::SetTimerOnce : MessageEvent::Kind::SetTimer;
    return postTo(wnd, kind, 0, id, static_cast<intptr_t>(ms));
}

}  // namespace

MsgWnd* msgwnd_create(MsgWndProc proc, void* user)
{
    if (!proc)
        return nullptr;
    // The application and dispatcher must exist before the Window QObject is made on this thread.
    prepareThread();
    reap();
    Registry& registry = Registry::get();
    std::lock_guard lock(registry.mutex);
    // Handles come from a counter that only grows, so a destroyed handle never names a later
    // window.
    auto* handle = reinterpret_cast<MsgWnd*>(registry.next++);
    registry.live.emplace(handle, new Window(handle, proc, user));
    return handle;
}

int msgwnd_destroy(MsgWnd* wnd)
{
    Registry& registry = Registry::get();
    Window* deletable = nullptr;
    {
        std::lock_guard lock(registry.mutex);
        const auto it = registry.live.find(wnd);
        if (it == registry.live.end())
            return 0;
        Window* w = it->second;
        registry.live.erase(it);
        // Set under the same lock every look-up takes, so from here no thread can reach the window
        // and the owner skips further procedure calls.
        w->markDead();
        // Dropped send events release their senders with 0.
        QCoreApplication::removePostedEvents(w);
        // Qt timers can only be stopped on the thread that owns the object.
        if (ownedHere(w))
            w->killAllTimers();
        if (ownedHere(w) && !w->busy()) {
            deletable = w;
        } else {
            // The window is still inside an event or procedure on its thread, or belongs to
            // another thread; reap on the owning thread deletes it later. The atomic count lets
            // reap return without taking the lock.
            registry.graveyard.push_back(w);
            registry.graves = registry.graveyard.size();
        }
    }
    // Deleted outside the lock, and only here on the owning thread when it is idle.
    delete deletable;
    return 1;
}

int msgwnd_is_window(MsgWnd* wnd)
{
    return withWindow(wnd, [](Window* w) { return w ? 1 : 0; });
}

intptr_t msgwnd_send(MsgWnd* wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    if (Window* w = ownWindow(wnd))
        return w->call(msg, wParam, lParam);
    // The answer arrives on the calling thread's inbox, and SendState signals that inbox when it
    // finishes.
    auto state = std::make_shared<SendState>(threadInbox());
    const bool queued = withWindow(wnd, [&](Window* w) {
        if (!w)
            return false;
        QCoreApplication::postEvent(
            w, new MessageEvent(MessageEvent::Kind::Send, msg, wParam, lParam, state));
        // The send goes both to the owner's event queue and to its inbox, so the owner runs it
        // from whichever it meets first: its event loop, or its own blocked send. claim keeps it
        // to one run.
        w->inbox()->deliver(PendingSend{wnd, msg, wParam, lParam, state});
        return true;
    });
    if (!queued)
        return 0;
    // While blocked, this thread answers sends aimed at its own windows, which stops two threads
    // sending to each other from waiting forever.
    return state->wait([](const PendingSend& send) {
        if (Window* w = ownWindow(send.wnd))
            w->serve(send);
    });
}

int msgwnd_post(MsgWnd* wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    return postTo(wnd, MessageEvent::Kind::Post, msg, wParam, lParam);
}

int msgwnd_set_timer(MsgWnd* wnd, uintptr_t id, uint32_t ms)
{
    return setTimer(wnd, id, ms, false);
}

int msgwnd_set_timer_once(MsgWnd* wnd, uintptr_t id, uint32_t ms)
{
    return setTimer(wnd, id, ms, true);
}

int msgwnd_kill_timer(MsgWnd* wnd, uintptr_t id)
{
    // Queued kill requests are handled in order behind the posts already waiting.
    if (Window* w = ownWindow(wnd))
        return w->killTimer(id) ? 1 : 0;
    return postTo(wnd, MessageEvent::Kind::KillTimer, 0, id, 0);
}
