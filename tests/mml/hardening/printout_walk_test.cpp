// Clients walk a finished printout with MML_ISink_GetNextLine until it gives
// null: the walk ends at the printout's own end, after a printout that
// filled the whole 1 MB and after a line that reads like the end marker.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/msgwnd.h"
#include "tests/mml/channel_fixture.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace mirabo::mml::test {
namespace {

using Clock = std::chrono::steady_clock;

// One printout as the sink saw it: the line count the message reported, and every string the walk
// reached, with the marker included.
struct Walked {
    uint32_t lineCount = 0;
    std::vector<std::string> lines;
};

// Both vectors are filled only by the two callbacks below and read by the test between waits. The
// test clears them itself, so their contents carry over between commands unless cleared.
std::vector<uint32_t> sourceEvents;
std::vector<Walked> printouts;

int32_t sourceProc(uint32_t event, MMLMSG*)
{
    sourceEvents.push_back(event);
    return 0;
}

// Copies each printout's lines out while its buffer is still valid inside the callback. It answers
// 1 to every event and ignores all events except MMLEV_PRINTOUT.
int32_t sinkProc(uint32_t event, MMLSINKMSG* msg)
{
    if (event == MMLEV_PRINTOUT) {
        Walked walked;
        walked.lineCount = msg->lineCount;
        // No lineCount cap: the walk stops only at the null from MML_ISink_GetNextLine. The size
        // check in the test therefore catches a walk that stops early or runs past the printout's
        // end.
        for (const char* line = msg->buffer; line; line = MML_ISink_GetNextLine(line))
            walked.lines.emplace_back(line);
        printouts.push_back(std::move(walked));
    }
    return 1;
}

bool waitFor(const std::function<bool()>& done, std::chrono::seconds timeout = std::chrono::seconds(20))
{
    return serveUntil(done, timeout);
}

TEST(PrintoutWalk, EndsAtThePrintoutsOwnEnd)
{
    mirabo::test::TempDir dir;
    // The default table and a command whose printout holds the marker's text.
    const mirabo::test::RunResult table
        = mirabo::test::run({mirabo::test::binary("mml-sim"), "--print-table"});
    // Appends a MARK command to the simulator's default table. Its printout prints the marker's
    // text as an ordinary line, followed by LAST, so a walk that stops at text instead of at the
    // real end loses LAST.
    ASSERT_TRUE(mirabo::test::writeFile(dir.file("walk.tbl"),
        table.out
            + "\ncommand MARK\n  header\n  start\n  line FIRST\n  line ## end of printout\n"
              "  line LAST\n  executed\n  end\n"));
    mirabo::test::Simulator sim({"--table", dir.file("walk.tbl")});
    Channels channels;
    const NCCHANNEL channel = channels.make(sim.port(), "itumml.trg");
    ASSERT_EQ(MML_IMaster_OpenChannel(channel, 0, nullptr), 1) << MML_IMaster_GetLastError(channel);
    MMLSOURCE source{sizeof(MMLSOURCE), "walk", 1, nullptr, 0, sourceProc, nullptr, nullptr};
    ASSERT_EQ(MML_ISource_Init(channel, &source), 1);
    MMLSINK sink{sizeof(MMLSINK), nullptr, 2, nullptr, 0, sinkProc, nullptr, nullptr};
    const MMLSINKHANDLE handle = MML_ISink_Init(channel, &sink);
    ASSERT_NE(handle, MMLSINKHANDLE(0));
    MMLTRAFFIC traffic{sizeof(MMLTRAFFIC), {}};
    MML_ISource_GetTrafficSettings(channel, &traffic);
    // With auto-release off, the session stays open between the BIG and MARK commands.
    traffic.settings[MMLTS_AUTO_RELEASE] = 0;
    MML_ISource_SetTrafficSettings(channel, &traffic);
    // Commands are sent only after MMLEV_CONNECTED, because a command sent earlier could be
    // refused.
    ASSERT_TRUE(waitFor([] {
        return std::find(sourceEvents.begin(), sourceEvents.end(), uint32_t(MMLEV_CONNECTED))
            != sourceEvents.end();
    }));

    for (const char* command : {"BIG;", "MARK;"}) {
        // Cleared for each command, so front() is always this command's printout.
        printouts.clear();
        ASSERT_EQ(MML_ISource_SendCommand(channel, command, nullptr, nullptr), 1) << command;
        ASSERT_TRUE(waitFor([] { return !printouts.empty(); })) << command;
        const Walked& walked = printouts.front();
        // The walk visits every line the record counts, and then stops.
        EXPECT_EQ(walked.lines.size(), std::size_t(walked.lineCount) + 1) << command;
        EXPECT_EQ(walked.lines.back(), "## end of printout") << command;
    }
    const std::vector<std::string>& mark = printouts.front().lines;
    EXPECT_NE(std::find(mark.begin(), mark.end(), "LAST"), mark.end());
    // After the loop, MARK's lines hold the marker text twice: once as its printed line and once
    // as the real end. The check that LAST is present shows that the walk went past the first one.
    EXPECT_EQ(std::count(mark.begin(), mark.end(), "## end of printout"), 2);

    MML_ISink_Done(channel, handle);
    MML_ISource_Done(channel);
    MML_IMaster_CloseChannel(channel);
}

}  // namespace
}  // namespace mirabo::mml::test
