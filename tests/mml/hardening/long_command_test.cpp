// A command longer than the wire allows, against mml-sim: refused with its
// own error before anything is sent, so the exchange never runs a command
// cut short of its ";".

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

std::vector<uint32_t> sourceEvents;

int32_t sourceProc(uint32_t event, MMLMSG*)
{
    sourceEvents.push_back(event);
    return 0;
}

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
    ASSERT_TRUE(waitFor([] {
        return std::find(sourceEvents.begin(), sourceEvents.end(), uint32_t(MMLEV_CONNECTED))
            != sourceEvents.end();
    }));

    struct Row {
        const char* what;
        std::string command;
        bool sent;
    };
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
            EXPECT_EQ(MML_IMaster_GetLastError(channel), uint32_t(MMLERR_BAD_COMMAND)) << row.what;
            continue;
        }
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
    EXPECT_NE(dialogue.find(std::string(20, 'B')), std::string::npos) << dialogue;
    EXPECT_EQ(dialogue.find(std::string(20, 'A')), std::string::npos) << dialogue;
    EXPECT_EQ(dialogue.find(std::string(20, 'C')), std::string::npos) << dialogue;
}

}  // namespace
}  // namespace mirabo::mml::test
