// Connect requests and log-on answers of an MML channel, counted where they
// arrive: in the transcript of mml-sim asking for a log-on first.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "studio/channel/channel_facade.h"
#include "studio/channel/channel_setup.h"
#include "studio/channel/mml_link.h"
#include "tests/support/channel_file.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "transcript/transcript.h"

namespace {

using mirabo::studio::ChannelFacade;
using mirabo::studio::ChannelMenu;
using mirabo::studio::MmlLink;
using mirabo::test::Simulator;
using mirabo::test::writeLoopbackChannelFile;

// What mml-sim has recorded so far.
std::vector<mirabo::transcript::Record> records(const std::string& transcript)
{
    std::optional<mirabo::transcript::TranscriptError> error;
    std::vector<mirabo::transcript::Record> all
        = mirabo::transcript::parseTranscript(mirabo::test::readFile(transcript), error);
    EXPECT_FALSE(error) << transcript;
    return all;
}

// Line ends the client sent: each connect request is one.
std::size_t linesSent(const std::string& transcript)
{
    std::size_t n = 0;
    for (const mirabo::transcript::Record& r : records(transcript))
        if (r.direction == 'C')
            n += std::size_t(std::count(r.bytes.begin(), r.bytes.end(), '\r'));
    return n;
}

bool exchangeSent(const std::string& transcript, const std::string& text)
{
    std::string sent;
    for (const mirabo::transcript::Record& r : records(transcript))
        if (r.direction == 'E')
            sent += r.bytes;
    return sent.find(text) != std::string::npos;
}

TEST(ChannelConnect, TimeOutZeroMakesOneConnectRequest)
{
    // The exchange asks for a log-on, which the channel never sees as a
    // prompt: it stays unconnected whatever it asks.
    struct Case {
        int timeOut;
        bool once;
    };
    const Case cases[] = {{0, true}, {-1, true}, {1, false}};
    for (const Case& c : cases) {
        mirabo::test::TempDir dir;
        mirabo::test::writeFile(dir.file("login"), "operator:secret\n");
        const std::string transcript = dir.file("sim.txt");
        Simulator sim({"--login-file", dir.file("login"), "--transcript", transcript});
        MmlLink channel(nullptr);
        channel.ChannelName
            = QString::fromStdString(writeLoopbackChannelFile(dir.file("sim.chn"), sim.port()));
        ASSERT_TRUE(channel.open(false));
        MmlLink::pumpMessages(5000, [&] { return exchangeSent(transcript, "USERNAME:"); });
        ASSERT_EQ(linesSent(transcript), 0u);

        channel.TimeOut = c.timeOut;
        int requests = 0;
        channel.OnTraffic = [&](MmlLink&, mirabo::studio::LinkTraffic kind, std::string_view) {
            requests += kind == mirabo::studio::LinkTraffic::Connect;
        };
        EXPECT_TRUE(channel.connect()) << c.timeOut;
        uint32_t status = 0;
        EXPECT_FALSE(channel.ChannelID != 0 && MML_ISource_Status(channel.ChannelID, &status)
            && (status & MMLSTATUS_CONNECTED))
            << c.timeOut;
        // Whatever is still on its way arrives.
        MmlLink::pumpMessages(500);
        if (c.once) {
            EXPECT_EQ(linesSent(transcript), 1u) << c.timeOut;
            EXPECT_EQ(requests, 1) << c.timeOut;
        } else {
            EXPECT_GE(linesSent(transcript), 2u) << c.timeOut;
            EXPECT_EQ(std::size_t(requests), linesSent(transcript)) << c.timeOut;
        }
    }
}

TEST(ChannelSetUp, TheLogOnIsAnsweredOncePerOpenedChannel)
{
    mirabo::test::TempDir dir;
    // The set-up's own log-on lines, as the settings hold them by default.
    mirabo::test::writeFile(dir.file("login"), "qlem:3vimbet\n");
    // A terminal server that says it is trying the exchange, then asks.
    mirabo::test::writeFile(dir.file("logon.tbl"),
        "set username Trying 127.0.0.1 ...\\r\\nUSERNAME:\n"
        "command DISPTIME\n  header\n  executed\n");
    const std::string transcript = dir.file("sim.txt");
    Simulator sim(
        {"--table", dir.file("logon.tbl"), "--login-file", dir.file("login"), "--transcript", transcript});
    // The questions count as prompts; no connect character, which would
    // answer the first question with an empty line.
    ChannelFacade facade(QString::fromStdString(writeLoopbackChannelFile(dir.file("sim.chn"), sim.port(),
        "itumml.trg:0", "prompt <\nprompt USERNAME:\nprompt PASSWORD:\nctrl-connect off")));
    QStringList sent;
    facade.OnCommandSent = [&](const QString& command) { sent.append(command); };
    std::string recorded;
    facade.mmlLink().OnTraffic = [&](MmlLink&, mirabo::studio::LinkTraffic kind, std::string_view text) {
        if (kind == mirabo::studio::LinkTraffic::Sent)
            recorded += std::string(text) + '\n';
    };
    ChannelMenu menu(facade);
    for (const int number : {1, 2, 2}) {
        menu.choose(number, std::chrono::milliseconds(300));
        ASSERT_TRUE(facade.connected()) << number;
        EXPECT_TRUE(facade.printout().join(QLatin1Char('\n')).contains(QLatin1String("Trying"))) << number;
        // Logged on: the exchange answers commands.
        facade.sendCommand(QStringLiteral("[Send(DISPTIME;)]"));
        MmlLink::pumpMessages(10000, [&] { return facade.printoutReady(); });
        EXPECT_TRUE(facade.printout().contains(QStringLiteral("EXECUTED"))) << number;
    }
    facade.closeChannel();
    MmlLink::pumpMessages(300);

    struct Dialogue {
        std::string typed;
        std::string shown;
    };
    std::map<int, Dialogue> connections;
    for (const mirabo::transcript::Record& r : records(transcript))
        if (r.direction != 'N')
            (r.direction == 'C' ? connections[r.connection].typed : connections[r.connection].shown)
                += r.bytes;
    ASSERT_EQ(connections.size(), 3u);
    for (const auto& [connection, d] : connections) {
        const auto count = [](const std::string& in, const std::string& what) {
            std::size_t n = 0;
            for (std::size_t at = in.find(what); at != std::string::npos; at = in.find(what, at + 1))
                ++n;
            return n;
        };
        EXPECT_EQ(count(d.shown, "USERNAME:"), 1u) << connection << "\n" << d.shown;
        EXPECT_EQ(count(d.shown, "PASSWORD:"), 1u) << connection;
        EXPECT_EQ(count(d.shown, "LOGIN INCORRECT"), 0u) << connection << "\n" << d.shown;
        EXPECT_EQ(count(d.typed, "qlem"), 1u) << connection << "\n" << d.typed;
        EXPECT_TRUE(d.typed.starts_with("qlem\r")) << connection << "\n" << d.typed;
    }
    // Whoever watches or records the commands never saw the log-on lines.
    EXPECT_EQ(sent, QStringList(3, QStringLiteral("DISPTIME;")));
    EXPECT_EQ(recorded, "DISPTIME;\nDISPTIME;\nDISPTIME;\n");
}

}  // namespace
