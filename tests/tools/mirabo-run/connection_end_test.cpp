// mirabo-run when the exchange ends the connection in the middle of a run:
// it hangs up after a command, releases the session, drops the line part-way
// through the demo, or dies while an answer is outstanding. Every one ends
// the run at once with the channel's error.

#include <gtest/gtest.h>

#include <csignal>

#include "tests/support/channel_file.h"
#include "tests/support/process.h"
#include "tests/support/sequence_copy.h"
#include "tests/support/temp_dir.h"

namespace {

using mirabo::test::binary;
using mirabo::test::Process;
using mirabo::test::Simulator;
using mirabo::test::writeLoopbackChannelFile;

const std::string fixtures = MIRABO_TEST_DATA_DIR "/fixtures";

// The fixtures' sequences with `command` sent first instead of DISPTIME;.
std::string sequencesSending(const mirabo::test::TempDir& dir, const std::string& command)
{
    return mirabo::test::copySequencesReplacing(
        fixtures + "/seqs", dir.file("seqs"), "MAIN.SEQ", "DISPTIME;", command);
}

struct Ended {
    int status = -1;
    std::string output;
    std::string transcript;
};

// Runs mirabo-run with a transcript; `duringRun` is called once the first
// command was sent.
Ended runUntilEnd(const mirabo::test::TempDir& dir, const std::vector<std::string>& args,
    const std::function<void()>& duringRun = {})
{
    const std::string transcript = dir.file("run.transcript");
    std::vector<std::string> argv{binary("mirabo-run"), "--transcript", transcript};
    argv.insert(argv.end(), args.begin(), args.end());
    Process tool(argv, true);
    tool.closeInput();
    Ended ended;
    if (duringRun) {
        while (const std::optional<std::string> line = tool.readLine(std::chrono::seconds(20))) {
            ended.output += *line + "\n";
            if (line->starts_with("send: ")) {
                duringRun();
                break;
            }
        }
    }
    // A few seconds at most: the wait for the printout ends with the port.
    ended.output += tool.readAll(std::chrono::seconds(10));
    ended.status = tool.wait(std::chrono::seconds(5));
    ended.transcript = mirabo::test::readFile(transcript);
    return ended;
}

void expectChannelError(const Ended& ended, const std::string& reason, bool hungUp)
{
    EXPECT_EQ(ended.status, 2) << ended.output;
    EXPECT_NE(ended.output.find("mirabo-run: channel: " + reason), std::string::npos) << ended.output;
    EXPECT_NE(ended.output.find("result ERROR"), std::string::npos) << ended.output;
    if (hungUp) {
        // The exchange closed the connection, not the client.
        EXPECT_NE(ended.transcript.find(" close exchange"), std::string::npos) << ended.transcript;
        EXPECT_EQ(ended.transcript.find(" close client"), std::string::npos) << ended.transcript;
    }
}

TEST(MiraboRunConnectionEnd, TheExchangeEndingTheSessionEndsTheRunWithTheChannelError)
{
    struct Case {
        const char* command;
        const char* reason;
        bool hungUp;
    };
    // The built-in table hangs up on EXIT and releases on END.
    const Case cases[] = {
        {"EXIT;", "the exchange closed the connection (command EXIT;)", true},
        {"END;", "the exchange released the connection (command END;)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        mirabo::test::TempDir dir;
        Simulator sim;
        const std::string channel = writeLoopbackChannelFile(dir.file("sim.chn"), sim.port());
        const Ended ended = runUntilEnd(
            dir, {"--seqdir", sequencesSending(dir, c.command), "--channel", channel, "MAIN.SEQ"});
        expectChannelError(ended, c.reason, c.hungUp);
        // The called sequence is never reached.
        EXPECT_EQ(ended.output.find("send: DISPALM;"), std::string::npos) << ended.output;
    }
}

TEST(MiraboRunConnectionEnd, ALineDroppedPartWayThroughTheDemoEndsTheRun)
{
    mirabo::test::TempDir dir;
    Simulator sim({"--table", MIRABO_EXAMPLES_DIR "/demo.tbl", "--drop-after", "300"});
    const std::string channel = writeLoopbackChannelFile(dir.file("demo.chn"), sim.port());
    const Ended ended
        = runUntilEnd(dir, {"--seqdir", MIRABO_EXAMPLES_DIR "/demo", "--channel", channel, "MAIN.SEQ"});
    expectChannelError(ended, "the exchange closed the connection", true);
}

TEST(MiraboRunConnectionEnd, AnExchangeThatDiesDuringAnAnswerEndsTheRun)
{
    mirabo::test::TempDir dir;
    // The held table answers nothing until SIGUSR1: the answer is surely
    // outstanding when the exchange dies.
    Simulator sim({"--table", fixtures + "/held.tbl"});
    const std::string channel = writeLoopbackChannelFile(dir.file("held.chn"), sim.port());
    const Ended ended = runUntilEnd(dir, {"--seqdir", fixtures + "/seqs", "--channel", channel, "MAIN.SEQ"},
        [&] { ::kill(sim.process().pid(), SIGKILL); });
    expectChannelError(ended, "the exchange closed the connection (command DISPTIME;)", true);
}

}  // namespace
