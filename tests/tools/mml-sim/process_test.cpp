/*
 * Starts the mml-sim program as a child process and drives it over real sockets, checking what a
 * client sees from end to end. SimProcess launches the program with the given flags and reports
 * its port, pid, exit status and log. TelnetClient connects, reads until a marker or the end of
 * the stream, and keeps the telnet commands the server sent. Most tests load the shared command
 * table that tableIn writes into a fresh TempDir; tests without --table get the program's built-in
 * answers. One test runs the program on its standard streams through the generic Process helper
 * instead.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <regex>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/mml-sim/sim_process.h"

using mirabo::mmlsim::test::SimProcess;
using mirabo::mmlsim::test::TelnetClient;
using mirabo::test::fromHex;
using mirabo::test::readFile;
using mirabo::test::TempDir;
using mirabo::test::writeFile;

namespace {

// Command table shared by the process tests. Each command's lines shape its answer, and the
// default entry answers anything unmatched with fault code 12.
const char testTable[] = R"(set exchange TESTEX
command PING
  line PONG
command RAW
  line \xff\xfe\x00ok
command MODSUB:*
  busy-first 1
  executed
command SLOW
  delay 300
  line LATE
command BYE
  close
command HELD
  line BEFORE
  hold
  line AFTER
command ALARMS
  line A1
  pause 50
  continued
  line A2
  end
default
  error 12 UNKNOWN COMMAND
)";

// Writes the table into the given directory and returns its path, so the file lasts as long as
// that TempDir.
std::string tableIn(const TempDir& dir)
{
    const std::string file = dir.file("test.tbl");
    writeFile(file, testTable);
    return file;
}

}  // namespace

TEST(MmlSimProcess, NegotiatesThenAnswersACommandUpToThePrompt)
{
    SimProcess sim({"--quiet"});
    // A port of 0 means the program never reported a listening port; its first output line is
    // shown to explain why.
    ASSERT_NE(sim.port(), 0) << sim.firstLine();
    TelnetClient client(sim.port());
    ASSERT_TRUE(client.connected());
    EXPECT_EQ(client.readUntil("<"), "<");
    // Before the first command, the only telnet commands seen are the server's opening offers.
    EXPECT_EQ(client.commands(), fromHex("ff fb 01 ff fb 03"));

    // Confirmations need no answer; what the exchange does not do is refused.
    client.send(fromHex("ff fd 01 ff fd 03 ff fb 1f ff fd 18 ff fb 03"));
    // Sent after the negotiation bytes, so the server's replies to them have arrived by the time
    // the answer does.
    client.send("DISPSUB:DN=2001;\r\n");
    const std::string answer = client.readUntil("\r\nEND\r\n<");
    // commands() grows as the dialogue goes on: the three replies follow the opening offers.
    EXPECT_EQ(client.commands(), fromHex("ff fb 01 ff fb 03 ff fe 1f ff fc 18 ff fd 03"));
    // The echo comes first, then a header line with the built-in exchange name. Its date and time
    // vary, so the regex checks only their shape.
    EXPECT_TRUE(answer.starts_with("DISPSUB:DN=2001;\r\nMIRABO-SIM  ")) << answer;
    EXPECT_TRUE(std::regex_search(answer,
        std::regex("^MIRABO-SIM  \\d{4}-\\d\\d-\\d\\d  \\d\\d:\\d\\d:\\d\\d\r$", std::regex::multiline)))
        << answer;
    EXPECT_NE(answer.find("\r\nSTART\r\n"), std::string::npos);
    EXPECT_NE(answer.find("\r\nEXECUTED\r\nEND\r\n<"), std::string::npos);
}

TEST(MmlSimProcess, CarriesEveryByteValueBothWays)
{
    TempDir dir;
    SimProcess sim({"--quiet", "--table", tableIn(dir)});
    TelnetClient client(sim.port());
    client.readUntil("<");
    client.send("RAW;\r");
    // The explicit length of 14 keeps the NUL byte: 6 bytes of echo, 5 of payload, 2 of line end
    // and 1 for the prompt.
    EXPECT_EQ(client.readUntil("<"), std::string("RAW;\r\n\xff\xfe\0ok\r\n<", 14));
    // A doubled IAC from the client is one 0xFF, echoed back doubled again.
    client.send(fromHex("41 ff ff 42"));
    // The literal is split so the hex escape cannot swallow the following B.
    EXPECT_EQ(client.readUntil("B"),
        "A\xff"
        "B");
}

TEST(MmlSimProcess, ShapedOutputCarriesTheSameDialogue)
{
    TempDir dir;
    const std::string table = tableIn(dir);
    // Each set of shaping flags changes only how the output is chunked or timed; the dialogue must
    // come out byte for byte the same.
    const std::vector<std::vector<std::string>> variants = {
        {},
        {"--chunk", "5"},
        {"--char-delay", "1"},
        {"--char-delay", "2", "--chunk", "16"},
        {"--delay", "20"},
    };
    // Each variant is taken by copy because the fixed flags are appended to it.
    for (std::vector<std::string> args : variants) {
        // A failing variant is named by its first flag.
        const std::string name = args.empty() ? "plain" : args.front();
        args.insert(args.end(), {"--quiet", "--table", table});
        SimProcess sim(args);
        TelnetClient client(sim.port());
        EXPECT_EQ(client.readUntil("<"), "<") << name;
        client.send("ALARMS;\r\n");
        EXPECT_EQ(client.readUntil("END\r\n<"), "ALARMS;\r\nA1\r\nCONTINUED\r\nA2\r\nEND\r\n<") << name;
    }
}

TEST(MmlSimProcess, PagesUntilAKeyIsPressed)
{
    TempDir dir;
    // --page 2 stops after two output lines and shows a MORE marker.
    SimProcess sim({"--quiet", "--page", "2", "--table", tableIn(dir)});
    TelnetClient client(sim.port());
    client.readUntil("<");
    client.send("ALARMS;\r\n");
    EXPECT_EQ(client.readUntil("-- MORE --"), "ALARMS;\r\nA1\r\nCONTINUED\r\n-- MORE --");
    client.send(" ");
    // Any key resumes, and the continuation opens with CR LF to leave the marker line.
    EXPECT_EQ(client.readUntil("<"), "\r\nA2\r\nEND\r\n<");
}

TEST(MmlSimProcess, HangsUpAfterTheGivenNumberOfBytes)
{
    // --drop-after 5000 closes the connection once 5000 bytes have gone out, even in the middle of
    // an answer.
    SimProcess sim({"--quiet", "--drop-after", "5000"});
    TelnetClient client(sim.port());
    client.send("BIG;\r\n");
    const std::string data = client.readToEnd();
    EXPECT_TRUE(client.closedByPeer());
    EXPECT_EQ(data.size(), 5000u);
    // The 5000 bytes include the prompt sent before the command, then the echo and the built-in
    // header.
    EXPECT_TRUE(data.starts_with("<BIG;\r\nMIRABO-SIM  ")) << data.substr(0, 40);
}

TEST(MmlSimProcess, SendsABigPrintoutWhole)
{
    SimProcess sim({"--quiet", "--big", "2"});
    TelnetClient client(sim.port());
    client.send("big;\r\n");
    const std::string data = client.readUntil("\r\nEND\r\n<");
    const std::size_t start = data.find("\r\nSTART\r\n");
    ASSERT_NE(start, std::string::npos);
    // 9 is the length of CR LF START CR LF, so the body starts right after it.
    const std::size_t bodyFrom = start + 9;
    // Subtracting "END\r\n<" leaves the last body line's CR LF inside the body; --big 2 must give
    // exactly 2 × 1024 × 1024 = 2097152 bytes.
    const std::size_t bodyTo = data.size() - std::string("END\r\n<").size();
    EXPECT_EQ(bodyTo - bodyFrom, 2u * 1024 * 1024);
}

// The program's resident memory in kB, from /proc.
static long residentKb(pid_t pid)
{
    // Finds the VmRSS line: substr(6) skips the label, and stol skips the padding and stops at "
    // kB". Returns -1 when the file or the line is missing.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

TEST(MmlSimProcess, StopsReadingAClientThatNeverReadsItsAnswers)
{
    TempDir dir;
    SimProcess sim({"--quiet", "--table", tableIn(dir)});
    ASSERT_NE(sim.port(), 0);
    // A raw socket is used instead of TelnetClient, so nothing ever reads the server's answers.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(sim.port());
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Non-blocking, so once the send buffer is full, write fails instead of hanging the test.
    fcntl(fd, F_SETFL, O_NONBLOCK);
    // Commands without end, each answered with an error line, and not one
    // byte read: once its answers back up, the program stops taking more
    // and the client's writes stall.
    std::string commands;
    // 10923 copies of the 6-byte command make 65538 bytes per write attempt.
    while (commands.size() < 64 * 1024)
        commands += "PING\r\n";
    // Reaching this 16 MiB cap would mean the server kept reading regardless.
    const std::size_t most = 16 * 1024 * 1024;
    std::size_t sent = 0;
    while (sent < most) {
        pollfd writable{fd, POLLOUT, 0};
        // Two seconds without room to write ends the loop: the server has stopped reading.
        if (poll(&writable, 1, 2000) <= 0)
            break;
        const ssize_t n = write(fd, commands.data(), commands.size());
        // Only the bytes the kernel took are counted; a failed write just polls again.
        if (n > 0)
            sent += std::size_t(n);
    }
    EXPECT_LT(sent, most) << "the program took every command";
    // Staying under 65536 kB resident shows the program did not buffer the input it stopped
    // taking.
    EXPECT_LT(residentKb(sim.pid()), 64 * 1024);
    close(fd);
}

TEST(MmlSimProcess, FinishesTheAnswersWhenTheClientStopsSending)
{
    // --big 1 makes the first answer about 1 MiB, long enough to outlast the client's half-close.
    SimProcess sim({"--quiet", "--big", "1"});
    TelnetClient client(sim.port());
    client.send("BIG;\r\nPING;\r\n");
    // After this half-close the server still has both commands and must send both answers before
    // hanging up.
    client.shutdownSending();
    const std::string data = client.readToEnd();
    EXPECT_TRUE(client.closedByPeer());
    EXPECT_GT(data.size(), 1024u * 1024);
    // The built-in table has no PING, so the second answer is the default refusal.
    EXPECT_TRUE(data.ends_with("\r\nEND\r\n<PING;\r\nNOT ACCEPTED\r\nFAULT CODE 12\r\nUNKNOWN COMMAND\r\n<"))
        << data.substr(data.size() - 80);
}

// As an SSH server's forced command: plain bytes on a pipe, no telnet, and
// every answer written out although the input ended first.
TEST(MmlSimProcess, OnStandardStreamsHoldsOneDialogueWithoutTelnet)
{
    TempDir dir;
    // The generic Process helper is used because there is no port to connect to.
    mirabo::test::Process sim({MMLSIM_PROGRAM, "--stdio", "--table", tableIn(dir), "--big", "1"});
    ASSERT_TRUE(sim.write("RAW;\r\nBIG;\r\nPING;\r\n"));
    // Input is closed before reading, to check that pending answers are still written out.
    sim.closeInput();
    const std::string out = sim.readAll(std::chrono::seconds(30));
    EXPECT_EQ(sim.wait(), 0);
    // The output starts with the prompt, with no negotiation bytes before it.
    EXPECT_EQ(out.rfind("<RAW;\r\n", 0), 0u) << out.substr(0, 40);
    // 0xFF is not doubled as telnet would.
    EXPECT_NE(out.find(std::string("\xff\xfe\x00ok\r\n", 7)), std::string::npos);
    EXPECT_GT(out.size(), 1024u * 1024);
    // PONG comes from the test table passed with --table.
    EXPECT_NE(out.find("<PING;\r\nPONG\r\n"), std::string::npos) << out.substr(out.size() - 80);
}

TEST(MmlSimProcess, ReplaysARecordedDialogue)
{
    TempDir dir;
    const std::string transcript = dir.file("session.txt");
    // Mixed case and a repeated MODSUB, so replay must match case-insensitively and keep each
    // command's answers in order.
    const std::vector<std::string> commands
        = {"PING;\r\n", "MODSUB:DN=1;\r\n", "nosuch;\r\n", "MODSUB:DN=1;\r\n", "SLOW;\r\n", "ping;\r\n"};
    std::vector<std::string> recorded;
    {
        // --once lets the program exit after this one connection, so wait returns its status.
        SimProcess sim({"--quiet", "--once", "--table", tableIn(dir), "--transcript", transcript});
        TelnetClient client(sim.port());
        client.readUntil("<");
        for (const std::string& c : commands) {
            client.send(c);
            recorded.push_back(client.readUntil("<"));
        }
        client.send("BYE;\r\n");
        // BYE closes the connection, so its answer is read to the end of the stream.
        recorded.push_back(client.readToEnd());
        EXPECT_EQ(sim.wait(), 0);
    }
    // busy-first 1 makes the first MODSUB busy and the second one executed.
    EXPECT_EQ(recorded[1], "MODSUB:DN=1;\r\nNOT ACCEPTED\r\nFUNCTION BUSY\r\n<");
    EXPECT_EQ(recorded[3], "MODSUB:DN=1;\r\nEXECUTED\r\n<");

    // The second exchange knows none of these commands: every answer must
    // come from the transcript.
    const std::string emptyTable = dir.file("empty.tbl");
    // Any answer not served from the transcript would show fault 99.
    writeFile(emptyTable, "default\n  error 99 NOT RECORDED\n");
    SimProcess replay({"--quiet", "--table", emptyTable, "--replay", transcript});
    ASSERT_NE(replay.port(), 0) << replay.log();
    TelnetClient client(replay.port());
    EXPECT_EQ(client.readUntil("<"), "<");
    std::vector<std::string> replayed;
    for (const std::string& c : commands) {
        client.send(c);
        replayed.push_back(client.readUntil("<"));
    }
    client.send("BYE;\r\n");
    replayed.push_back(client.readToEnd());
    // The replayed dialogue must match the recorded one, including the hang-up after BYE.
    EXPECT_EQ(replayed, recorded);
    EXPECT_TRUE(client.closedByPeer());
}

TEST(MmlSimProcess, LogsInWithoutRevealingThePassword)
{
    TempDir dir;
    const std::string loginFile = dir.file("login");
    writeFile(loginFile, "operator:Pa55word\n");
    const std::string transcript = dir.file("session.txt");
    // No --quiet here, so the log holds the session's events for the password check at the end.
    SimProcess sim({"--login-file", loginFile, "--transcript", transcript});
    TelnetClient client(sim.port());
    EXPECT_EQ(client.readUntil("USERNAME:"), "USERNAME:");
    client.send("operator\r\n");
    // The username is echoed back; the password is not.
    EXPECT_EQ(client.readUntil("PASSWORD:"), "operator\r\nPASSWORD:");
    client.send("Pa55word\r\n");
    EXPECT_EQ(client.readUntil("<"), "\r\n<");
    client.send("PING;\r\n");
    EXPECT_NE(client.readUntil("<").find("UNKNOWN COMMAND"), std::string::npos);
    client.close();
    // The process must end with status 0 before the transcript is read.
    EXPECT_EQ(sim.terminate(), 0);
    const std::string written = readFile(transcript);
    // "C 1 " marks input from client connection 1. That input must hold the username but not the
    // password.
    EXPECT_NE(written.find("C 1 "), std::string::npos);
    EXPECT_NE(written.find("operator"), std::string::npos);
    EXPECT_EQ(written.find("Pa55word"), std::string::npos);
    EXPECT_EQ(sim.log().find("Pa55word"), std::string::npos);
}

TEST(MmlSimProcess, AsksTheLoginQuestionsInTheChosenStyle)
{
    TempDir dir;
    const std::string loginFile = dir.file("login");
    writeFile(loginFile, "operator:Pa55word\n");
    struct Row {
        std::vector<std::string> style;
        std::string userQuestion;
        std::string passwordQuestion;
    };
    // With no flag and with colon the questions are the same; mml asks in its own style.
    const Row rows[] = {
        {{}, "USERNAME:", "PASSWORD:"},
        {{"--login-style", "colon"}, "USERNAME:", "PASSWORD:"},
        {{"--login-style", "mml"}, "ENTER USERNAME < ", "ENTER PASSWORD < "},
    };
    for (const Row& row : rows) {
        std::vector<std::string> args{"--quiet", "--login-file", loginFile};
        args.insert(args.end(), row.style.begin(), row.style.end());
        SimProcess sim(args);
        ASSERT_NE(sim.port(), 0) << sim.log();
        TelnetClient client(sim.port());
        EXPECT_EQ(client.readUntil(row.userQuestion), row.userQuestion);
        client.send("operator\r\n");
        EXPECT_EQ(client.readUntil(row.passwordQuestion), "operator\r\n" + row.passwordQuestion);
        client.send("Pa55word\r\n");
        EXPECT_EQ(client.readUntil("<"), "\r\n<");
    }
    // An unknown style is a usage error: no port, exit status 2, and a message that names the
    // valid choices.
    SimProcess unknown({"--login-file", loginFile, "--login-style", "ENTER"});
    EXPECT_EQ(unknown.port(), 0);
    EXPECT_EQ(unknown.wait(), 2);
    EXPECT_NE(unknown.log().find("--login-style needs colon or mml"), std::string::npos) << unknown.log();
}

TEST(MmlSimProcess, ServesSeveralClientsAtOnce)
{
    TempDir dir;
    SimProcess sim({"--quiet", "--table", tableIn(dir)});
    TelnetClient a(sim.port());
    TelnetClient b(sim.port());
    a.readUntil("<");
    b.readUntil("<");
    // SLOW's 300 ms delay on client a must not hold up client b.
    a.send("SLOW;\r\n");
    b.send("MODSUB:X;\r\n");
    // b gets its answer first although a sent first.
    EXPECT_EQ(b.readUntil("<"), "MODSUB:X;\r\nNOT ACCEPTED\r\nFUNCTION BUSY\r\n<");
    EXPECT_EQ(a.readUntil("<"), "SLOW;\r\nLATE\r\n<");
    // Each connection counts its own busy answers.
    a.send("MODSUB:X;\r\n");
    EXPECT_EQ(a.readUntil("<"), "MODSUB:X;\r\nNOT ACCEPTED\r\nFUNCTION BUSY\r\n<");
    b.send("MODSUB:X;\r\n");
    EXPECT_EQ(b.readUntil("<"), "MODSUB:X;\r\nEXECUTED\r\n<");
}

TEST(MmlSimProcess, WritesThePortFileAndEndsCleanlyOnSignal)
{
    TempDir dir;
    const std::string portFile = dir.file("port");
    // --port-file writes the chosen port followed by a newline.
    SimProcess sim({"--port-file", portFile});
    ASSERT_NE(sim.port(), 0);
    EXPECT_EQ(readFile(portFile), std::to_string(sim.port()) + "\n");
    TelnetClient client(sim.port());
    client.readUntil("<");
    // The process must exit with status 0, and the server must then close the open connection.
    EXPECT_EQ(sim.terminate(), 0);
    client.readToEnd();
    EXPECT_TRUE(client.closedByPeer());
    EXPECT_NE(sim.log().find("close shutdown"), std::string::npos) << sim.log();
}

// Each client's held answer goes on at SIGUSR1, and so do the holds of a
// client that connects later.
TEST(MmlSimProcess, SigusrOneReleasesHeldAnswers)
{
    TempDir dir;
    SimProcess sim({"--table", tableIn(dir)});
    TelnetClient first(sim.port());
    first.readUntil("<");
    first.send("HELD;\r\n");
    // The answer stops at the hold, right after BEFORE.
    EXPECT_EQ(first.readUntil("BEFORE\r\n"), "HELD;\r\nBEFORE\r\n");
    ASSERT_EQ(kill(sim.pid(), SIGUSR1), 0);
    EXPECT_EQ(first.readUntil("<"), "AFTER\r\n<");

    TelnetClient later(sim.port());
    later.readUntil("<");
    later.send("HELD;\r\n");
    EXPECT_EQ(later.readUntil("<"), "HELD;\r\nBEFORE\r\nAFTER\r\n<");
    EXPECT_EQ(sim.terminate(), 0);
    EXPECT_NE(sim.log().find("[1] held answers released"), std::string::npos) << sim.log();
}

TEST(MmlSimProcess, RefusesABrokenTable)
{
    TempDir dir;
    const std::string table = dir.file("broken.tbl");
    // The third line holds an unknown keyword.
    writeFile(table, "command A\n  line ok\n  bogus\n");
    SimProcess sim({"--table", table});
    EXPECT_EQ(sim.port(), 0);
    EXPECT_EQ(sim.wait(), 2);
    // The error names the file and the line of the bad keyword.
    EXPECT_NE(sim.log().find("broken.tbl:3: unknown keyword 'bogus'"), std::string::npos) << sim.log();
}
