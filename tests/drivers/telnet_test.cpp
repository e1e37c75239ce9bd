// telnet.prt through the linked libtrelan against mml-sim on loopback.

#include <gtest/gtest.h>

#include "tests/support/loopback.h"
#include "tests/support/process.h"
#include "tests/trelan/harness.h"

using namespace mirabo::trelan::test;
using namespace mirabo::test;

namespace {

class Telnet : public testing::Test {
protected:
    // Makes a channel for the given channel ID tail, sets the protocol parameters only when some
    // are given, and starts the channel with the event window's handle as the place events are
    // posted; each test opens, closes and shuts it down itself.
    NCCHANNEL start(const std::string& idTail, const std::string& params = "")
    {
        const NCCHANNEL channel = channels.make("Sim", idTail, "telnet.prt");
        if (!params.empty())
            Channels::setText(channel, NCPROP_PROTOCOL_PARAMS, 0, params);
        EXPECT_EQ(api.startUp(channel, 0, events.handle()), 1);
        return channel;
    }

    // Writes one command and reads on through "END\r\n<", the end of a printout followed by the
    // next prompt, so the result holds the echo, the printout and that prompt.
    std::string send(NCCHANNEL channel, const std::string& command)
    {
        EXPECT_EQ(api.write(channel, command.data(), uint32_t(command.size())), 1);
        return readUntil(api, channel, "END\r\n<");
    }

    const Api& api = linkedApi();
    Channels channels;
    EventWindow events;
};

TEST_F(Telnet, CommandRoundTripThroughChannelIdAddress)
{
    Simulator sim;
    const std::string where = "127.0.0.1:" + std::to_string(sim.port());
    const NCCHANNEL channel = start(";127.0.0.1;" + std::to_string(sim.port()));
    ASSERT_EQ(api.open(channel, 0), 1) << errorOf(api, channel).text;
    // The simulator greets a new connection with a lone prompt before any command is sent.
    EXPECT_EQ(readUntil(api, channel, "<"), "<");
    const std::string printout = send(channel, "DISPTIME;\r\n");
    // rfind from position 0 only looks at the start, so this checks that the printout begins with
    // the echoed command and then the header.
    EXPECT_EQ(printout.rfind("DISPTIME;\r\nMIRABO-SIM", 0), 0u) << printout;
    EXPECT_NE(printout.find("START\r\nEXCHANGE TIME DISPLAYED IN THE HEADER LINE\r\nEXECUTED\r\nEND\r\n<"),
        std::string::npos)
        << printout;
    // Once open, the channel ID text at index 4 reads back as the driver name and the address
    // actually reached.
    EXPECT_EQ(Channels::text(channel, NCPROP_CHANNEL_ID, 4), "telnet " + where);
    EXPECT_EQ(api.state(channel), 1);
    EXPECT_EQ(api.close(channel, 1), 1);
    EXPECT_EQ(api.shutdown(channel), 1);
}

TEST_F(Telnet, ParametersTakePrecedenceOverTheChannelId)
{
    Simulator sim;
    // The channel ID names another address and a free port, so the open can only reach the
    // simulator if telnet.host and telnet.port win over it.
    const NCCHANNEL channel = start(";192.0.2.1;" + std::to_string(freePort()),
        "telnet.host=\"127.0.0.1\",telnet.port=\"" + std::to_string(sim.port()) + "\"");
    ASSERT_EQ(api.open(channel, 0), 1) << errorOf(api, channel).text;
    EXPECT_EQ(readUntil(api, channel, "<"), "<");
    EXPECT_NE(send(channel, "DISPSUB:DN=2001;\r\n").find("2001        ACTIVE"), std::string::npos);
    EXPECT_EQ(api.close(channel, 1), 1);
    EXPECT_EQ(api.shutdown(channel), 1);
}

TEST_F(Telnet, EveryByteValueCrossesBothWays)
{
    Simulator sim;
    const NCCHANNEL channel = start(";127.0.0.1;" + std::to_string(sim.port()));
    ASSERT_EQ(api.open(channel, 0), 1);
    readUntil(api, channel, "<");
    // The exchange echoes what it receives: IAC and the other high bytes
    // must come back as they went.
    std::string command = "X";
    // Every byte from 128 to 255 goes into a single command, 255 included, the byte telnet uses to
    // introduce its own commands.
    for (int byte = 128; byte < 256; ++byte)
        command += char(byte);
    command += ";\r\n";
    ASSERT_EQ(api.write(channel, command.data(), uint32_t(command.size())), 1);
    const std::string answer = readUntil(api, channel, "\r\n<");
    // The answer must start with exactly the bytes sent, so a byte lost, doubled or changed on
    // either leg shows here.
    EXPECT_EQ(answer.rfind(command, 0), 0u);
    EXPECT_EQ(api.shutdown(channel), 1);
}

TEST_F(Telnet, FarEndClosingPostsTheEvent)
{
    Simulator sim;
    const NCCHANNEL channel = start(";127.0.0.1;" + std::to_string(sim.port()));
    ASSERT_EQ(api.open(channel, 0), 1);
    readUntil(api, channel, "<");
    ASSERT_EQ(api.write(channel, "EXIT;\r\n", 7), 1);
    // "never sent" does not appear in the stream, so reading goes on until the far end's close
    // ends the data.
    const std::string rest = readUntil(api, channel, "never sent");
    EXPECT_NE(rest.find("CONNECTION CLOSED"), std::string::npos) << rest;
    // The event may already be posted when reading stops; only if it is not does the test wait,
    // for at most five seconds.
    ASSERT_TRUE(events.events().size() == 1 || events.waitForEvent(std::chrono::seconds(5)));
    ASSERT_EQ(events.events().size(), 1u);
    EXPECT_EQ(events.events()[0].wParam, 3u);
    EXPECT_EQ(events.events()[0].lParam, intptr_t(channel));
    char buffer[16];
    // After the far end closes, a read gives a negative result and a write gives 0, and the error
    // text and the state both show the closed connection.
    EXPECT_LT(api.read(channel, buffer, sizeof buffer), 0);
    EXPECT_EQ(api.write(channel, "X", 1), 0);
    EXPECT_EQ(errorOf(api, channel).text, "The far end closed the connection");
    EXPECT_EQ(api.state(channel), 0);
    EXPECT_EQ(api.close(channel, 1), 1);
    EXPECT_EQ(api.shutdown(channel), 1);
}

// The driver takes more from the socket than a caller asks for at once: a
// long answer still comes out whole and in order, and the far end's close
// after it is seen only once every byte before it was read.
TEST_F(Telnet, ALongAnswerArrivesWholeAndInOrderBeforeTheClose)
{
    Simulator sim({"--big", "1"});
    const NCCHANNEL channel = start(";127.0.0.1;" + std::to_string(sim.port()));
    ASSERT_EQ(api.open(channel, 0), 1);
    readUntil(api, channel, "<");
    const std::string commands = "BIG;\r\nEXIT;\r\n";
    ASSERT_EQ(api.write(channel, commands.data(), uint32_t(commands.size())), 1);
    const std::string text = readUntil(api, channel, "never sent", std::chrono::seconds(60));
    const std::size_t start = text.find("START\r\n");
    const std::size_t end = text.find("\r\nEND\r\n");
    ASSERT_NE(start, std::string::npos) << text.substr(0, 200);
    ASSERT_NE(end, std::string::npos) << text.substr(text.size() - std::min<std::size_t>(text.size(), 200));
    // Searching from the END position checks that the close came after the whole answer and not
    // inside it.
    EXPECT_NE(text.find("CONNECTION CLOSED", end), std::string::npos);
    // Numbered lines of 72 characters and CR LF, 1 MB in all.
    const std::string data = text.substr(start + 7, end + 2 - (start + 7));
    EXPECT_EQ(data.size(), 1024u * 1024u);
    std::size_t at = 0;
    int expected = 1;
    bool inOrder = true;
    while (at < data.size() && inOrder) {
        char number[16];
        std::snprintf(number, sizeof number, "%08d ", expected++);
        // Nine characters are compared: the eight-digit number and its blank; each line takes 74
        // bytes with its CR LF.
        inOrder = data.compare(at, 9, number) == 0;
        at += 74;
    }
    EXPECT_TRUE(inOrder) << "line " << expected - 1;
    // The count rounds up: 1048576 bytes make 14169 full lines of 74 and 70 bytes more, so 14170
    // numbered lines are expected.
    EXPECT_EQ(expected - 1, int((data.size() + 73) / 74));
    char rest[16];
    EXPECT_LT(api.read(channel, rest, sizeof rest), 0);
    EXPECT_EQ(api.shutdown(channel), 1);
}

TEST_F(Telnet, OpenFailuresAreTheDriversErrors)
{
    struct Row {
        std::string idTail;
        std::string params;
        uint32_t category;
        std::string text;
    };
    // A free port has no listener, so connecting to it is refused.
    const std::string refused = std::to_string(freePort());
    const Row rows[] = {
        {";127.0.0.1;" + refused, "", 4, "Cannot connect to 127.0.0.1:" + refused + ": Connection refused"},
        {"", "", 2, "No host: give telnet.host in the protocol parameters or a host in the channel ID"},
        {";127.0.0.1", "telnet.port=\"70000\"", 2, "The port \"70000\" is not a number from 1 to 65535"},
        {"", "telnet.host=\"no-such-host.invalid\"", 2, "Cannot find host no-such-host.invalid"},
    };
    for (const Row& row : rows) {
        const NCCHANNEL channel = start(row.idTail, row.params);
        // Every row gets through start and fails only at open, leaving its reason in the channel's
        // error report.
        EXPECT_EQ(api.open(channel, 0), 0);
        const ErrorReport report = errorOf(api, channel);
        EXPECT_EQ(report.category, row.category) << row.text;
        // The row's text is compared as a prefix, so text the driver adds after it does not fail
        // the row.
        EXPECT_EQ(report.text.substr(0, row.text.size()), row.text);
        EXPECT_EQ(api.shutdown(channel), 1);
    }
}

}  // namespace
