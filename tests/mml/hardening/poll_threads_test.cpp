// JavaTimerTick from a thread other than the channel's own, while that
// thread polls too: one channel's receive step never runs on both at once.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "mml.h"
#include "tests/mml/channel_fixture.h"
#include "tests/support/loopback.h"

namespace {

using mirabo::mml::test::Channels;
using mirabo::mml::test::Script;

TEST(PollThreads, AChannelsReceiveStepRunsOnOneThreadAtATime)
{
    mirabo::test::SilentListener listener;
    Channels channels;
    Script script;
    const NCCHANNEL channel = channels.make(listener.port(), "scripted.trg");
    ASSERT_EQ(MML_IMaster_OpenChannel(channel, 0, nullptr), 1);

    // Another thread ticks and is held inside the channel's read.
    const auto tickElsewhereUntilHeld = [&] {
        script.holdNextRead(channel);
        std::thread host([] { JavaTimerTick(); });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!script.readHeld(channel) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        return host;
    };

    std::thread host = tickElsewhereUntilHeld();
    EXPECT_TRUE(script.readHeld(channel));
    // The owning thread's own poll pass while the other thread's step reads.
    JavaTimerTick();
    EXPECT_EQ(script.overlappingReads(channel), 0);
    script.releaseRead(channel);
    host.join();

    // The step's end frees the channel for the next tick of either thread.
    host = tickElsewhereUntilHeld();
    EXPECT_TRUE(script.readHeld(channel));
    script.releaseRead(channel);
    host.join();
    MML_IMaster_CloseChannel(channel);
}

}  // namespace
