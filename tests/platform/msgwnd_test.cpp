// Message windows on real Qt event loops: the main thread of the test program
// (which has a QCoreApplication), and plain std::threads that pump with
// msgwnd_wait_while.
#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/msgwnd.h"

namespace {

using namespace std::chrono_literals;

// Used for all posts and sends in these tests; timer ticks arrive as MSGWND_TIMER with the timer
// id in wParam.
constexpr uint32_t kMsg = MSGWND_USER + 1;

// One recorded procedure call, including the thread it ran on, so tests can check that calls run
// on the owner thread.
struct Call {
    uint32_t msg;
    uintptr_t wParam;
    intptr_t lParam;
    std::thread::id thread;
};

// A window whose procedure records every call and then runs `onCall`.
class Probe {
public:
    // Runs after the call is recorded, and its return value becomes the procedure's result; with
    // no handler the result is 0. Tests assign it after construction when the handler needs
    // probe.wnd.
    std::function<intptr_t(const Call&)> onCall;

    explicit Probe(std::function<intptr_t(const Call&)> handler = nullptr)
        : onCall(std::move(handler))
    {
        // The window belongs to the constructing thread, and that thread's waits and
        // msgwnd_process_pending calls dispatch to it.
        wnd = msgwnd_create(&Probe::proc, this);
    }
    ~Probe() { msgwnd_destroy(wnd); }

    // Copies under the lock, so a reader on another thread never sees the vector during an append.
    std::vector<Call> calls() const
    {
        std::lock_guard lock(mutex);
        return calls_;
    }
    std::vector<uintptr_t> wParams(uint32_t msg) const
    {
        std::vector<uintptr_t> out;
        for (const Call& c : calls())
            if (c.msg == msg)
                out.push_back(c.wParam);
        return out;
    }
    std::size_t count(uint32_t msg, uintptr_t wParam) const
    {
        std::size_t n = 0;
        for (const Call& c : calls())
            n += c.msg == msg && c.wParam == wParam;
        return n;
    }

    MsgWnd* wnd = nullptr;

private:
    // Records before running onCall, so a handler that calls count already sees the current call.
    static intptr_t proc(MsgWnd*, uint32_t msg, uintptr_t wParam, intptr_t lParam, void* user)
    {
        auto* self = static_cast<Probe*>(user);
        const Call call{msg, wParam, lParam, std::this_thread::get_id()};
        {
            std::lock_guard lock(self->mutex);
            self->calls_.push_back(call);
        }
        return self->onCall ? self->onCall(call) : 0;
    }

    mutable std::mutex mutex;
    std::vector<Call> calls_;
};

// Clears `flag` from a one-shot timer after `ms`: a back-stop so that a
// broken wait fails the test instead of hanging it.
struct Deadline {
    // flag is captured by reference and must outlive the Deadline. The timer goes to a window
    // owned by the constructing thread, so it ticks during that thread's waits.
    Deadline(volatile int& flag, uint32_t ms)
        : probe([&flag](const Call&) {
            flag = 0;
            return 0;
        })
    {
        // Timer id 1 on the Deadline's own window, kept apart from the test probe's timers.
        msgwnd_set_timer_once(probe.wnd, 1, ms);
    }
    // True when the back-stop fired, meaning the wait ended only because of the deadline.
    bool fired() const { return probe.count(MSGWND_TIMER, 1) > 0; }
    Probe probe;
};

TEST(MsgWnd, SendOnOwnerThreadReturnsTheProcedureResult)
{
    // Unsigned arithmetic: full pointer-width values pass through both ways.
    Probe probe(
        [](const Call& c) { return static_cast<intptr_t>(c.wParam * 3 + static_cast<uintptr_t>(c.lParam)); });
    // With wParam 10 and lParam -40, 30 plus the wrapped -40 gives -10. With wParam 0 and lParam
    // INTPTR_MIN the result is INTPTR_MIN itself, so neither value may lose bits or sign in
    // transit.
    const struct {
        uintptr_t wParam;
        intptr_t lParam;
        intptr_t result;
    } cases[] = {{0, 0, 0}, {1, 2, 5}, {10, -40, -10},
        {UINTPTR_MAX / 2, 1, static_cast<intptr_t>(UINTPTR_MAX / 2 * 3 + 1)}, {0, INTPTR_MIN, INTPTR_MIN}};
    for (const auto& c : cases)
        EXPECT_EQ(msgwnd_send(probe.wnd, kMsg, c.wParam, c.lParam), c.result);
    ASSERT_EQ(probe.calls().size(), std::size(cases));
    EXPECT_EQ(probe.calls()[1].thread, std::this_thread::get_id());
}

TEST(MsgWnd, SendFromAnotherThreadRunsOnTheOwnerAndReturnsTheResult)
{
    Probe probe([](const Call& c) { return c.lParam + 1; });
    volatile int waiting = 1;
    std::vector<intptr_t> results;
    // Each send blocks until the main thread, waiting below, dispatches it; results is read only
    // after join.
    std::thread sender([&] {
        for (intptr_t i = 0; i < 20; ++i)
            results.push_back(msgwnd_send(probe.wnd, kMsg, 0, i * 100));
        waiting = 0;
    });
    // Twenty seconds is far beyond the expected time, so a firing deadline means a hang.
    Deadline deadline(waiting, 20000);
    EXPECT_EQ(msgwnd_wait_while(&waiting), 1);
    sender.join();
    EXPECT_FALSE(deadline.fired());
    ASSERT_EQ(results.size(), 20u);
    for (intptr_t i = 0; i < 20; ++i)
        EXPECT_EQ(results[i], i * 100 + 1);
    for (const Call& c : probe.calls())
        EXPECT_EQ(c.thread, std::this_thread::get_id());
}

TEST(MsgWnd, PostsRunLaterAndInTheOrderTheyWereMade)
{
    volatile int waiting = 1;
    Probe probe([&](const Call& c) {
        if (c.wParam == 199)
            waiting = 0;
        return 0;
    });
    for (uintptr_t i = 0; i < 100; ++i)
        EXPECT_EQ(msgwnd_post(probe.wnd, kMsg, i, 0), 1);
    // Posts return 1 at once, and nothing runs until the owner thread pumps.
    EXPECT_TRUE(probe.calls().empty());
    std::thread poster([&] {
        for (uintptr_t i = 100; i < 200; ++i)
            msgwnd_post(probe.wnd, kMsg, i, 0);
    });
    // Joining before the wait means all 200 posts are queued first, giving a fixed order: 0 to 99
    // from here, then 100 to 199.
    poster.join();
    Deadline deadline(waiting, 20000);
    EXPECT_EQ(msgwnd_wait_while(&waiting), 1);
    std::vector<uintptr_t> expected(200);
    for (uintptr_t i = 0; i < 200; ++i)
        expected[i] = i;
    EXPECT_EQ(probe.wParams(kMsg), expected);
}

TEST(MsgWnd, EveryCallOnADestroyedWindowFailsAndNothingRuns)
{
    Probe probe;
    MsgWnd* wnd = probe.wnd;
    ASSERT_EQ(msgwnd_is_window(wnd), 1);
    ASSERT_EQ(msgwnd_destroy(wnd), 1);
    EXPECT_EQ(msgwnd_is_window(wnd), 0);
    EXPECT_EQ(msgwnd_post(wnd, kMsg, 1, 2), 0);
    EXPECT_EQ(msgwnd_send(wnd, kMsg, 1, 2), 0);
    EXPECT_EQ(msgwnd_set_timer(wnd, 1, 5), 0);
    EXPECT_EQ(msgwnd_set_timer_once(wnd, 1, 5), 0);
    EXPECT_EQ(msgwnd_kill_timer(wnd, 1), 0);
    EXPECT_EQ(msgwnd_destroy(wnd), 0);
    std::thread other([&] {
        EXPECT_EQ(msgwnd_post(wnd, kMsg, 1, 2), 0);
        EXPECT_EQ(msgwnd_send(wnd, kMsg, 1, 2), 0);
    });
    other.join();
    // A null handle is rejected like a destroyed one, and a window with no procedure is not
    // created.
    EXPECT_EQ(msgwnd_post(nullptr, kMsg, 0, 0), 0);
    EXPECT_EQ(msgwnd_create(nullptr, nullptr), nullptr);
    msgwnd_process_pending();
    EXPECT_TRUE(probe.calls().empty());

    // Handles are never reused: a new window does not answer to the old one.
    Probe next;
    EXPECT_NE(next.wnd, wnd);
    EXPECT_EQ(msgwnd_post(wnd, kMsg, 0, 0), 0);
}

TEST(MsgWnd, PendingPostsAndTimersOfADestroyedWindowNeverRun)
{
    volatile int waiting = 1;
    Probe doomed;
    for (uintptr_t i = 0; i < 5; ++i)
        msgwnd_post(doomed.wnd, kMsg, i, 0);
    // A 1 ms periodic timer and a post from another thread are both pending when the window is
    // destroyed.
    msgwnd_set_timer(doomed.wnd, 9, 1);
    std::thread([&] { msgwnd_post(doomed.wnd, kMsg, 99, 0); }).join();
    ASSERT_EQ(msgwnd_destroy(doomed.wnd), 1);

    // Posted after the destroyed window's: when this one runs, theirs would have.
    Probe later([&](const Call& c) {
        if (c.msg == MSGWND_TIMER && c.wParam == 2)
            waiting = 0;
        return 0;
    });
    msgwnd_post(later.wnd, kMsg, 0, 0);
    msgwnd_set_timer_once(later.wnd, 2, 50);
    // The wait ends on later's 50 ms one-shot, which comes after later's own post and well after
    // the doomed timer's first period.
    EXPECT_EQ(msgwnd_wait_while(&waiting), 1);
    EXPECT_EQ(later.count(kMsg, 0), 1u);
    EXPECT_TRUE(doomed.calls().empty());
}

TEST(MsgWnd, DestroyReleasesASenderWaitingOnAnotherThread)
{
    Probe probe([](const Call&) { return 42; });
    std::atomic<bool> sending = false;
    intptr_t result = -1;
    std::thread sender([&] {
        sending = true;
        result = msgwnd_send(probe.wnd, kMsg, 0, 0);
    });
    // sending is set just before the send call; the extra 20 ms gives the send time to be queued,
    // though the test holds either way.
    while (!sending)
        std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(20ms);
    // Whether the send was queued yet or not, it must come back with 0 and
    // never reach the procedure.
    msgwnd_destroy(probe.wnd);
    sender.join();
    EXPECT_EQ(result, 0);
    // Pumps any send that reached the queue; the procedure must still not run.
    msgwnd_process_pending();
    EXPECT_TRUE(probe.calls().empty());
}

TEST(MsgWnd, DestroyFromInsideTheOwnProcedure)
{
    volatile int waiting = 1;
    Probe probe;
    probe.onCall = [&](const Call& c) {
        if (c.wParam == 1) {
            // The procedure destroys its own window during dispatch, so the queued post with
            // wParam 2 must be dropped.
            EXPECT_EQ(msgwnd_destroy(probe.wnd), 1);
            waiting = 0;
        }
        return 0;
    };
    msgwnd_set_timer(probe.wnd, 5, 1);
    msgwnd_post(probe.wnd, kMsg, 1, 0);
    msgwnd_post(probe.wnd, kMsg, 2, 0);
    Deadline deadline(waiting, 20000);
    EXPECT_EQ(msgwnd_wait_while(&waiting), 1);
    // Flushes whatever is left in the queue, so the next check would see a dropped post that ran
    // anyway.
    msgwnd_process_pending();
    EXPECT_EQ(probe.wParams(kMsg), std::vector<uintptr_t>{1});
    EXPECT_EQ(msgwnd_post(probe.wnd, kMsg, 3, 0), 0);
}

TEST(MsgWnd, PeriodicTimerRepeatsWithItsIdUntilKilled)
{
    volatile int waiting = 1;
    Probe probe;
    probe.onCall = [&](const Call& c) {
        // The fifth tick kills its own timer inside its handler; count already includes this call.
        if (c.msg == MSGWND_TIMER && c.wParam == 7 && probe.count(MSGWND_TIMER, 7) == 5) {
            EXPECT_EQ(msgwnd_kill_timer(probe.wnd, 7), 1);
            // Long enough for many more periods of the killed timer.
            msgwnd_set_timer_once(probe.wnd, 8, 200);
        }
        if (c.msg == MSGWND_TIMER && c.wParam == 8)
            waiting = 0;
        return 0;
    };
    ASSERT_EQ(msgwnd_set_timer(probe.wnd, 7, 10), 1);
    Deadline deadline(waiting, 20000);
    EXPECT_EQ(msgwnd_wait_while(&waiting), 1);
    EXPECT_FALSE(deadline.fired());
    // Exactly five ticks: none arrives after the kill, although the 200 ms one-shot spans about
    // twenty 10 ms periods.
    EXPECT_EQ(probe.count(MSGWND_TIMER, 7), 5u);
    EXPECT_EQ(msgwnd_kill_timer(probe.wnd, 7), 0);
    for (const Call& c : probe.calls())
        EXPECT_EQ(c.lParam, 0);
}

TEST(MsgWnd, OneShotTimerFiresOnce)
{
    volatile int waiting = 1;
    Probe probe([&](const Call& c) {
        if (c.wParam == 4 && c.msg == MSGWND_TIMER)
            waiting = 0;
        return 0;
    });
    msgwnd_set_timer_once(probe.wnd, 3, 10);
    // Timer 4 fires well after timer 3, leaving timer 3 time to tick again if it repeated.
    msgwnd_set_timer_once(probe.wnd, 4, 300);
    EXPECT_EQ(msgwnd_wait_while(&waiting), 1);
    EXPECT_EQ(probe.count(MSGWND_TIMER, 3), 1u);
    // Gone once fired.
    EXPECT_EQ(msgwnd_kill_timer(probe.wnd, 3), 0);
}

TEST(MsgWnd, TwoTimersOnOneWindowKeepTheirIds)
{
    volatile int waiting = 1;
    Probe probe;
    probe.onCall = [&](const Call&) {
        // Finishes once each timer has at least three ticks; timer 2's 25 ms period makes it the
        // slower one.
        if (probe.count(MSGWND_TIMER, 1) >= 3 && probe.count(MSGWND_TIMER, 2) >= 3)
            waiting = 0;
        return 0;
    };
    msgwnd_set_timer(probe.wnd, 1, 10);
    msgwnd_set_timer(probe.wnd, 2, 25);
    Deadline deadline(waiting, 20000);
    EXPECT_EQ(msgwnd_wait_while(&waiting), 1);
    EXPECT_FALSE(deadline.fired());
    for (const Call& c : probe.calls())
        EXPECT_TRUE(c.msg == MSGWND_TIMER && (c.wParam == 1 || c.wParam == 2));
}

TEST(MsgWnd, SettingARunningTimerIdRestartsItWithTheNewPeriod)
{
    volatile int waiting = 1;
    Probe probe;
    probe.onCall = [&](const Call&) {
        if (probe.count(MSGWND_TIMER, 5) == 3)
            waiting = 0;
        return 0;
    };
    // The first period alone would outlast the deadline; a one-shot set
    // again as periodic keeps firing.
    msgwnd_set_timer(probe.wnd, 5, 600000);
    // Setting the same id again replaces the earlier timer instead of adding another one.
    msgwnd_set_timer_once(probe.wnd, 5, 600000);
    // The last call makes id 5 a 10 ms periodic timer, so three ticks come long before any 600000
    // ms period ends.
    msgwnd_set_timer(probe.wnd, 5, 10);
    Deadline deadline(waiting, 20000);
    EXPECT_EQ(msgwnd_wait_while(&waiting), 1);
    EXPECT_FALSE(deadline.fired());
    EXPECT_EQ(msgwnd_kill_timer(probe.wnd, 5), 1);
}

TEST(MsgWnd, TimerRequestsFromAnotherThreadAreApplied)
{
    volatile int waiting = 1;
    Probe probe([&](const Call& c) {
        if (c.wParam == 6)
            waiting = 0;
        return 0;
    });
    std::thread([&] {
        // Timer calls from a thread that does not own the window return 1, and the ticks they
        // start run on the owner thread, as checked below.
        EXPECT_EQ(msgwnd_set_timer(probe.wnd, 11, 600000), 1);
        EXPECT_EQ(msgwnd_kill_timer(probe.wnd, 11), 1);
        EXPECT_EQ(msgwnd_set_timer_once(probe.wnd, 6, 10), 1);
    }).join();
    Deadline deadline(waiting, 20000);
    EXPECT_EQ(msgwnd_wait_while(&waiting), 1);
    EXPECT_FALSE(deadline.fired());
    EXPECT_EQ(msgwnd_kill_timer(probe.wnd, 11), 0);
    for (const Call& c : probe.calls())
        EXPECT_EQ(c.thread, std::this_thread::get_id());
}

TEST(MsgWnd, WaitEndsWhenAnotherThreadClearsTheFlag)
{
    volatile int waiting = 1;
    Deadline deadline(waiting, 20000);
    std::thread clearer([&] {
        // The flag is cleared from another thread while the main thread waits, and the wait must
        // notice this without a message for its windows.
        std::this_thread::sleep_for(30ms);
        waiting = 0;
    });
    EXPECT_EQ(msgwnd_wait_while(&waiting), 1);
    clearer.join();
    EXPECT_FALSE(deadline.fired());
}

TEST(MsgWnd, WaitWithAClearFlagReturnsAtOnce)
{
    volatile int clear = 0;
    EXPECT_EQ(msgwnd_wait_while(&clear), 1);
    EXPECT_EQ(msgwnd_wait_while(nullptr), 1);
}

TEST(MsgWnd, NestedWaitsInsideAProcedure)
{
    volatile int outer = 1;
    volatile int inner = 1;
    int innerResult = -1;
    std::vector<std::string> order;
    Probe probe;
    // Post 1 starts an inner wait and a 10 ms timer. The timer clears outer and posts 2, and post
    // 2 clears inner. The inner wait returns first, and the outer one ends only after this
    // procedure returns.
    probe.onCall = [&](const Call& c) {
        if (c.msg == kMsg && c.wParam == 1) {
            order.push_back("inner wait");
            msgwnd_set_timer_once(probe.wnd, 20, 10);
            innerResult = msgwnd_wait_while(&inner);
            order.push_back("inner done");
        } else if (c.msg == MSGWND_TIMER && c.wParam == 20) {
            // Both flags clear here; the outer wait must still unwind after the inner one.
            order.push_back("timer");
            outer = 0;
            msgwnd_post(probe.wnd, kMsg, 2, 0);
        } else if (c.msg == kMsg && c.wParam == 2) {
            order.push_back("post inside inner");
            inner = 0;
        }
        return 0;
    };
    msgwnd_post(probe.wnd, kMsg, 1, 0);
    Deadline deadline(outer, 20000);
    EXPECT_EQ(msgwnd_wait_while(&outer), 1);
    EXPECT_FALSE(deadline.fired());
    EXPECT_EQ(innerResult, 1);
    EXPECT_EQ(order, (std::vector<std::string>{"inner wait", "timer", "post inside inner", "inner done"}));
}

TEST(MsgWnd, WaitReturnsZeroWhenTheApplicationQuits)
{
    volatile int never = 1;
    int result = -1;
    Probe probe([&](const Call& c) {
        if (c.msg == kMsg) {
            // A nested wait on a flag that never clears; the 30 ms timer quits the application,
            // which must end this wait with 0.
            msgwnd_set_timer_once(probe.wnd, 1, 30);
            result = msgwnd_wait_while(&never);
        } else {
            QCoreApplication::quit();
        }
        return 0;
    });
    msgwnd_post(probe.wnd, kMsg, 0, 0);
    // exec returns after the quit; never is still 1, so only the quit ended the inner wait.
    QCoreApplication::exec();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(never, 1);

    // A wait after the application came back works as before.
    volatile int waiting = 1;
    // Only this 20 ms deadline clears the flag, so the wait must still deliver timers after the
    // quit.
    Deadline deadline(waiting, 20);
    EXPECT_EQ(msgwnd_wait_while(&waiting), 1);
}

TEST(MsgWnd, WaitOnAnotherThreadReturnsZeroWhenTheApplicationQuits)
{
    std::atomic<bool> started = false;
    int result = -1;
    std::thread worker([&] {
        volatile int never = 1;
        // Built inside the worker, so the worker owns this window, and the quit must reach the
        // worker's wait across threads.
        Probe probe([&](const Call&) {
            started = true;
            return 0;
        });
        msgwnd_post(probe.wnd, kMsg, 0, 0);
        result = msgwnd_wait_while(&never);
    });
    Probe quitter([&](const Call&) {
        if (started)
            QCoreApplication::quit();
        return 0;
    });
    // Quits only after the worker's post has been dispatched, which shows that the worker's wait
    // is running.
    msgwnd_set_timer(quitter.wnd, 1, 5);
    QCoreApplication::exec();
    worker.join();
    EXPECT_EQ(result, 0);
}

TEST(MsgWnd, PlainThreadOwnsAWindowAndReceivesPostsAndSends)
{
    std::atomic<MsgWnd*> wnd = nullptr;
    volatile int waiting = 1;
    std::vector<Call> received;
    const auto main = std::this_thread::get_id();
    std::thread::id workerId;
    std::thread worker([&] {
        workerId = std::this_thread::get_id();
        Probe probe([&](const Call& c) {
            if (c.wParam == 49)
                waiting = 0;
            return c.lParam * 2;
        });
        // wnd is atomic because the main thread spins on it until the worker's window exists.
        wnd = probe.wnd;
        EXPECT_EQ(msgwnd_wait_while(&waiting), 1);
        received = probe.calls();
        // Not destroyed: the thread's end takes its windows with it.
        probe.wnd = nullptr;
    });
    while (!wnd)
        std::this_thread::sleep_for(1ms);
    for (uintptr_t i = 0; i < 49; ++i)
        EXPECT_EQ(msgwnd_post(wnd, kMsg, i, 0), 1);
    // Sent after all 49 posts and answered after them, so received holds wParams 0 to 49 in order;
    // the result 42 is 21 doubled.
    EXPECT_EQ(msgwnd_send(wnd, kMsg, 49, 21), 42);
    worker.join();
    ASSERT_EQ(received.size(), 50u);
    for (uintptr_t i = 0; i < 50; ++i) {
        EXPECT_EQ(received[i].wParam, i);
        EXPECT_EQ(received[i].thread, workerId);
        EXPECT_NE(received[i].thread, main);
    }
    // The worker thread ended without destroying its window, and the handle is now invalid.
    EXPECT_EQ(msgwnd_is_window(wnd), 0);
    EXPECT_EQ(msgwnd_post(wnd, kMsg, 0, 0), 0);
    EXPECT_EQ(msgwnd_send(wnd, kMsg, 0, 0), 0);
}

TEST(MsgWnd, ProcessPendingDispatchesWithoutBlocking)
{
    Probe probe([](const Call& c) {
        // A post to a null handle inside the procedure is refused and adds nothing to dispatch.
        if (c.wParam == 0)
            msgwnd_post(nullptr, kMsg, 0, 0);
        return 0;
    });
    // With nothing queued, this returns at once.
    msgwnd_process_pending();
    EXPECT_TRUE(probe.calls().empty());
    for (uintptr_t i = 0; i < 3; ++i)
        msgwnd_post(probe.wnd, kMsg, i, 0);
    msgwnd_process_pending();
    EXPECT_EQ(probe.wParams(kMsg), (std::vector<uintptr_t>{0, 1, 2}));

    // A plain thread that never waits can still drive its window by polling.
    std::thread poller([] {
        int ticks = 0;
        // The poller thread owns this window, and its 1 ms timer ticks are delivered by the loop's
        // msgwnd_process_pending calls.
        Probe own([&](const Call&) { return ++ticks; });
        msgwnd_set_timer(own.wnd, 1, 1);
        while (ticks < 3) {
            msgwnd_process_pending();
            std::this_thread::sleep_for(2ms);
        }
    });
    poller.join();
}

}  // namespace
