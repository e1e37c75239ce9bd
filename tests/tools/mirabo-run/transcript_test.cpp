// A run recorded with mirabo-run --transcript against mml-sim answering the
// fixtures' table, then run again against mml-sim --replay of that recording
// alone: the rerun must see the same exchange.

#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/channel_file.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

using mirabo::test::binary;
using mirabo::test::Process;
using mirabo::test::Simulator;

const std::string fixtures = MIRABO_TEST_DATA_DIR "/fixtures";

// The outcome of one mirabo-run: its exit status, its whole output, and the filtered lines that a
// live run and its replay must share.
struct Session {
    int status = -1;
    std::string output;
    std::vector<std::string> lines;  // without the line naming the channel file or sanitizer notes
};

class TranscriptRoundTrip : public ::testing::Test {
protected:
    std::string channelFile(const std::string& name, const Simulator& sim)
    {
        return mirabo::test::writeLoopbackChannelFile(dir_.file(name), sim.port());
    }

    // Options in extra go before the sequence name, which stays the last argument; standard input
    // is closed at once, so nothing can be read from it, and the output is read for up to 60 s
    // before waiting for the exit.
    Session run(
        const std::string& channel, const std::string& sequence, const std::vector<std::string>& extra = {})
    {
        std::vector<std::string> argv{
            binary("mirabo-run"), "--seqdir", fixtures + "/seqs", "--channel", channel};
        argv.insert(argv.end(), extra.begin(), extra.end());
        argv.push_back(sequence);
        Process tool(argv, true);
        tool.closeInput();
        Session r;
        r.output = tool.readAll(std::chrono::seconds(60));
        r.status = tool.wait();
        std::istringstream in(r.output);
        for (std::string line; std::getline(in, line);)
            // A sanitizer's notes ("==PID==...") differ from run to run.
            if (!line.starts_with("channel open: ") && !line.starts_with("=="))
                r.lines.push_back(line);
        return r;
    }

    mirabo::test::TempDir dir_;
};

TEST_F(TranscriptRoundTrip, AReplayedRunSendsTheSameCommandsAndEndsTheSame)
{
    struct Case {
        const char* sequence;
        int status;
        std::size_t commands;
    };
    // MAIN.SEQ walks to its end with status 0 after five commands; BLOCKED.SEQ takes the NOT OK
    // exit with status 1 after one.
    const Case cases[] = {{"MAIN.SEQ", 0, 5}, {"BLOCKED.SEQ", 1, 1}};
    for (const Case& c : cases) {
        const std::string transcript = dir_.file(std::string(c.sequence) + ".txt");
        Session live;
        {
            // The live exchange exists only inside this block, so it is gone before the replaying
            // one starts, and the rerun can get answers only from the recording.
            Simulator sim({"--table", fixtures + "/exchange.tbl"});
            live = run(channelFile(std::string(c.sequence) + ".live.chn", sim), c.sequence,
                {"--transcript", transcript});
        }
        ASSERT_EQ(live.status, c.status) << live.output;
        std::size_t sent = 0;
        for (const std::string& line : live.lines)
            sent += line.starts_with("send: ");
        EXPECT_EQ(sent, c.commands) << live.output;

        // This exchange knows no command but from the recording.
        Simulator replay({"--replay", transcript});
        const Session again = run(channelFile(std::string(c.sequence) + ".replay.chn", replay), c.sequence);
        EXPECT_EQ(again.status, live.status) << again.output;
        // The channel-open lines name different channel files in the two runs and are already
        // dropped, so every other line, the summary included, must match.
        EXPECT_EQ(again.lines, live.lines) << c.sequence;
        // That text marks an answer the replay could not find in the recording, as the next test
        // shows.
        EXPECT_EQ(again.output.find("NOT IN TRANSCRIPT"), std::string::npos) << again.output;
    }
}

TEST_F(TranscriptRoundTrip, ACommandNeverRecordedGetsTheErrorAnswer)
{
    const std::string transcript = dir_.file("main.txt");
    {
        Simulator sim({"--table", fixtures + "/exchange.tbl"});
        ASSERT_EQ(run(channelFile("live.chn", sim), "MAIN.SEQ", {"--transcript", transcript}).status, 0);
    }
    // The main sequence never asked for subscriber 2002.
    Simulator replay({"--replay", transcript});
    // BLOCKED.SEQ sends DISPSUB:DN=2002;, which the recorded MAIN.SEQ run never sent.
    const Session r = run(channelFile("replay.chn", replay), "BLOCKED.SEQ");
    EXPECT_EQ(r.status, 1) << r.output;
    const std::vector<std::string> answer{
        "send: DISPSUB:DN=2002;", "  | NOT ACCEPTED", "  | FAULT CODE 12", "  | NOT IN TRANSCRIPT"};
    std::vector<std::string> seen;
    for (const std::string& line : r.lines)
        if (line.starts_with("send: ") || (line.starts_with("  | ") && line != "  | "))
            seen.push_back(line);
    EXPECT_EQ(seen, answer) << r.output;
    ASSERT_FALSE(r.lines.empty());
    EXPECT_EQ(r.lines.back(), "summary: 4 objects run, 1 commands sent, result NOT OK") << r.output;
}

TEST_F(TranscriptRoundTrip, ATranscriptThatCannotBeWrittenStopsTheRunBeforeAnythingIsSent)
{
    // The channel file is empty, yet the expected error names the transcript, so the transcript
    // path is checked before the channel is used.
    mirabo::test::writeFile(dir_.file("x.chn"), "");
    const Session r = run(dir_.file("x.chn"), "MAIN.SEQ", {"--transcript", dir_.file("nodir/t.txt")});
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("nodir/t.txt: cannot write the transcript: "), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("send: "), std::string::npos) << r.output;
}

}  // namespace
