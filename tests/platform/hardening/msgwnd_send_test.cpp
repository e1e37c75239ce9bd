// Sends between threads that are both blocked in a send: each serves the
// sends that reach its own windows while it waits for its answer.

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <thread>

#include "platform/msgwnd.h"

namespace {

constexpr uint32_t kAsk = MSGWND_USER + 1;
constexpr uint32_t kAskBack = MSGWND_USER + 2;

// A window's answer names its owner, and where it ran.
struct Side {
    intptr_t index = 0;
    MsgWnd* peer = nullptr;
    std::atomic<MsgWnd*> wnd{nullptr};
    std::thread::id owner;
    std::atomic<bool> ranElsewhere{false};

    static intptr_t proc(MsgWnd*, uint32_t msg, uintptr_t, intptr_t lParam, void* user)
    {
        auto* self = static_cast<Side*>(user);
        if (std::this_thread::get_id() != self->owner)
            self->ranElsewhere = true;
        if (msg == kAskBack)
            return msgwnd_send(self->peer, kAsk, 0, lParam) + 1;
        return lParam * 10 + self->index;
    }
};

TEST(MsgWndSend, TwoThreadsSendingToEachOtherAtOnceBothGetTheirAnswers)
{
    Side sides[2];
    intptr_t answers[2] = {-1, -1};
    volatile int unanswered[2] = {1, 1};
    std::barrier meet(2);
    auto run = [&](int i) {
        Side& self = sides[i];
        self.index = i;
        self.owner = std::this_thread::get_id();
        self.wnd = msgwnd_create(&Side::proc, &self);
        meet.arrive_and_wait();
        answers[i] = msgwnd_send(sides[1 - i].wnd, kAsk, 0, i + 1);
        unanswered[i] = 0;
        // The other side may still be waiting for this window's answer.
        msgwnd_wait_while(&unanswered[1 - i]);
        msgwnd_destroy(self.wnd);
    };
    std::thread first(run, 0);
    std::thread second(run, 1);
    first.join();
    second.join();
    EXPECT_EQ(answers[0], 11);
    EXPECT_EQ(answers[1], 20);
    EXPECT_FALSE(sides[0].ranElsewhere);
    EXPECT_FALSE(sides[1].ranElsewhere);
}

TEST(MsgWndSend, AProcedureMaySendBackToTheThreadWaitingForIt)
{
    Side asker;
    Side answerer;
    asker.index = 7;
    asker.owner = std::this_thread::get_id();
    asker.wnd = msgwnd_create(&Side::proc, &asker);
    volatile int serving = 1;
    std::thread other([&] {
        answerer.owner = std::this_thread::get_id();
        answerer.peer = asker.wnd;
        answerer.wnd = msgwnd_create(&Side::proc, &answerer);
        msgwnd_wait_while(&serving);
        msgwnd_destroy(answerer.wnd);
    });
    while (!answerer.wnd)
        std::this_thread::yield();
    // The answerer's procedure asks the asker's window, whose thread is
    // blocked in this very send.
    EXPECT_EQ(msgwnd_send(answerer.wnd, kAskBack, 0, 4), 48);
    serving = 0;
    other.join();
    EXPECT_FALSE(asker.ranElsewhere);
    EXPECT_FALSE(answerer.ranElsewhere);
    msgwnd_destroy(asker.wnd);
}

}  // namespace
