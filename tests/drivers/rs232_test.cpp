// rs232.prt through the linked libtrelan over a socat pty pair: the modem
// stand-in sits on the far end and reaches mml-sim over loopback.

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/trelan/harness.h"

using namespace mirabo::trelan::test;
using namespace mirabo::test;

namespace {

// Two linked pseudo-terminals: ours and the stand-in's.
class PtyPair {
public:
    // socat makes two linked pseudo-terminals, raw and without echo, and links them at ours and
    // theirs.
    PtyPair()
        : ours(dir.file("ttyA"))
        , theirs(dir.file("ttyB"))
        , socat_({"/usr/bin/socat", "pty,raw,echo=0,link=" + ours, "pty,raw,echo=0,link=" + theirs})
    {
        // socat makes the links after it starts, so this waits up to 500 × 10 ms = 5 s for both to
        // appear; it goes on even if they never do.
        for (int i = 0; i < 500 && !(std::filesystem::exists(ours) && std::filesystem::exists(theirs)); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    // The line drops, as when the cable is pulled.
    void drop() { socat_.terminate(); }

    // Declared before ours and theirs, so it is built first: their initialisers call dir.file.
    mirabo::test::TempDir dir;
    const std::string ours;
    const std::string theirs;

private:
    // Declared last, so socat starts only after both paths are known.
    Process socat_;
};

class Rs232 : public testing::Test {
protected:
    // Variant 0 is the plain serial line and 1 the modem, as the tests use them. The event
    // window's handle is passed so a lost line posts to it.
    NCCHANNEL start(int32_t variant, const std::string& params)
    {
        const NCCHANNEL channel = channels.make("Serial", "", "rs232.prt", variant);
        Channels::setText(channel, NCPROP_PROTOCOL_PARAMS, 0, params);
        EXPECT_EQ(api.startUp(channel, 0, events.handle()), 1);
        return channel;
    }

    static std::vector<std::string> standIn(const PtyPair& pty, uint16_t port, bool lineOnly)
    {
        std::vector<std::string> argv{MODEM_STANDIN, "--tty", pty.theirs, "--port", std::to_string(port)};
        if (lineOnly)
            argv.push_back("--line");
        return argv;
    }

    const Api& api = linkedApi();
    Channels channels;
    EventWindow events;
};

TEST_F(Rs232, SerialLineDialogue)
{
    Simulator sim;
    PtyPair pty;
    Process modem(standIn(pty, sim.port(), true));
    ASSERT_EQ(modem.readLine(), "ready");
    const NCCHANNEL channel = start(0,
        "rs232.device=\"" + pty.ours + "\",rs232.speed=\"19200\",rs232.parity=\"even\",rs232.databits=\"7\"");
    ASSERT_EQ(api.open(channel, 0), 1) << errorOf(api, channel).text;
    // The ID shows the framing: 7 data bits, even parity and one stop bit read "7E1".
    EXPECT_EQ(Channels::text(channel, NCPROP_CHANNEL_ID, 4), "serial " + pty.ours + " 19200 7E1");
    // No telnet on a serial line: the exchange's offers arrive as bytes.
    EXPECT_NE(readUntil(api, channel, "<").find("<"), std::string::npos);
    ASSERT_EQ(api.write(channel, "DISPTIME;\r\n", 11), 1);
    const std::string printout = readUntil(api, channel, "END\r\n<");
    EXPECT_NE(printout.find("START\r\nEXCHANGE TIME DISPLAYED IN THE HEADER LINE\r\nEXECUTED\r\nEND\r\n<"),
        std::string::npos)
        << printout;

    // The exchange ends the session, then the line drops.
    ASSERT_EQ(api.write(channel, "EXIT;\r\n", 7), 1);
    EXPECT_NE(readUntil(api, channel, "CONNECTION CLOSED\r\n").find("CONNECTION CLOSED"), std::string::npos);
    // The exchange closing the session posts no event; only the dropped line below does.
    EXPECT_TRUE(events.events().empty());
    pty.drop();
    char buffer[16];
    // After socat is gone, a read fails with a negative result rather than returning no data.
    EXPECT_LT(api.read(channel, buffer, sizeof buffer), 0);
    ASSERT_TRUE(!events.events().empty() || events.waitForEvent(std::chrono::seconds(5)));
    // 3 is the event value these tests expect for a lost line, and lParam carries the channel it
    // came from.
    EXPECT_EQ(events.events()[0].wParam, 3u);
    EXPECT_EQ(events.events()[0].lParam, intptr_t(channel));
    EXPECT_EQ(api.close(channel, 1), 1);
    EXPECT_EQ(api.shutdown(channel), 1);
}

TEST_F(Rs232, ModemDialsTalksAndHangsUp)
{
    Simulator sim;
    PtyPair pty;
    Process modem(standIn(pty, sim.port(), false));
    ASSERT_EQ(modem.readLine(), "ready");
    const NCCHANNEL channel = start(1,
        "rs232.device=\"" + pty.ours + "\",rs232.number=\"5550123\",rs232.init=\"ATZ\",rs232.guard=\"50\"");
    ASSERT_EQ(api.open(channel, 0), 1) << errorOf(api, channel).text;
    EXPECT_EQ(modem.readLine(), "command ATZ");
    EXPECT_EQ(modem.readLine(), "command ATDT5550123");
    EXPECT_EQ(
        Channels::text(channel, NCPROP_CHANNEL_ID, 4), "modem " + pty.ours + " 9600 8N1 dialled 5550123");
    readUntil(api, channel, "<");
    ASSERT_EQ(api.write(channel, "DISPSUB:DN=2001;\r\n", 18), 1) << errorOf(api, channel).text;
    const std::string printout = readUntil(api, channel, "END\r\n<");
    EXPECT_NE(printout.find("2001        ACTIVE"), std::string::npos) << printout;
    EXPECT_EQ(api.close(channel, 1), 1);
    EXPECT_EQ(modem.readLine(), "command ATH0");
    EXPECT_EQ(api.shutdown(channel), 1);
}

TEST_F(Rs232, ModemCarrierLossPostsTheEvent)
{
    Simulator sim;
    PtyPair pty;
    Process modem(standIn(pty, sim.port(), false));
    ASSERT_EQ(modem.readLine(), "ready");
    const NCCHANNEL channel = start(1, "rs232.device=\"" + pty.ours + "\",rs232.number=\"42\"");
    ASSERT_EQ(api.open(channel, 0), 1) << errorOf(api, channel).text;
    readUntil(api, channel, "<");
    ASSERT_EQ(api.write(channel, "EXIT;\r\n", 7), 1);
    const std::string rest = readUntil(api, channel, "NO CARRIER\r\n");
    EXPECT_NE(rest.find("CONNECTION CLOSED"), std::string::npos) << rest;
    ASSERT_TRUE(!events.events().empty() || events.waitForEvent(std::chrono::seconds(5)));
    EXPECT_EQ(events.events()[0].wParam, 3u);
    EXPECT_EQ(api.state(channel), 0);
    EXPECT_EQ(api.shutdown(channel), 1);
}

TEST_F(Rs232, OpenFailures)
{
    Simulator sim;
    PtyPair pty;
    Process modem(standIn(pty, sim.port(), false));
    ASSERT_EQ(modem.readLine(), "ready");
    struct Row {
        int32_t variant;
        std::string params;
        uint32_t category;
        std::string text;
    };
    const std::string device = "rs232.device=\"" + pty.ours + "\"";
    const Row rows[] = {
        {1, device + ",rs232.number=\"0\"", 4, "The modem answered BUSY to \"ATDT0\""},
        {1, device + ",rs232.number=\"1\"", 4, "The modem answered NO CARRIER to \"ATDT1\""},
        {1, device + ",rs232.init=\"XYZ\",rs232.number=\"5\"", 4, "The modem answered ERROR to \"XYZ\""},
        {1, device, 2, "No number to dial: give rs232.number in the protocol parameters"},
        {0, "", 2, "No serial device: give rs232.device in the protocol parameters"},
        {0, "rs232.device=\"" + pty.dir.file("absent") + "\"", 2,
            "Cannot open " + pty.dir.file("absent") + ": No such file or directory"},
        // A device that is no terminal.
        {0, "rs232.device=\"/dev/null\"", 2, "Cannot set up /dev/null as a serial line"},
        {0, device + ",rs232.speed=\"12345\"", 2, "The speed \"12345\" is not one the serial line offers"},
    };
    for (const Row& row : rows) {
        const NCCHANNEL channel = start(row.variant, row.params);
        EXPECT_EQ(api.open(channel, 0), 0) << row.text;
        const ErrorReport report = errorOf(api, channel);
        EXPECT_EQ(report.category, row.category) << row.text;
        // Only the start is compared, so text that follows, such as an added reason, does not fail
        // the row.
        EXPECT_EQ(report.text.substr(0, row.text.size()), row.text);
        EXPECT_EQ(api.shutdown(channel), 1);
    }
}

}  // namespace
