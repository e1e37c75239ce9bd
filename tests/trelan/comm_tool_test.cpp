// mirabo-comm run as users run it, against mml-sim.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "tests/support/channel_file.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/trelan/harness.h"

using namespace mirabo::trelan::test;
using namespace mirabo::test;

namespace {

TEST(CommTool, CopiesInputToThePortAndThePortToOutput)
{
    // Each test starts its own simulator and temporary folder, so nothing is shared between them.
    Simulator sim;
    TempDir dir;
    const std::string file = writeLoopbackChannelFile(dir.file("sim.chn"), sim.port(), "");
    Process tool({binary("mirabo-comm"), "--channel", file, "--crlf", "--linger", "300"}, true);
    ASSERT_TRUE(tool.write("DISPTIME;\n"));
    tool.closeInput();
    const std::string out = tool.readAll();
    EXPECT_EQ(tool.wait(), 0) << out;
    EXPECT_NE(
        out.find("mirabo-comm: connected: telnet 127.0.0.1:" + std::to_string(sim.port())), std::string::npos)
        << out;
    // The echo shows that the input's line feed went out as CR LF, which is what --crlf asks for.
    EXPECT_NE(out.find("<DISPTIME;\r\nMIRABO-SIM"), std::string::npos) << out;
    EXPECT_NE(out.find("EXECUTED\r\nEND\r\n<"), std::string::npos) << out;
}

TEST(CommTool, EndsWhenTheFarEndCloses)
{
    Simulator sim;
    TempDir dir;
    const std::string file = writeLoopbackChannelFile(dir.file("sim.chn"), sim.port(), "");
    // Standard input stays open: only the far end ends the session.
    Process tool({binary("mirabo-comm"), "--channel", file}, true);
    ASSERT_TRUE(tool.write("EXIT;\r\n"));
    const std::string out = tool.readAll();
    // Status 0: the far end closing is a normal end of the session.
    EXPECT_EQ(tool.wait(), 0) << out;
    EXPECT_NE(
        out.find("CONNECTION CLOSED\r\nmirabo-comm: The far end closed the connection"), std::string::npos)
        << out;
}

// The channel's log-on would answer the user name and then, its password
// file being readable by others, never the password: the engine's reason
// is shown as the port opens.
TEST(CommTool, ALogOnThatCannotSucceedSaysWhy)
{
    TempDir dir;
    // The simulator's account file is 0600, while the password file for the tool is set to 0644 on
    // purpose, so the login engine refuses to read it.
    writeFile(dir.file("account"), "opr:s3cret\n");
    chmod(dir.file("account").c_str(), 0600);
    const std::string password = mirabo::test::configFile("password");
    writeFile(password, "s3cret\n");
    chmod(password.c_str(), 0644);
    Simulator sim({"--login-file", dir.file("account")});
    const std::string file = writeLoopbackChannelFile(dir.file("sim.chn"), sim.port(), "");
    // mirabo-chn set turns on auto log-on and passes the user and password file to the login
    // engine through the channel file.
    ASSERT_EQ(run({binary("mirabo-chn"), "set", file, "TRELANPROP_AUTO_LOGIN=on",
                      "LOGINPROP_SETTINGS=login.user=\"opr\",login.password-file=\"" + password + "\""})
                  .status,
        0);
    Process tool({binary("mirabo-comm"), "--channel", file, "--linger", "300"}, true);
    tool.closeInput();
    const std::string out = tool.readAll();
    // The refused log-on does not fail the tool; its output carries the engine's reason, naming
    // the file and its mode.
    EXPECT_EQ(tool.wait(), 0) << out;
    EXPECT_NE(out.find("mirabo-comm: log-on: login.so: password file " + password
                  + ": its mode is 0644; it must be 0600 or stricter"),
        std::string::npos)
        << out;
}

TEST(CommTool, ReportsWhyThePortDidNotOpen)
{
    Channels channels;
    struct Row {
        std::string file;
        std::string message;
    };
    // Each row fails at a different stage: starting the port, opening it, or reading the channel
    // file.
    const Row rows[] = {
        {channels.writeFile("None", "", "", ""),
            "mirabo-comm: cannot start the port: No communication protocol has been selected."},
        {channels.writeFile("NoHost", "", "telnet.prt", ""),
            "mirabo-comm: cannot open the port: No host: give telnet.host"},
        {"/nonexistent/x.chn", "mirabo-comm: cannot open the channel /nonexistent/x.chn"},
    };
    for (const Row& row : rows) {
        Process tool({binary("mirabo-comm"), "--channel", row.file}, true);
        tool.closeInput();
        const std::string out = tool.readAll();
        // Every such failure exits with status 1.
        EXPECT_EQ(tool.wait(), 1) << out;
        // rfind from position 0 matches only at the start, so the message must open the output.
        EXPECT_EQ(out.rfind(row.message, 0), 0u) << out;
    }
}

}  // namespace
