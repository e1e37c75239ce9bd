// A command longer than the wire allows, against mml-sim: refused with its
// own error before anything is sent, so the exchange never runs a command
// cut short of its ";". A transmission's command that tab expansion makes
// too long pauses the transmission, naming its line.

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

// Every event that either source proc receives, in arrival order; the waits below search it for
// CONNECTED, PROMPT or ELEMENT_ENDED. It is global because the procs get only the event and
// message.
std::vector<uint32_t> sourceEvents;

// Records the event and answers 0 to every event.
int32_t sourceProc(uint32_t event, MMLMSG*)
{
    sourceEvents.push_back(event);
    return 0;
}

// A transmission's source: its lines, and the pauses it was told of.
std::vector<std::string> feedLines;
// Index of the next entry of feedLines to hand out.
std::size_t nextLine = 0;
// The text of each MMLEV_PAUSED message, in arrival order.
std::vector<std::string> pauses;

// NEXT_LINE copies the next line into the caller's buffer, cut to bufferSize by snprintf, and
// returns 1, or 0 once all lines are given. AT_END reports whether they all are. PAUSED keeps the
// message text so the test can find the line number in it.
int32_t feedProc(uint32_t event, MMLMSG* msg)
{
    sourceEvents.push_back(event);
    switch (event) {
    case MMLEV_NEXT_LINE:
        if (nextLine >= feedLines.size())
            return 0;
        std::snprintf(msg->buffer, msg->bufferSize, "%s", feedLines[nextLine++].c_str());
        return 1;
    case MMLEV_AT_END:
        return nextLine >= feedLines.size();
    case MMLEV_PAUSED:
        pauses.emplace_back(msg->text);
        return 0;
    default:
        return 0;
    }
}

// Serves messages until done holds or 10 seconds pass, returning done's last answer.
bool waitFor(const std::function<bool()>& done)
{
    return serveUntil(done, std::chrono::seconds(10));
}

TEST(LongCommand, IsRefusedAndNothingIsSent)
{
    mirabo::test::TempDir dir;
    const std::string transcript = dir.file("dialogue.txt");
    mirabo::test::Simulator sim({"--transcript", transcript});
    Channels channels;
    const NCCHANNEL channel = channels.make(sim.port(), "itumml.trg");
    ASSERT_EQ(MML_IMaster_OpenChannel(channel, 0, nullptr), 1) << MML_IMaster_GetLastError(channel);
    MMLSOURCE source{sizeof(MMLSOURCE), "long", 1, nullptr, 0, sourceProc, nullptr, nullptr};
    ASSERT_EQ(MML_ISource_Init(channel, &source), 1);
    // Commands are sent only after the source has seen MMLEV_CONNECTED.
    ASSERT_TRUE(waitFor([] {
        return std::find(sourceEvents.begin(), sourceEvents.end(), uint32_t(MMLEV_CONNECTED))
            != sourceEvents.end();
    }));

    struct Row {
        const char* what;
        std::string command;
        bool sent;
    };
    // The 18 characters of parameters plus the tab count as 20 columns. So the B row is 20 + 238 +
    // 1 = 259 and the C row 260, which puts the limit between them; the A row is 18 + 281 + 1 =
    // 300 with no tab.
    const std::string parameters = "DISPSUB:DN=1,NOTE=";
    const Row rows[] = {
        {"300 characters", parameters + std::string(300 - parameters.size() - 1, 'A') + ";", false},
        {"259 characters after tab expansion", parameters + "\t" + std::string(259 - 20 - 1, 'B') + ";",
            true},
        {"260 characters after tab expansion", parameters + "\t" + std::string(260 - 20 - 1, 'C') + ";",
            false},
    };
    for (const Row& row : rows) {
        const int32_t sent = MML_ISource_SendCommand(channel, row.command.c_str(), nullptr, nullptr);
        EXPECT_EQ(sent, row.sent ? 1 : 0) << row.what;
        if (!row.sent) {
            // A refused command fails the call at once with MMLERR_BAD_COMMAND, so there is no
            // prompt to wait for.
            EXPECT_EQ(MML_IMaster_GetLastError(channel), uint32_t(MMLERR_BAD_COMMAND)) << row.what;
            continue;
        }
        // Clearing first means the PROMPT found belongs to this command, not to an earlier event.
        sourceEvents.clear();
        EXPECT_TRUE(waitFor([] {
            return std::find(sourceEvents.begin(), sourceEvents.end(), uint32_t(MMLEV_PROMPT))
                != sourceEvents.end();
        })) << row.what;
    }
    MML_ISource_Done(channel);
    MML_IMaster_CloseChannel(channel);
    sim.process().terminate();

    // The exchange heard the command that fit, and none of the others.
    const std::string dialogue = mirabo::test::readFile(transcript);
    // A run of 20 letters can only come from a command's body, so each search shows whether that
    // row reached the exchange.
    EXPECT_NE(dialogue.find(std::string(20, 'B')), std::string::npos) << dialogue;
    EXPECT_EQ(dialogue.find(std::string(20, 'A')), std::string::npos) << dialogue;
    EXPECT_EQ(dialogue.find(std::string(20, 'C')), std::string::npos) << dialogue;
}

TEST(LongCommand, ATransmissionPausesAtTheLineTabsMakeTooLong)
{
    mirabo::test::TempDir dir;
    const std::string transcript = dir.file("dialogue.txt");
    mirabo::test::Simulator sim({"--transcript", transcript});
    Channels channels;
    const NCCHANNEL channel = channels.make(sim.port(), "itumml.trg");
    ASSERT_EQ(MML_IMaster_OpenChannel(channel, 0, nullptr), 1) << MML_IMaster_GetLastError(channel);
    ASSERT_EQ(MML_IMaster_VerifyConnection(channel, nullptr, nullptr, 10000), 1);
    // 202 bytes as read, 260 once its 20 tabs reach their columns.
    const std::string tooLong = "DISPSUB:DN=1,NOTE=" + std::string(20, '\t') + std::string(163, 'C') + ";";
    // Staying under MML_TEXT_SIZE lets the raw line fit the source's buffer, so only its expanded
    // length can get it refused.
    ASSERT_LT(tooLong.size(), std::size_t(MML_TEXT_SIZE));
    feedLines = {"DISPTIME;", tooLong, "DISPSUB:DN=2;"};
    MMLSOURCE source{sizeof(MMLSOURCE), "feed", 1, nullptr, 0, feedProc, nullptr, nullptr};
    ASSERT_EQ(MML_ISource_Init(channel, &source), 1);
    MMLTRAFFIC traffic{sizeof(MMLTRAFFIC), {}};
    MML_ISource_GetTrafficSettings(channel, &traffic);
    // Auto release is switched off before the transmission starts; the test resumes the pause
    // itself below.
    traffic.settings[MMLTS_AUTO_RELEASE] = 0;
    MML_ISource_SetTrafficSettings(channel, &traffic);
    ASSERT_EQ(MML_ISource_Start(channel), 1);
    ASSERT_TRUE(waitFor([] { return !pauses.empty(); }));
    EXPECT_NE(pauses.front().find("line 2"), std::string::npos) << pauses.front();
    EXPECT_EQ(MML_IMaster_GetLastError(channel), uint32_t(MMLERR_BAD_COMMAND));

    // Going on skips the refused command.
    ASSERT_EQ(MML_ISource_Resume(channel, 1), 1);
    ASSERT_TRUE(waitFor([] {
        return std::find(sourceEvents.begin(), sourceEvents.end(), uint32_t(MMLEV_ELEMENT_ENDED))
            != sourceEvents.end();
    }));
    MML_ISource_Done(channel);
    MML_IMaster_CloseChannel(channel);
    sim.process().terminate();
    const std::string dialogue = mirabo::test::readFile(transcript);
    EXPECT_NE(dialogue.find("DISPTIME;"), std::string::npos) << dialogue;
    EXPECT_NE(dialogue.find("DISPSUB:DN=2;"), std::string::npos) << dialogue;
    // No run of C's in the transcript shows that resuming skipped the refused command rather than
    // sending it.
    EXPECT_EQ(dialogue.find(std::string(20, 'C')), std::string::npos) << dialogue;
}

}  // namespace
}  // namespace mirabo::mml::test
