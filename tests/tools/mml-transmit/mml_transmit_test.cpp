// mml-transmit against mml-sim: real processes over loopback, a channel file
// made with mirabo-chn naming telnet.prt and itumml.trg.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>

#include "tests/support/channel_file.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/terminal.h"

namespace {

using mirabo::test::binary;
using mirabo::test::Process;
using mirabo::test::Simulator;
using mirabo::test::Terminal;

// One error answer (BAD), one busy answer (MODSUB, the first time only), a
// command that is always busy (LOCK).
constexpr const char* kTable = R"(command DISPSUB:*
  header
  start
  line SUBSCRIBER DATA
  executed
  end
command MODSUB:*
  busy-first 1
  executed
command BAD:*
  error 12 BAD PARAMETER
command LOCK:*
  busy
)";

struct Summary {
    int sent = -1, total = -1, skipped = -1, errors = -1, busy = -1;
};

Summary summaryOf(const std::string& output)
{
    static const std::regex line(
        R"(sent (\d+) of (\d+) commands, skipped (\d+) lines, (\d+) errors, (\d+) busy answers)");
    std::smatch m;
    Summary s;
    if (std::regex_search(output, m, line))
        s = {std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5])};
    return s;
}

class MmlTransmit : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mirabo::test::writeFile(dir_.file("sim.tbl"), kTable));
        sim_ = std::make_unique<Simulator>(std::vector<std::string>{"--table", dir_.file("sim.tbl")});
        channelFile_ = mirabo::test::writeLoopbackChannelFile(dir_.file("sim.chn"), sim_->port());
        // 500 lines: the error on line 200, the busy command on line 300, a
        // comment every 50 lines and one command over two lines.
        std::string text;
        for (int i = 1; i <= 500; ++i) {
            if (i == 200)
                text += "BAD:X=1;\r\n";
            else if (i == 300)
                text += "MODSUB:DN=3000;\r\n";
            else if (i % 50 == 0)
                text += "! comment " + std::to_string(i) + "\r\n";
            else if (i == 401)
                text += "DISPSUB:DN=401,\r\n";
            else
                text += "DISPSUB:DN=" + std::to_string(i) + ";\r\n";
        }
        commandFile_ = dir_.file("cmds.mml");
        ASSERT_TRUE(mirabo::test::writeFile(commandFile_, text));
    }

    std::pair<int, std::string> transmit(const std::vector<std::string>& args, const std::string& input = "")
    {
        std::vector<std::string> argv{
            binary("mml-transmit"), "--channel", channelFile_, "--busy-retry", "100"};
        argv.insert(argv.end(), args.begin(), args.end());
        argv.push_back(commandFile_);
        Process tool(argv, true);
        if (!input.empty())
            tool.write(input);
        tool.closeInput();
        std::string output = tool.readAll(std::chrono::seconds(60));
        return {tool.wait(), output};
    }

    mirabo::test::TempDir dir_;
    std::unique_ptr<Simulator> sim_;
    std::string channelFile_;
    std::string commandFile_;
};

TEST_F(MmlTransmit, RunsTheWholeFileThroughAnErrorAndABusyAnswer)
{
    const auto [status, output] = transmit({"--on-error=continue"});
    EXPECT_EQ(status, 1) << output;
    const Summary s = summaryOf(output);
    // 500 lines less 8 comments, two lines joined into one command.
    EXPECT_EQ(s.total, 491) << output;
    EXPECT_EQ(s.sent, 491) << output;
    EXPECT_EQ(s.errors, 1);
    EXPECT_EQ(s.busy, 1);
    EXPECT_EQ(s.skipped, 0);
    EXPECT_NE(output.find("Paused (error detected): BAD:X=1;"), std::string::npos);
    EXPECT_NE(output.find("DISPSUB:DN=401,DISPSUB:DN=402;"), std::string::npos);
    EXPECT_NE(output.find("BAD PARAMETER"), std::string::npos);
}

TEST_F(MmlTransmit, AnswersToThePause)
{
    // From line 190: 311 lines, 5 comments, one command over two lines: 305
    // commands, the eleventh the error.
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* input;
        int sent;
        int skipped;
        const char* sentAfter;  // the command after the error, if any
    } cases[] = {
        {"stop", {"--on-error=stop", "--from", "190"}, "", 11, 0, nullptr},
        {"skip two", {"--on-error=ask", "--from", "190"}, "s 2\n", 305 - 2, 2, "DISPSUB:DN=203;"},
        {"repeat then end", {"--on-error=ask", "--from", "190"}, "r\ne\n", 11, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [status, output] = transmit(c.args, c.input);
        EXPECT_EQ(status, 1) << output;
        const Summary s = summaryOf(output);
        EXPECT_EQ(s.sent, c.sent) << output;
        EXPECT_EQ(s.skipped, c.skipped) << output;
        const std::size_t error = output.find("BAD:X=1;");
        ASSERT_NE(error, std::string::npos) << output;
        if (c.sentAfter) {
            EXPECT_NE(output.find(std::string("/") + std::to_string(s.total) + " " + c.sentAfter, error),
                std::string::npos)
                << output;
        }
    }
}

// A command that is busy every time is retried 8 times, then it is an error
// answer like any other, which --on-error decides about.
TEST_F(MmlTransmit, ACommandThatStaysBusyIsAnErrorAfterItsRetries)
{
    commandFile_ = dir_.file("locked.mml");
    ASSERT_TRUE(mirabo::test::writeFile(commandFile_, "DISPSUB:DN=1;\r\nLOCK:X=1;\r\nDISPSUB:DN=2;\r\n"));
    const struct {
        const char* onError;
        int sent;
        const char* seen;  // what shows the choice was taken
    } cases[] = {
        {"--on-error=stop", 2, "(stopped at an error)"},
        {"--on-error=continue", 3, "3/3 DISPSUB:DN=2;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.onError);
        const auto [status, output] = transmit({c.onError});
        EXPECT_EQ(status, 1) << output;
        const Summary s = summaryOf(output);
        EXPECT_EQ(s.sent, c.sent) << output;
        EXPECT_EQ(s.errors, 1) << output;
        // The first answer and 8 retries.
        EXPECT_EQ(s.busy, 9) << output;
        EXPECT_NE(output.find("FUNCTION BUSY (8 retries): LOCK:X=1;"), std::string::npos) << output;
        EXPECT_NE(output.find(c.seen), std::string::npos) << output;
    }
}

// Single step asks before every command, the last one too, naming the
// command it is about to send, also when the answers come from a pipe.
TEST_F(MmlTransmit, SingleStepAsksBeforeEveryCommandFromAPipeToo)
{
    commandFile_ = dir_.file("three.mml");
    ASSERT_TRUE(
        mirabo::test::writeFile(commandFile_, "DISPSUB:DN=1;\r\nDISPSUB:DN=2,\r\n3;\r\nDISPSUB:DN=4;\r\n"));
    const std::vector<std::string> commands{"DISPSUB:DN=1;", "DISPSUB:DN=2,3;", "DISPSUB:DN=4;"};
    const struct {
        std::vector<std::string> args;
        const char* answers;
        std::size_t pauses;
        int sent;
    } cases[] = {
        {{"--single-step"}, "\n\n\n", 3, 3},
        {{"--single-step", "--on-error=ask"}, "\n\n\n", 3, 3},
        {{"--single-step", "--on-error=continue"}, "\ne\n", 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        const auto [status, output] = transmit(c.args, c.answers);
        EXPECT_EQ(status, 0) << output;
        EXPECT_EQ(summaryOf(output).sent, c.sent) << output;
        std::size_t from = 0;
        for (std::size_t i = 0; i < c.pauses; ++i) {
            // Each pause comes before its command is sent.
            const std::size_t pause = output.find("Paused (single step): " + commands[i] + "\n", from);
            ASSERT_NE(pause, std::string::npos) << i << "\n" << output;
            const std::size_t sent = output.find("/3 " + commands[i] + "\n", from);
            if (i < std::size_t(c.sent)) {
                EXPECT_LT(pause, sent) << output;
            } else {
                EXPECT_EQ(sent, std::string::npos) << output;
            }
            from = pause + 1;
        }
        EXPECT_EQ(output.find("Paused (single step)", from), std::string::npos) << output;
    }
}

// A file that is missing or cannot be sent whole is refused before anything
// is sent.
TEST_F(MmlTransmit, AFileThatCannotBeSentWholeIsRefused)
{
    const std::string unfinished = dir_.file("unfinished.mml");
    ASSERT_TRUE(mirabo::test::writeFile(unfinished, "DISPSUB:DN=1;\r\nDISPSUB:DN=2,\r\n3,\r\n"));
    const struct {
        std::string file;
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {unfinished, {}, unfinished + ":2: the command starting here is not finished"},
        {commandFile_, {"--from", "501"}, commandFile_ + ": --from 501 is past its last line (500)"},
        {dir_.file("none.mml"), {}, dir_.file("none.mml") + ": no such command file"},
    };
    for (const auto& c : cases) {
        commandFile_ = c.file;
        const auto [status, output] = transmit(c.args);
        EXPECT_EQ(status, 2) << output;
        EXPECT_NE(output.find("mml-transmit: " + c.message), std::string::npos) << output;
        // No summary: the transmission never started.
        EXPECT_EQ(summaryOf(output).sent, -1) << output;
    }
}

TEST_F(MmlTransmit, WrongUsage)
{
    for (const std::vector<std::string>& args :
        std::vector<std::vector<std::string>>{{"--on-error=maybe"}, {"--from", "0"}, {"--from", "x"}}) {
        Process tool(
            [&] {
                std::vector<std::string> argv{binary("mml-transmit"), "--channel", channelFile_};
                argv.insert(argv.end(), args.begin(), args.end());
                argv.push_back(commandFile_);
                return argv;
            }(),
            true);
        EXPECT_EQ(tool.wait(), 2) << args[0];
    }
}

TEST_F(MmlTransmit, OnATerminalItShowsProgressAndAsksAtTheError)
{
    Terminal tool({binary("mml-transmit"), "--channel", channelFile_, "--busy-retry", "100", commandFile_});
    ASSERT_TRUE(tool.started());
    const std::string question = "[r=repeat, c=continue, s N=skip N lines, e=end]";
    // Repeat once (the same error comes back), then go on.
    std::size_t at = tool.waitFor(question);
    ASSERT_NE(at, std::string::npos) << tool.tail();
    ASSERT_TRUE(tool.type("r\n"));
    at = tool.waitFor(question, at);
    ASSERT_NE(at, std::string::npos) << tool.tail();
    ASSERT_TRUE(tool.type("c\n"));
    EXPECT_EQ(tool.finish(), 1) << tool.tail();

    // The progress bar is redrawn in place with the count and the command.
    EXPECT_NE(tool.output.find("\r\033[K[#"), std::string::npos);
    // Three comments come before the error line, which is command 197.
    EXPECT_NE(tool.output.find("] 197/491 BAD:X=1;"), std::string::npos);
    EXPECT_NE(
        tool.output.find("[##############################] 491/491 DISPSUB:DN=499;"), std::string::npos);
    const std::size_t firstPause = tool.output.find("Paused (error detected): BAD:X=1;");
    ASSERT_NE(firstPause, std::string::npos) << tool.tail();
    EXPECT_NE(tool.output.find("Paused (error detected): BAD:X=1;", firstPause + 1), std::string::npos);
    const Summary s = summaryOf(tool.output);
    // The repeat is not a second command; its answer is a second error.
    EXPECT_EQ(s.total, 491) << tool.tail();
    EXPECT_EQ(s.sent, 491);
    EXPECT_EQ(s.errors, 2);
    EXPECT_EQ(s.busy, 1);
    EXPECT_EQ(s.skipped, 0);
}

}  // namespace
