// Connect requests and log-on answers of an MML channel, counted where they
// arrive: in the transcript of mml-sim asking for a log-on first.

#include <gtest/gtest.h>

#include <algorithm>

#include "itumml.h"
#include "studio/channel/KVChannel.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tools/mml-sim/transcript.h"

namespace {

using mirabo::studio::TKVChannel;
using mirabo::test::binary;
using mirabo::test::Process;
using mirabo::test::Simulator;

// A channel file for mml-sim on `port`; `targetSettings` are the target
// driver's settings lines.
std::string channelFile(const std::string& file, uint16_t port, const std::string& targetSettings = {})
{
    Process make({binary("mirabo-chn"), "new", file, "--name", "sim", "--id",
                     file + ";;127.0.0.1;" + std::to_string(port), "--protocol", "telnet.prt:0", "--target",
                     std::string(ITUMML_FILE) + ":0"},
        true);
    std::string output = make.readAll();
    EXPECT_EQ(make.wait(), 0) << output;
    if (!targetSettings.empty()) {
        Process set(
            {binary("mirabo-chn"), "set", file, "{1B48E8C6-6E7C-4710-B1EE-144374AB3D76}=" + targetSettings},
            true);
        output = set.readAll();
        EXPECT_EQ(set.wait(), 0) << output;
    }
    return file;
}

// What mml-sim has recorded so far.
std::vector<mmlsim::Record> records(const std::string& transcript)
{
    std::optional<mmlsim::TranscriptError> error;
    std::vector<mmlsim::Record> all = mmlsim::parseTranscript(mirabo::test::readFile(transcript), error);
    EXPECT_FALSE(error) << transcript;
    return all;
}

// Line ends the client sent: each connect request is one.
std::size_t linesSent(const std::string& transcript)
{
    std::size_t n = 0;
    for (const mmlsim::Record& r : records(transcript))
        if (r.direction == 'C')
            n += std::size_t(std::count(r.bytes.begin(), r.bytes.end(), '\r'));
    return n;
}

bool exchangeSent(const std::string& transcript, const std::string& text)
{
    std::string sent;
    for (const mmlsim::Record& r : records(transcript))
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
        TKVChannel channel(nullptr);
        channel.ChannelName = QString::fromStdString(channelFile(dir.file("sim.chn"), sim.port()));
        ASSERT_TRUE(channel.Open(false));
        TKVChannel::pumpMessages(5000, [&] { return exchangeSent(transcript, "USERNAME:"); });
        ASSERT_EQ(linesSent(transcript), 0u);

        channel.TimeOut = c.timeOut;
        int requests = 0;
        channel.OnTraffic = [&](TKVChannel&, mirabo::studio::TKVTraffic kind, std::string_view) {
            requests += kind == mirabo::studio::TKVTraffic::Connect;
        };
        EXPECT_TRUE(channel.Connect()) << c.timeOut;
        uint32_t status = 0;
        EXPECT_FALSE(channel.ChannelID != 0 && MML_ISource_Status(channel.ChannelID, &status)
            && (status & MMLSTATUS_CONNECTED))
            << c.timeOut;
        // Whatever is still on its way arrives.
        TKVChannel::pumpMessages(500);
        if (c.once) {
            EXPECT_EQ(linesSent(transcript), 1u) << c.timeOut;
            EXPECT_EQ(requests, 1) << c.timeOut;
        } else {
            EXPECT_GE(linesSent(transcript), 2u) << c.timeOut;
            EXPECT_EQ(std::size_t(requests), linesSent(transcript)) << c.timeOut;
        }
    }
}

}  // namespace
