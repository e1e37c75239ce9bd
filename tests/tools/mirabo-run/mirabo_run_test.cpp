// mirabo-run as a program against mml-sim, through a channel file: on the
// sequences of fixtures/ (a copy of the demo), and on the demo of examples/
// itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sstream>
#include <sys/stat.h>

#include "tests/support/channel_file.h"
#include "tests/support/loopback.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/terminal.h"

namespace {

using mirabo::test::binary;
using mirabo::test::Process;
using mirabo::test::Simulator;
using mirabo::test::writeLoopbackChannelFile;

const std::string fixtures = MIRABO_TEST_DATA_DIR "/fixtures";
const std::string seqDir = fixtures + "/seqs";

struct Outcome {
    int status = -1;
    std::string output;
    std::vector<std::string> lines;

    bool has(const std::string& line) const
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    std::vector<std::string> starting(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const std::string& line : lines)
            if (line.starts_with(prefix))
                out.push_back(line);
        return out;
    }
};

class MiraboRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim_ = std::make_unique<Simulator>(std::vector<std::string>{"--table", fixtures + "/exchange.tbl"});
        ASSERT_NE(sim_->port(), 0);
        channelFile_ = writeLoopbackChannelFile(dir_.file("sim.chn"), sim_->port());
    }

    Outcome run(const std::vector<std::string>& args)
    {
        std::vector<std::string> argv{binary("mirabo-run")};
        argv.insert(argv.end(), args.begin(), args.end());
        Process tool(argv, true);
        tool.closeInput();
        Outcome result;
        result.output = tool.readAll(std::chrono::seconds(60));
        result.status = tool.wait();
        std::istringstream in(result.output);
        for (std::string line; std::getline(in, line);)
            result.lines.push_back(line);
        return result;
    }

    mirabo::test::TempDir dir_;
    std::unique_ptr<Simulator> sim_;
    std::string channelFile_;
};

// The demo as scripts/run.sh runs it.
TEST_F(MiraboRun, TheDemoRunsToItsEndWithEveryCommandAnswered)
{
    Simulator demo({"--table", MIRABO_EXAMPLES_DIR "/demo.tbl"});
    const std::string channel = writeLoopbackChannelFile(dir_.file("demo.chn"), demo.port());
    const Outcome r = run({"--seqdir", MIRABO_EXAMPLES_DIR "/demo", "--channel", channel, "MAIN.SEQ"});
    ASSERT_EQ(r.status, 0) << r.output;
    // The main sequence's commands and the called sequence's, in walking
    // order.
    const std::vector<std::string> sent{
        "send: DISPTIME;", "send: DISPSUB:DN=2001;", "send: DISPALM;", "send: DISPALM;"};
    EXPECT_EQ(r.starting("send: "), sent) << r.output;
    EXPECT_TRUE(r.has("  | 2001        ACTIVE     ORDINARY   0-0-1-1")) << r.output;
    EXPECT_TRUE(r.has("  | 1234  MAJOR   POWER SUPPLY    RACK 1")) << r.output;
    // The analysis read the category as parameter 3; the last object's
    // script kept it in list 1.
    const std::vector<std::string> messages = r.starting("message: ");
    ASSERT_EQ(messages.size(), 2u) << r.output;
    EXPECT_NE(messages[0].find("category of 2001: ORDINARY"), std::string::npos) << r.output;
    EXPECT_NE(messages[1].find("list 1, row 0: category ORDINARY"), std::string::npos) << r.output;
    // Seven objects of the main sequence and three of the called one.
    EXPECT_EQ(r.starting("object ").size(), 10u) << r.output;
    ASSERT_FALSE(r.lines.empty());
    EXPECT_EQ(r.lines.back(), "summary: 10 objects run, 4 commands sent, result OK") << r.output;
    // Not on a terminal: plain lines, no status line.
    EXPECT_EQ(r.output.find('\033'), std::string::npos) << r.output;
}

// On a terminal the same lines scroll above a status line that counts the
// objects and commands; it is gone before the summary.
TEST_F(MiraboRun, OnATerminalAStatusLineShowsHowFarTheRunIs)
{
    setenv("TERM", "xterm", 1);
    mirabo::test::Terminal tool(
        {binary("mirabo-run"), "--seqdir", seqDir, "--channel", channelFile_, "MAIN.SEQ"});
    ASSERT_TRUE(tool.started());
    ASSERT_EQ(tool.finish(), 0) << tool.tail();
    const std::string& out = tool.output;
    EXPECT_NE(out.find("\033[7m[00:0"), std::string::npos) << tool.tail();
    EXPECT_NE(out.find(" 5 commands | object "), std::string::npos) << tool.tail();
    // Each line starts by clearing the status line it replaces.
    EXPECT_NE(out.find("\r\033[Ksend: DISPALM;\r\n"), std::string::npos) << tool.tail();
    EXPECT_TRUE(out.ends_with("\r\033[Ksummary: 10 objects run, 5 commands sent, result OK\r\n"))
        << tool.tail();
}

TEST_F(MiraboRun, AnAnalysisTakingTheNotOkExitEndsWithStatusOne)
{
    const Outcome r = run({"--seqdir", seqDir, "--channel", channelFile_, "BLOCKED.SEQ"});
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_EQ(r.starting("send: "), std::vector<std::string>{"send: DISPSUB:DN=2002;"}) << r.output;
    ASSERT_FALSE(r.lines.empty());
    EXPECT_TRUE(r.lines.back().ends_with("result NOT OK")) << r.output;
}

// Ctrl+C while the first command is outstanding: the exchange holds its
// answer until mirabo-run has taken the interrupt, so the run always stops
// at the object after that command.
TEST_F(MiraboRun, AnInterruptStopsTheRunAtTheNextObject)
{
    Simulator held({"--table", fixtures + "/held.tbl"});
    const std::string channel = writeLoopbackChannelFile(dir_.file("held.chn"), held.port());
    Process tool({binary("mirabo-run"), "--seqdir", seqDir, "--channel", channel, "MAIN.SEQ"}, true);
    std::string seen;
    const auto readTo = [&](const std::string& start) {
        while (std::optional<std::string> line = tool.readLine(std::chrono::seconds(30))) {
            seen += *line + "\n";
            if (line->starts_with(start))
                return true;
        }
        return false;
    };
    ASSERT_TRUE(readTo("send: DISPTIME;")) << seen;
    ::kill(tool.pid(), SIGINT);
    ASSERT_TRUE(readTo("interrupted: stopping at the next object")) << seen;
    ::kill(held.process().pid(), SIGUSR1);
    const std::string rest = tool.readAll(std::chrono::seconds(30));
    EXPECT_EQ(tool.wait(std::chrono::seconds(30)), 1) << seen << rest;
    EXPECT_NE(rest.find("result STOPPED"), std::string::npos) << rest;
    // The called sequence is never reached, nor any command after the first.
    EXPECT_EQ(rest.find("send: DISPALM;"), std::string::npos) << rest;
    EXPECT_EQ(rest.find("send: "), std::string::npos) << rest;
}

TEST_F(MiraboRun, AsIfStartedFromTheBrowserMessagesBecomeTheResponsePage)
{
    // RESPONSE.SEQ stops after its script's two messages: the last message
    // is the page the browser gets, and no box is shown.
    const std::string page = dir_.file("response.html");
    const Outcome r
        = run({"--seqdir", seqDir, "--channel", channelFile_, "--http-response", page, "RESPONSE.SEQ"});
    EXPECT_TRUE(r.starting("message: ").empty()) << r.output;
    EXPECT_EQ(r.starting("http response: ").size(), 1u) << r.output;
    const std::string response = mirabo::test::readFile(page);
    EXPECT_TRUE(response.starts_with("    <html>\r\n")) << response;
    EXPECT_NE(response.find("\r\n          <B>list 1, row 0: category ORDINARY</B>\r\n"), std::string::npos)
        << response;
    EXPECT_EQ(response.find("category of 2001"), std::string::npos) << response;
    EXPECT_TRUE(response.ends_with("\t</html>\r\n")) << response;
}

// The browser's response file is checked as the transcript is: before the
// channel opens, so nothing reaches the exchange for a run whose answer
// could not be written.
TEST_F(MiraboRun, AResponseFileThatCannotBeWrittenStopsTheRunBeforeAnythingIsSent)
{
    const Outcome r = run({"--seqdir", seqDir, "--channel", channelFile_, "--http-response",
        dir_.file("nodir/r.html"), "RESPONSE.SEQ"});
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("mirabo-run: " + dir_.file("nodir/r.html") + ": cannot write the response: "),
        std::string::npos)
        << r.output;
    EXPECT_TRUE(r.starting("send: ").empty()) << r.output;
    EXPECT_TRUE(r.starting("channel open: ").empty()) << r.output;
}

TEST_F(MiraboRun, MissingFilesAndBadLinesAreErrors)
{
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--seqdir", seqDir, "--channel", channelFile_, "NONE.SEQ"}, "NONE.SEQ: no such sequence"},
        {{"--seqdir", dir_.file("nodir"), "--channel", channelFile_, "MAIN.SEQ"},
            "no such sequence directory"},
        {{"--seqdir", seqDir, "--channel", dir_.file("none.chn"), "MAIN.SEQ"},
            "none.chn: no such channel file"},
        {{"--seqdir", seqDir, "--channel", channelFile_, "--answers", dir_.file("none.txt"), "MAIN.SEQ"},
            "cannot read the answers"},
        {{"--seqdir", seqDir, "MAIN.SEQ"}, "--channel is required"},
        {{"--seqdir", seqDir, "--bogus", "MAIN.SEQ"}, "unknown option --bogus"},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_NE(r.output.find(std::string("mirabo-run: ")), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        EXPECT_TRUE(r.starting("send: ").empty()) << r.output;
    }
}

TEST(MiraboRunChannel, AChannelThatCannotOpenIsAnError)
{
    mirabo::test::TempDir dir;
    const std::string file = writeLoopbackChannelFile(dir.file("gone.chn"), mirabo::test::freePort());
    Process tool({binary("mirabo-run"), "--seqdir", seqDir, "--channel", file, "MAIN.SEQ"}, true);
    const std::string output = tool.readAll(std::chrono::seconds(60));
    EXPECT_EQ(tool.wait(std::chrono::seconds(60)), 2) << output;
    EXPECT_NE(output.find("the channel did not open: DLL Communication not succeeded."), std::string::npos)
        << output;
}

// Whatever keeps the channel from opening, the system's own message comes
// first and the reason the layer beneath gave follows it.
TEST(MiraboRunChannel, AChannelThatCannotOpenSaysWhy)
{
    mirabo::test::TempDir dir;
    Simulator sim;
    // The exchange asks for a log-on; the channel's automated log-on gives a
    // wrong password.
    mirabo::test::writeFile(dir.file("account"), "opr:s3cret\n");
    chmod(dir.file("account").c_str(), 0600);
    const std::string wrong = mirabo::test::configFile("wrong");
    mirabo::test::writeFile(wrong, "guess\n");
    chmod(wrong.c_str(), 0600);
    Simulator asking({"--login-file", dir.file("account")});
    const auto chn = [&](const std::string& name, std::vector<std::string> args) {
        std::vector<std::string> argv{binary("mirabo-chn"), "new", dir.file(name), "--name", name, "--id",
            name + ";;127.0.0.1;" + std::to_string(sim.port())};
        argv.insert(argv.end(), args.begin(), args.end());
        EXPECT_EQ(mirabo::test::run(argv).status, 0) << name;
        return dir.file(name);
    };
    const std::string wrongLogon = writeLoopbackChannelFile(dir.file("logon.chn"), asking.port());
    ASSERT_EQ(
        mirabo::test::run({binary("mirabo-chn"), "set", wrongLogon, "TRELANPROP_AUTO_LOGIN=on",
                              "LOGINPROP_SETTINGS=login.user=\"opr\",login.password-file=\"" + wrong + "\""})
            .status,
        0);
    mirabo::test::writeFile(dir.file("text.chn"), "not a channel file\n");
    const std::string held = writeLoopbackChannelFile(dir.file("held.chn"), sim.port());
    // Another program holds this one while the run tries it.
    Process holder({binary("mml-send"), "--channel", held, "--linger", "60", "DISPTIME;"});
    while (const std::optional<std::string> line = holder.readLine())
        if (line->starts_with("<<< "))
            break;

    const struct {
        std::string file;
        std::string reason;
    } cases[] = {
        {writeLoopbackChannelFile(dir.file("refused.chn"), mirabo::test::freePort()),
            "Cannot connect to 127.0.0.1:"},
        {chn("nodriver.chn", {"--protocol", "nosuch.prt:0", "--target", "itumml.trg:0"}),
            "The communication protocol driver could not be loaded."},
        {chn("noprotocol.chn", {"--target", "itumml.trg:0"}), "No communication protocol has been selected."},
        {chn("notarget.chn", {"--protocol", "telnet.prt:0"}), "the channel names no target driver"},
        {dir.file("text.chn"), dir.file("text.chn") + " cannot be read as a channel file"},
        {held, "The Channel ID string input parameter is invalid: another program holds the channel"},
        {wrongLogon, "the exchange showed no prompt; its last line: LOGIN INCORRECT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Process tool({binary("mirabo-run"), "--seqdir", seqDir, "--channel", c.file, "MAIN.SEQ"}, true);
        const std::string output = tool.readAll(std::chrono::seconds(90));
        EXPECT_EQ(tool.wait(), 2) << output;
        EXPECT_NE(output.find(
                      std::string("the channel did not open: DLL Communication not succeeded. (") + c.reason),
            std::string::npos)
            << output;
    }
}

}  // namespace

// --simulate without a channel walks the demo, its called sequence too, and
// shows each command it would send; the files of the library stay as they
// were.
TEST_F(MiraboRun, SimulatingTheDemoWalksEveryObjectAndSendsNothing)
{
    const std::string demo = MIRABO_EXAMPLES_DIR "/demo";
    const std::vector<std::string> files{"MAIN.SEQ", "SUB.SEQ", "BLOCKED.SEQ"};
    std::vector<std::string> before;
    for (const std::string& file : files)
        before.push_back(mirabo::test::readFile(demo + "/" + file));
    const Outcome r = run({"--seqdir", demo, "--simulate", "MAIN.SEQ"});
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.starting("error: ").empty()) << r.output;
    // The commands of a real run, in the same order.
    const std::vector<std::string> simulated{"send: DISPTIME; (simulated)",
        "send: DISPSUB:DN=2001; (simulated)", "send: DISPALM; (simulated)", "send: DISPALM; (simulated)"};
    EXPECT_EQ(r.starting("send: "), simulated) << r.output;
    // Every object of both sequences, the stop object included.
    const std::vector<std::string> objects{"object 0 [0]", "object 1 [1] exchange time",
        "object 2 [2] subscriber 2001", "object 3 [3] is it active?", "object 4 [4] alarms", "object 0 [0]",
        "object 1 [1]", "object 2 [2]", "object 5 [5] category into list 1", "object 6 [6]"};
    EXPECT_EQ(r.starting("object "), objects) << r.output;
    ASSERT_FALSE(r.lines.empty());
    EXPECT_EQ(r.lines.back(), "summary: 10 objects run, 0 commands sent, result OK") << r.output;
    for (size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(mirabo::test::readFile(demo + "/" + files[i]), before[i]) << files[i];
}

// Whatever keeps the runner from walking, or ends its walk with an error,
// is the run's error.
TEST_F(MiraboRun, TheRunnersRefusalsEndTheRunWithAnError)
{
    struct Case {
        const char* sequence;
        const char* error;
    };
    const Case cases[] = {
        {"EMPTY.SEQ", "error: No Sequence loaded"},
        {"CALLNONE.SEQ", "error: NONE.SEQ: there is no such sequence in the sequence directory"},
        {"SELF.SEQ", "error: Sequences are nested more than 1000 calls deep"},
        {"TONOWHERE.SEQ", "error: Object 1 is connected to object 99, which does not exist"},
    };
    for (const Case& c : cases) {
        for (const bool simulate : {false, true}) {
            std::vector<std::string> args{"--seqdir", seqDir, "--channel", channelFile_, c.sequence};
            if (simulate)
                args = {"--seqdir", seqDir, "--simulate", c.sequence};
            const Outcome r = run(args);
            const std::string what = std::string(c.sequence) + (simulate ? " simulated\n" : "\n") + r.output;
            EXPECT_EQ(r.status, 2) << what;
            const std::vector<std::string> errors = r.starting("error: ");
            ASSERT_EQ(errors.size(), 1u) << what;
            EXPECT_TRUE(errors[0].starts_with(c.error)) << what;
            ASSERT_FALSE(r.lines.empty()) << what;
            EXPECT_TRUE(r.lines.back().ends_with("result ERROR")) << what;
        }
    }
}
