// A channel closed on one thread while another thread's call is inside its
// driver: the channel is gone for new calls at once, but its record and
// driver stay whole until the running call has ended.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "mml.h"
#include "tests/mml/channel_fixture.h"
#include "tests/support/loopback.h"

namespace {

using mirabo::mml::test::Channels;
using mirabo::mml::test::Script;

bool within(std::chrono::seconds limit, const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    return done();
}

TEST(CloseDuringCall, WaitsForAReceiveStepOnAnotherThread)
{
    mirabo::test::SilentListener listener;
    Channels channels;
    Script script;
    const NCCHANNEL channel = channels.make(listener.port(), "scripted.trg");
    ASSERT_EQ(MML_IMaster_OpenChannel(channel, 0, nullptr), 1);

    // Another thread's poll pass is held inside the channel's read.
    script.holdNextRead(channel);
    std::thread reader([] { JavaTimerTick(); });
    ASSERT_TRUE(within(std::chrono::seconds(10), [&] { return script.readHeld(channel); }));

    std::atomic<int> closeResult{-1};
    std::thread closer([&] { closeResult = MML_IMaster_CloseChannel(channel); });
    // New calls no longer find the channel...
    EXPECT_TRUE(within(std::chrono::seconds(10),
        [&] { return MML_IMaster_GetLastError(channel) == MMLERR_INVALID_CHANNEL; }));
    // ...while the close waits for the read, whose driver is still there.
    EXPECT_TRUE(script.readHeld(channel));
    EXPECT_EQ(closeResult, -1);

    script.releaseRead(channel);
    reader.join();
    closer.join();
    EXPECT_EQ(closeResult, 1);
    EXPECT_EQ(MML_IMaster_CloseChannel(channel), 0);
}

}  // namespace
