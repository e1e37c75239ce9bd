// mml-send against mml-sim: real processes over loopback, a channel file made
// with mirabo-chn naming telnet.prt and itumml.trg.

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <sys/stat.h>

#include "tests/support/channel_file.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

using mirabo::test::binary;
using mirabo::test::Process;
using mirabo::test::Simulator;

struct Printout {
    std::string command;  // the ">>>" line before it, if any
    std::vector<std::string> lines;
    unsigned count = 0;  // from the summary line
    unsigned flags = 0;
    std::string names;
    std::string faultCode;
    std::string cut;        // why the printout is not whole, from the summary line
    bool released = false;  // the exchange ended the session with this answer
};

struct Outcome {
    int status = -1;
    std::vector<Printout> printouts;
    std::string output;
};

// Splits mml-send's output at its ">>>" and "<<<" lines.
std::vector<Printout> parse(const std::string& output)
{
    static const std::regex summary(
        R"(<<< (\d+) lines?; flags 0x([0-9A-F]+) \(([^)]*)\); fault code ([^;\s]+)(?:; cut: (.*))?)");
    static const std::regex released(R"(<<< (\d+) lines?; released by the exchange)");
    std::vector<Printout> printouts;
    std::istringstream in(output);
    std::string line, command;
    Printout current;
    while (std::getline(in, line)) {
        std::smatch m;
        if (line.starts_with(">>> ")) {
            command = line.substr(4);
        } else if (std::regex_match(line, m, summary)) {
            current.command = command;
            current.count = std::stoul(m[1]);
            current.flags = std::stoul(m[2], nullptr, 16);
            current.names = m[3];
            current.faultCode = m[4];
            current.cut = m[5];
            printouts.push_back(current);
            current = Printout();
        } else if (std::regex_match(line, m, released)) {
            current.command = command;
            current.count = std::stoul(m[1]);
            current.released = true;
            printouts.push_back(current);
            current = Printout();
        } else {
            current.lines.push_back(line);
        }
    }
    return printouts;
}

class MmlSend : public ::testing::Test {
protected:
    // A channel to a fresh mml-sim started with the options; driverSettings
    // goes into the generic driver's settings property.
    void startExchange(
        const std::vector<std::string>& simOptions = {}, const std::string& driverSettings = "")
    {
        sim_ = std::make_unique<Simulator>(simOptions);
        channelFile_ = mirabo::test::writeLoopbackChannelFile(
            dir_.file("sim.chn"), sim_->port(), "itumml.trg:0", driverSettings);
    }

    Outcome send(const std::vector<std::string>& args, const std::string& input = "")
    {
        std::vector<std::string> argv{binary("mml-send"), "--channel", channelFile_};
        argv.insert(argv.end(), args.begin(), args.end());
        Process tool(argv, true);
        if (!input.empty())
            tool.write(input);
        tool.closeInput();
        Outcome run;
        run.output = tool.readAll(std::chrono::seconds(30));
        run.status = tool.wait();
        run.printouts = parse(run.output);
        return run;
    }

    mirabo::test::TempDir dir_;
    std::unique_ptr<Simulator> sim_;
    std::string channelFile_;
};

struct CommandCase {
    const char* command;
    int status;            // of mml-send with this one command
    const char* contains;  // a line of the printout
    unsigned flagsSet;
    unsigned flagsClear;
    const char* faultCode;
};

TEST_F(MmlSend, PrintsEachAnswerWithItsCountFlagsAndFaultCode)
{
    startExchange();
    const CommandCase cases[] = {
        {"DISPSUB:DN=2001;", 0, "2001        ACTIVE     ORDINARY   0-0-1-1", 0x221, 0x2, "-"},
        {"dispsub:dn=2001;", 0, "SUBSCRIBER DATA", 0x221, 0x2, "-"},
        {"FOO;", 1, "UNKNOWN COMMAND", 0x62, 0x1, "12"},
        {"DISPLOCK;", 1, "FUNCTION BUSY", 0x32, 0x1, "-"},
        {"CREATESUB:DN=7;", 0, "SUBSCRIBER CREATED", 0x321, 0x2, "-"},
        {"DISPALM;", 0, "1237  WARNING DOOR OPEN       RACK 3", 0x621, 0x2, "-"},
    };
    for (const CommandCase& c : cases) {
        Outcome run = send({c.command});
        EXPECT_EQ(run.status, c.status) << c.command << "\n" << run.output;
        ASSERT_EQ(run.printouts.size(), 1u) << c.command << "\n" << run.output;
        const Printout& p = run.printouts[0];
        EXPECT_EQ(p.command, c.command);
        EXPECT_EQ(p.count, p.lines.size()) << run.output;
        EXPECT_NE(std::find(p.lines.begin(), p.lines.end(), c.contains), p.lines.end()) << run.output;
        EXPECT_EQ(p.flags & c.flagsSet, c.flagsSet) << c.command;
        EXPECT_EQ(p.flags & c.flagsClear, 0u) << c.command;
        EXPECT_EQ(p.faultCode, c.faultCode) << c.command;
    }
}

TEST_F(MmlSend, CommandsFromStandardInputShareOneSession)
{
    startExchange();
    Outcome run = send({}, "DISPTIME;\r\n\n   \nLIST;\nMODSUB:DN=1;\nMODSUB:DN=1;\nMODSUB:DN=1;\n");
    EXPECT_EQ(run.status, 1) << run.output;
    ASSERT_EQ(run.printouts.size(), 5u) << run.output;
    EXPECT_EQ(run.printouts[0].command, "DISPTIME;");
    // LIST: header, START, 1000 generated lines, EXECUTED, END.
    EXPECT_EQ(run.printouts[1].count, 1004u);
    EXPECT_EQ(run.printouts[1].lines.size(), 1004u);
    // Busy twice per connection, then carried out: one session for all.
    EXPECT_NE(run.printouts[2].flags & 0x10, 0u);
    EXPECT_NE(run.printouts[3].flags & 0x10, 0u);
    EXPECT_EQ(run.printouts[4].flags & 0x12, 0u) << run.output;
}

TEST_F(MmlSend, LingerShowsPrintoutsSentUnasked)
{
    startExchange();
    // DELSUB acknowledges with a prompt at once; the result follows 1 s later.
    Outcome quick = send({"DELSUB:DN=3;"});
    EXPECT_EQ(quick.printouts.size(), 1u) << quick.output;
    Outcome lingering = send({"--linger", "2", "DELSUB:DN=3;"});
    ASSERT_EQ(lingering.printouts.size(), 2u) << lingering.output;
    const std::vector<std::string>& result = lingering.printouts[1].lines;
    EXPECT_NE(std::find(result.begin(), result.end(), "SUBSCRIBER DELETED"), result.end())
        << lingering.output;
    EXPECT_EQ(lingering.status, 0);
}

TEST_F(MmlSend, DriverSettingsOfTheChannelReachTheExchangeDialogue)
{
    // An exchange with its own prompt and error line; only the channel's
    // driver settings tell mml-send's channel about them.
    std::string table = "set prompt MML>\nset error REFUSED\ncommand PING\n  start\n  line PONG\n"
                        "default\n  error 7 NO SUCH COMMAND\n";
    ASSERT_TRUE(mirabo::test::writeFile(dir_.file("own.tbl"), table));
    startExchange({"--table", dir_.file("own.tbl")}, "prompt MML>\nerror REFUSED\n");
    Outcome run = send({"--timeout", "5", "PING;", "PONG;"});
    EXPECT_EQ(run.status, 1) << run.output;
    ASSERT_EQ(run.printouts.size(), 2u) << run.output;
    EXPECT_EQ(run.printouts[0].flags & 0x3, 0x1u);
    EXPECT_EQ(run.printouts[1].flags & 0x2, 0x2u);
    EXPECT_EQ(run.printouts[1].faultCode, "7");
}

// libmml keeps 1 MB of one printout: the rest of BIG's two megabytes is lost,
// and mml-send says so instead of passing the first part off as the answer.
TEST_F(MmlSend, APrintoutCutAtTheModulesLimitIsReportedAndFailsTheRun)
{
    startExchange();
    Outcome run = send({"BIG;", "DISPTIME;"});
    EXPECT_EQ(run.status, 4) << run.output.substr(run.output.size() - 500);
    ASSERT_EQ(run.printouts.size(), 2u);
    EXPECT_EQ(run.printouts[0].cut, "Printout is bigger than 1 MB (error 18)");
    EXPECT_LT(run.printouts[0].count, 2u * 1024 * 1024 / 80);
    EXPECT_NE(run.output.find("mml-send: the printout was cut after " + std::to_string(run.printouts[0].count)
                  + " lines: Printout is bigger than 1 MB"),
        std::string::npos);
    // The next printout is whole again.
    EXPECT_EQ(run.printouts[1].command, "DISPTIME;");
    EXPECT_EQ(run.printouts[1].cut, "");
}

// END makes the exchange release the session: the release lines are the
// whole answer, printed at once, and the next command connects again.
TEST_F(MmlSend, AReleaseEndsTheAnswerAndTheNextCommandConnectsAgain)
{
    startExchange();
    Outcome run = send({"--timeout", "20", "END;", "DISPTIME;", "END;"});
    EXPECT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run.printouts.size(), 3u) << run.output;
    const std::vector<std::string> releaseLines{"CONNECTION RELEASED", "CONNECTION CLOSED"};
    for (const std::size_t i : {0u, 2u}) {
        EXPECT_EQ(run.printouts[i].command, "END;");
        EXPECT_TRUE(run.printouts[i].released) << run.output;
        EXPECT_EQ(run.printouts[i].lines, releaseLines) << run.output;
        EXPECT_EQ(run.printouts[i].count, 2u);
    }
    EXPECT_EQ(run.printouts[1].command, "DISPTIME;");
    EXPECT_FALSE(run.printouts[1].released);
    EXPECT_NE(std::find(run.printouts[1].lines.begin(), run.printouts[1].lines.end(),
                  "EXCHANGE TIME DISPLAYED IN THE HEADER LINE"),
        run.printouts[1].lines.end())
        << run.output;
}

// A channel that does not open says why, in the words of the layer that
// refused it or, where that says nothing, in mml-send's own.
TEST_F(MmlSend, AChannelThatCannotOpenSaysWhy)
{
    startExchange();
    const std::string noTarget
        = mirabo::test::writeLoopbackChannelFile(dir_.file("notarget.chn"), sim_->port(), "");
    const std::string text = dir_.file("text.chn");
    ASSERT_TRUE(mirabo::test::writeFile(text, "not a channel file\n"));
    const struct {
        std::string file;
        std::string message;
    } cases[] = {
        {noTarget, "mml-send: cannot open the channel: the channel names no target driver"},
        {text, "mml-send: cannot open the channel " + text + ": it cannot be read as a channel file"},
    };
    for (const auto& c : cases) {
        Process tool({binary("mml-send"), "--channel", c.file, "DISPTIME;"}, true);
        const std::string output = tool.readAll();
        EXPECT_EQ(tool.wait(), 3) << output;
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
    }
}

// A log-on that cannot succeed leaves the exchange at its question; the
// engine's reason comes with the missing prompt.
TEST_F(MmlSend, ALogOnThatCannotSucceedSaysWhy)
{
    const std::string account = dir_.file("account");
    ASSERT_TRUE(mirabo::test::writeFile(account, "opr:s3cret\n"));
    chmod(account.c_str(), 0600);
    const std::string password = mirabo::test::configFile("password");
    ASSERT_TRUE(mirabo::test::writeFile(password, "s3cret\n"));
    chmod(password.c_str(), 0640);
    startExchange({"--login-file", account});
    ASSERT_EQ(mirabo::test::run(
                  {binary("mirabo-chn"), "set", channelFile_, "TRELANPROP_AUTO_LOGIN=on",
                      "LOGINPROP_SETTINGS=login.user=\"opr\",login.password-file=\"" + password + "\""})
                  .status,
        0);
    Outcome run = send({"--timeout", "1", "DISPTIME;"});
    EXPECT_EQ(run.status, 3) << run.output;
    EXPECT_NE(run.output.find("mml-send: the exchange showed no prompt in time; login.so: password file "
                  + password + ": its mode is 0640; it must be 0600 or stricter"),
        std::string::npos)
        << run.output;
}

// An exchange that pages its output and waits for a key: the pages are
// answered, their question stays out of the printout, and the next command
// reaches the exchange whole instead of answering a page.
TEST_F(MmlSend, PagedOutputIsAnsweredAndTheNextCommandArrivesWhole)
{
    startExchange({"--page", "3"});
    Outcome run = send({"--timeout", "10", "DISPALM;", "DISPTIME;", "LIST;"});
    EXPECT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run.printouts.size(), 3u) << run.output;
    const std::vector<std::string> alarms{"START", "ALARM LIST", "1234  MAJOR   POWER SUPPLY    RACK 1",
        "1235  MINOR   FAN             RACK 2", "CONTINUED", "1236  MINOR   TEMPERATURE     RACK 2",
        "1237  WARNING DOOR OPEN       RACK 3", "EXECUTED", "END"};
    // The header line first, then the answer without page questions or
    // the blank lines between pages.
    EXPECT_EQ(
        std::vector<std::string>(run.printouts[0].lines.begin() + 1, run.printouts[0].lines.end()), alarms);
    EXPECT_EQ(run.printouts[1].command, "DISPTIME;");
    EXPECT_EQ(run.printouts[1].flags & 0x2, 0u) << run.output;
    EXPECT_NE(std::find(run.printouts[1].lines.begin(), run.printouts[1].lines.end(),
                  "EXCHANGE TIME DISPLAYED IN THE HEADER LINE"),
        run.printouts[1].lines.end())
        << run.output;
    // A thousand generated lines over 334 pages, every one there.
    EXPECT_EQ(run.printouts[2].count, 1004u) << run.output.substr(run.output.size() - 300);
    EXPECT_EQ(run.output.find("MORE"), std::string::npos);
}

// Output that trickles, as over a slow serial line: a "<" inside a line
// pauses like a prompt but is printout text, while the "<" that starts its
// line is still the prompt that ends each answer.
TEST_F(MmlSend, OnASlowLineAPromptInsideALineIsText)
{
    const std::string table = "command USAGE\n  header\n  start\n  line DISPSUB:DN=<number>;\n  line "
                              "MODSUB:DN=<number>,CAT=<category>;\n  end\n"
                              "command DISPTIME\n  header\n  start\n  line TIME SHOWN\n  end\n";
    ASSERT_TRUE(mirabo::test::writeFile(dir_.file("slow.tbl"), table));
    startExchange({"--table", dir_.file("slow.tbl"), "--char-delay", "15"});
    Outcome run = send({"--timeout", "30", "USAGE;", "DISPTIME;"});
    EXPECT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run.printouts.size(), 2u) << run.output;
    const std::vector<std::string> usage{
        "START", "DISPSUB:DN=<number>;", "MODSUB:DN=<number>,CAT=<category>;", "END"};
    EXPECT_EQ(
        std::vector<std::string>(run.printouts[0].lines.begin() + 1, run.printouts[0].lines.end()), usage)
        << run.output;
    EXPECT_EQ(run.printouts[1].command, "DISPTIME;");
    EXPECT_NE(std::find(run.printouts[1].lines.begin(), run.printouts[1].lines.end(), "TIME SHOWN"),
        run.printouts[1].lines.end())
        << run.output;
}

struct FailureCase {
    std::vector<std::string> args;
    int status;
    const char* message;
};

TEST_F(MmlSend, FailuresEndWithTheirStatusAndReason)
{
    startExchange();
    const FailureCase cases[] = {
        {{"--timeout", "0.5", "SLOW;"}, 3, "no prompt in time"},
        {{"EXIT;", "DISPTIME;"}, 3, "the connection ended"},
        {{"--timeout", "soon", "DISPTIME;"}, 2, "--timeout needs a number of seconds"},
        {{"--frobnicate"}, 2, "unknown option --frobnicate"},
    };
    for (const FailureCase& c : cases) {
        Outcome run = send(c.args);
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
    Process missing({binary("mml-send"), "--channel", dir_.file("none.chn"), "DISPTIME;"}, true);
    EXPECT_NE(missing.readAll().find("no such channel file"), std::string::npos);
    EXPECT_EQ(missing.wait(), 3);
    Process noChannel({binary("mml-send"), "DISPTIME;"}, true);
    EXPECT_EQ(noChannel.wait(), 2);
}

}  // namespace
