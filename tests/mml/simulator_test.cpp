// End to end over loopback: libmml with the generic target driver and
// telnet.prt against the simulated exchange, started by each test.

#include <gtest/gtest.h>

#include <QProcess>
#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/msgwnd.h"
#include "tests/mml/channel_fixture.h"
#include "tests/support/process.h"

namespace mirabo::mml::test {
namespace {

using Clock = std::chrono::steady_clock;
using mirabo::test::Simulator;

// Both vectors are filled only by the callbacks and cleared in SetUp. Tests compare their sizes
// before and after a command to find what that command caused.
std::vector<Heard> sinkHeard;
std::vector<uint32_t> sourceEvents;

int32_t sourceProc(uint32_t event, MMLMSG*)
{
    sourceEvents.push_back(event);
    return 0;
}

int32_t sinkProc(uint32_t event, MMLSINKMSG* msg)
{
    // Events for single lines are answered but not recorded. sinkHeard therefore holds printouts
    // and connection events only, and waitForSinkEvents counts one entry per printout.
    if (event == MMLEV_MAY_RECEIVE || event == MMLEV_PART_LINE || event == MMLEV_LINE)
        return 1;
    Heard heard;
    heard.event = event;
    if (event == MMLEV_PRINTOUT) {
        // The walk is capped at lineCount, so the trailing end marker isn't collected and
        // lines.back() is the last line the exchange printed.
        for (const char* line = msg->buffer; line && heard.lines.size() < msg->lineCount;
             line = MML_ISink_GetNextLine(line))
            heard.lines.emplace_back(line);
        heard.flags = msg->flags;
        heard.faultCode = msg->faultCode;
        // A null command becomes an empty string, so tests can compare it with "" without checking
        // for null.
        heard.command = msg->command ? msg->command : "";
    }
    sinkHeard.push_back(heard);
    return 1;
}

// Dispatches the thread's messages (and so the poll timer) until the sink
// heard `count` events or the time is up.
bool waitForSinkEvents(std::size_t count, std::chrono::seconds timeout = std::chrono::seconds(10))
{
    const auto deadline = Clock::now() + timeout;
    // Checks the count, then dispatches pending messages and sleeps 1 ms. The poll timer only
    // fires while messages are dispatched on this thread.
    while (sinkHeard.size() < count && Clock::now() < deadline) {
        msgwnd_process_pending();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return sinkHeard.size() >= count;
}

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        sinkHeard.clear();
        sourceEvents.clear();
    }
    void TearDown() override
    {
        // channel stays 0 if open() never ran, and then there is nothing to close.
        if (channel) {
            MML_ISource_Done(channel);
            MML_IMaster_CloseChannel(channel);
        }
    }

    void open(int port)
    {
        channel = channels.make(port, "itumml.trg");
        ASSERT_EQ(MML_IMaster_OpenChannel(channel, 0, nullptr), 1) << MML_IMaster_GetLastError(channel);
        MMLSOURCE source{sizeof(MMLSOURCE), "e2e", 1, nullptr, 0, sourceProc, nullptr, nullptr};
        ASSERT_EQ(MML_ISource_Init(channel, &source), 1);
        MMLSINK sink{sizeof(MMLSINK), nullptr, 2, nullptr, 0, sinkProc, nullptr, nullptr};
        // The sink handle is compared with 0, which is the value for a failed MML_ISink_Init.
        ASSERT_NE(MML_ISink_Init(channel, &sink), 0u);
        MMLTRAFFIC traffic{sizeof(MMLTRAFFIC), {}};
        MML_ISource_GetTrafficSettings(channel, &traffic);
        // Auto-release is off on the channel, so a session stays open across commands unless a
        // command passes its own settings.
        traffic.settings[MMLTS_AUTO_RELEASE] = 0;
        MML_ISource_SetTrafficSettings(channel, &traffic);
    }

    // The exchange shows its prompt unasked; the channel is connected once
    // a tick of silence follows it.
    bool waitForPrompt()
    {
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (std::find(sourceEvents.begin(), sourceEvents.end(), uint32_t(MMLEV_CONNECTED))
                == sourceEvents.end()
            && Clock::now() < deadline) {
            msgwnd_process_pending();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Returns true when MMLEV_CONNECTED was seen before the deadline.
        return Clock::now() < deadline;
    }

    Channels channels;
    NCCHANNEL channel = 0;
};

TEST_F(EndToEnd, HundredCommandsEachGetTheirPrintout)
{
    Simulator sim;
    open(sim.port());
    ASSERT_TRUE(waitForPrompt());
    for (int i = 1; i <= 100; ++i) {
        // Every tenth command is unknown to the exchange, so i = 10, 20, ..., 100 give ten failing
        // printouts among the hundred.
        const bool fails = i % 10 == 0;
        const std::string command
            = fails ? "NOSUCH:N=" + std::to_string(i) + ";" : "DISPSUB:DN=" + std::to_string(2000 + i) + ";";
        // The size before sending means the next recorded event must belong to this command.
        const std::size_t before = sinkHeard.size();
        ASSERT_EQ(MML_ISource_SendCommand(channel, command.c_str(), nullptr, nullptr), 1)
            << MML_IMaster_GetLastError(channel);
        ASSERT_TRUE(waitForSinkEvents(before + 1)) << "no printout for " << command;
        const Heard& printout = sinkHeard.back();
        ASSERT_EQ(printout.event, uint32_t(MMLEV_PRINTOUT));
        ASSERT_GE(printout.lines.size(), 2u) << command;
        if (fails) {
            // An unknown command sets both the error flag and the fault code flag, with fault code
            // 12 and the command text attached.
            EXPECT_EQ(
                printout.flags & (MMLPF_ERROR | MMLPF_FAULT_CODE), uint32_t(MMLPF_ERROR | MMLPF_FAULT_CODE));
            EXPECT_EQ(printout.faultCode, 12u);
            EXPECT_EQ(printout.command, command);
        } else {
            EXPECT_EQ(printout.lines[0].rfind("MIRABO-SIM  ", 0), 0u) << printout.lines[0];
            EXPECT_EQ(printout.lines[1], "START");
            EXPECT_EQ(printout.lines.back(), "END");
            EXPECT_EQ(printout.command, "");  // an acknowledgement line was stored
            EXPECT_EQ(printout.flags & (MMLPF_START | MMLPF_CLASS3 | MMLPF_ERROR),
                uint32_t(MMLPF_START | MMLPF_CLASS3));
        }
    }
    uint32_t status = 0;
    // After all hundred commands, the channel is still connected.
    MML_ISource_Status(channel, &status);
    EXPECT_EQ(status, uint32_t(MMLSTATUS_CONNECTED));
}

TEST_F(EndToEnd, DefaultSettingsReleaseAfterTheEndLine)
{
    Simulator sim;
    open(sim.port());
    MMLTRAFFIC traffic{sizeof(MMLTRAFFIC), {}};
    MML_ISource_GetTrafficSettings(channel, &traffic);
    // Only the local copy gets auto-release 1. It is passed with each command, so the channel's
    // own setting stays 0.
    traffic.settings[MMLTS_AUTO_RELEASE] = 1;
    ASSERT_TRUE(waitForPrompt());
    // Cleared after the connect so the release sequence can be compared from its start.
    sourceEvents.clear();
    ASSERT_EQ(MML_ISource_SendCommand(channel, "DISPTIME;", &traffic, nullptr), 1);
    ASSERT_TRUE(waitForSinkEvents(1));
    const Heard& printout = sinkHeard.back();
    ASSERT_EQ(printout.event, uint32_t(MMLEV_PRINTOUT));
    EXPECT_TRUE(printout.flags & MMLPF_END);
    EXPECT_NE(std::find(printout.lines.begin(), printout.lines.end(), "END"), printout.lines.end());
    // The end line armed a release; the exchange confirmed it and ended the
    // session, and the module connected again at once.
    const auto released = std::find(sourceEvents.begin(), sourceEvents.end(), uint32_t(MMLEV_RELEASE_SEEN));
    ASSERT_NE(released, sourceEvents.end());
    // Events before MMLEV_RELEASE_SEEN are dropped, so the comparison starts at the release.
    sourceEvents.erase(sourceEvents.begin(), released);
    ASSERT_TRUE(waitForPrompt());
    EXPECT_EQ(sourceEvents,
        (std::vector<uint32_t>{
            MMLEV_RELEASE_SEEN, MMLEV_RELEASED, MMLEV_TRYING, MMLEV_PROMPT, MMLEV_CONNECTED}));
    // The session carries the next command as before.
    sinkHeard.clear();
    ASSERT_EQ(MML_ISource_SendCommand(channel, "DISPSUB:DN=1;", &traffic, nullptr), 1);
    ASSERT_TRUE(waitForSinkEvents(1));
    EXPECT_NE(std::find(sinkHeard.back().lines.begin(), sinkHeard.back().lines.end(), "SUBSCRIBER DATA"),
        sinkHeard.back().lines.end());
}

TEST_F(EndToEnd, FarEndDropsInTheMiddleOfAPrintout)
{
    // The simulator is started with an option that makes the far end hang up while LIST's printout
    // is arriving.
    Simulator sim({"--drop-after", "20000"});
    open(sim.port());
    ASSERT_TRUE(waitForPrompt());
    ASSERT_EQ(MML_ISource_SendCommand(channel, "LIST;", nullptr, nullptr), 1);
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (std::find(sourceEvents.begin(), sourceEvents.end(), uint32_t(MMLEV_FAR_END_CLOSED))
            == sourceEvents.end()
        && Clock::now() < deadline) {
        msgwnd_process_pending();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Loops until MMLEV_FAR_END_CLOSED or 10 seconds. The asserts that follow catch a timeout.
    ASSERT_FALSE(sinkHeard.empty());
    // The printout so far is finished, then the sink hears of the hang-up.
    ASSERT_GE(sinkHeard.size(), 2u);
    // The second-to-last sink event is the printout that was cut off, and the last one is the
    // hang-up.
    const Heard& partial = sinkHeard[sinkHeard.size() - 2];
    EXPECT_EQ(partial.event, uint32_t(MMLEV_PRINTOUT));
    // More than 10 and fewer than 1000 lines shows the printout was cut off partway through, and
    // was neither empty nor dropped.
    EXPECT_GT(partial.lines.size(), 10u);
    EXPECT_LT(partial.lines.size(), 1000u);
    EXPECT_EQ(sinkHeard.back().event, uint32_t(MMLEV_FAR_END_CLOSED));
    ASSERT_GE(sourceEvents.size(), 2u);
    EXPECT_EQ(sourceEvents[sourceEvents.size() - 2], uint32_t(MMLEV_CLOSED));  // connection state 0
    EXPECT_EQ(sourceEvents.back(), uint32_t(MMLEV_FAR_END_CLOSED));
    // Once the far end has closed, sending fails with error 16.
    EXPECT_EQ(MML_ISource_SendCommand(channel, "DISPTIME;", nullptr, nullptr), 0);
    EXPECT_EQ(MML_IMaster_GetLastError(channel), 16u);
}

}  // namespace
}  // namespace mirabo::mml::test
