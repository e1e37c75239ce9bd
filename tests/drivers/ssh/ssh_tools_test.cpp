// The tools on a channel file that names ssh.prt, made with mirabo-chn as a
// user makes one: mirabo-run runs the demo as over telnet.prt, mml-send
// sends commands.

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "tests/drivers/ssh/test_sshd.h"
#include "tests/support/channel_file.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

using namespace mirabo::test;
using mirabo::ssh::test::SshdOptions;
using mirabo::ssh::test::TestSshd;

namespace {

const std::string demoTable = MIRABO_EXAMPLES_DIR "/demo.tbl";

class SshTools : public testing::Test {
protected:
    void SetUp() override
    {
        // The tools find no agent and no keys but those the channel names.
        if (const char* home = std::getenv("HOME"))
            savedHome = home;
        ::setenv("HOME", dir.path().c_str(), 1);
        ::unsetenv("SSH_AUTH_SOCK");
    }
    void TearDown() override { ::setenv("HOME", savedHome.c_str(), 1); }

    // A channel file reaching the server through ssh.prt with the generic
    // MML target driver.
    std::string sshChannelFile(const TestSshd& sshd)
    {
        writeFile(dir.file("known_hosts"), sshd.knownHostsLine() + "\n");
        const std::string file = dir.file("ne-ssh.chn");
        const RunResult made = run({binary("mirabo-chn"), "new", file, "--name", "ne-ssh", "--id",
            file + ";;" + TestSshd::user() + "@127.0.0.1;" + std::to_string(sshd.port()), "--protocol",
            "ssh.prt:0", "--target", "itumml.trg:0", "--set",
            "NCPROP_PROTOCOL_PARAMS=ssh.identity=\"" + sshd.key() + "\",ssh.known_hosts=\""
                + dir.file("known_hosts") + "\""});
        EXPECT_EQ(made.status, 0) << made.out << made.err;
        return file;
    }

    static RunResult runDemo(const std::string& channel)
    {
        Process tool(
            {binary("mirabo-run"), "--seqdir", MIRABO_EXAMPLES_DIR "/demo", "--channel", channel, "MAIN.SEQ"},
            true);
        tool.closeInput();
        RunResult result;
        result.out = tool.readAll(std::chrono::seconds(60));
        result.status = tool.wait();
        return result;
    }

    // The exchange's clock in its header lines is all that may differ.
    static std::string withoutClock(const std::string& text)
    {
        static const std::regex clock("[0-9]{4}-[0-9]{2}-[0-9]{2}  [0-9]{2}:[0-9]{2}:[0-9]{2}");
        return std::regex_replace(text, clock, "DATE  TIME");
    }

    TempDir dir;
    std::string savedHome;
};

SshdOptions demoExchange()
{
    SshdOptions options;
    options.simulatorOptions = {"--table", demoTable};
    return options;
}

TEST_F(SshTools, TheDemoRunsOverSshAsOverTelnet)
{
    TestSshd sshd(demoExchange());
    const RunResult overSsh = runDemo(sshChannelFile(sshd));
    ASSERT_EQ(overSsh.status, 0) << overSsh.out;

    Simulator telnet({"--table", demoTable});
    const RunResult overTelnet = runDemo(writeLoopbackChannelFile(dir.file("ne-telnet.chn"), telnet.port()));
    ASSERT_EQ(overTelnet.status, 0) << overTelnet.out;
    EXPECT_NE(overSsh.out.find("summary: 10 objects run, 4 commands sent, result OK"), std::string::npos)
        << overSsh.out;
    // After the line naming the channel file, the same run line by line.
    const auto afterChannel
        = [](const std::string& text) { return withoutClock(text.substr(text.find('\n'))); };
    EXPECT_EQ(overSsh.out.rfind("channel open: ", 0), 0u) << overSsh.out;
    EXPECT_EQ(afterChannel(overSsh.out), afterChannel(overTelnet.out));
}

TEST_F(SshTools, MmlSendSendsCommandsOverSsh)
{
    TestSshd sshd;
    const RunResult sent
        = run({binary("mml-send"), "--channel", sshChannelFile(sshd), "DISPSUB:DN=2001;", "DISPTIME;"});
    EXPECT_EQ(sent.status, 0) << sent.out << sent.err;
    EXPECT_NE(sent.out.find(">>> DISPSUB:DN=2001;"), std::string::npos) << sent.out;
    EXPECT_NE(sent.out.find("2001        ACTIVE"), std::string::npos) << sent.out;
    EXPECT_NE(sent.out.find(">>> DISPTIME;"), std::string::npos) << sent.out;
}

}  // namespace
