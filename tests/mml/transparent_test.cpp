// The transparent and file-transfer interfaces against mml-sim on loopback:
// the port calls reach telnet.prt through libtrelan whether the client
// started the port itself or libmml opened it for an MML channel.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "platform/msgwnd.h"
#include "tests/mml/channel_fixture.h"
#include "tests/support/process.h"
#include "trelan.h"

namespace mirabo::mml::test {
namespace {

using Clock = std::chrono::steady_clock;
using mirabo::test::Simulator;

// Reads through the transparent interface until the text received ends with
// `tail` (telnet negotiation is removed by the driver).
std::string readUntil(NCCHANNEL channel, const std::string& tail)
{
    std::string text;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!text.ends_with(tail) && Clock::now() < deadline) {
        char buffer[256];
        const int32_t count = MML_ITransparent_Read(channel, buffer, sizeof buffer);
        if (count < 0)
            break;
        if (count == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        text.append(buffer, std::size_t(count));
    }
    return text;
}

struct ErrorReport {
    uint32_t code = 0;
    uint32_t category = 0;
    std::string text;
};

ErrorReport lastError(NCCHANNEL channel)
{
    ErrorReport report;
    char text[256] = {};
    report.code = MML_ITransparent_Error(channel, &report.category, text, sizeof text);
    report.text = text;
    return report;
}

enum class Started { ByTheClient, ByLibmml };

TEST(Transparent, PortCallsAndFileTransfersReachTheProtocolDriver)
{
    for (const Started how : {Started::ByTheClient, Started::ByLibmml}) {
        SCOPED_TRACE(how == Started::ByTheClient ? "started by the client" : "opened by libmml");
        Simulator sim;
        Channels channels;
        const NCCHANNEL channel = channels.make(sim.port(), "itumml.trg");

        // Nothing started yet: every call fails and says why.
        EXPECT_EQ(MML_ITransparent_Write(channel, "X", 1), 0);
        EXPECT_EQ(lastError(channel).code, uint32_t(TRELANERR_NO_DRIVER));
        EXPECT_EQ(MML_IFileTransfer_FileUpload(channel, 0, 0, 0, 0), uint32_t(TRELANERR_NO_DRIVER));

        std::string greeting;
        if (how == Started::ByTheClient) {
            ASSERT_EQ(COMMStartUp(channel, 0, nullptr), 1);
            ASSERT_EQ(MML_ITransparent_Open(channel, 0), 1) << lastError(channel).text;
            greeting = readUntil(channel, "<");
        } else {
            // libmml consumed the first prompt; the port stays readable
            // here because nothing dispatches the module's poll timer.
            ASSERT_EQ(MML_IMaster_OpenChannel(channel, 0, nullptr), 1);
            ASSERT_EQ(MML_IMaster_VerifyConnection(channel, nullptr, nullptr, 10000), 1);
            greeting = "<";
        }
        EXPECT_EQ(greeting, "<");

        COMMINFO info{};
        info.size = sizeof info;
        ASSERT_EQ(MML_ITransparent_Info(channel, &info), 1);
        EXPECT_STREQ(info.protocol.name, "Telnet (TCP/IP)");
        info.size = 8;
        EXPECT_EQ(MML_ITransparent_Info(channel, &info), 0);

        char config[256] = {};
        ASSERT_EQ(MML_ITransparent_ConfigInfo(channel, config, sizeof config), 1);
        EXPECT_EQ(std::string(config), "telnet 127.0.0.1:" + std::to_string(sim.port()));
        EXPECT_EQ(MML_ITransparent_State(channel), 1);

        const char command[] = "DISPSUB:DN=7;\r";
        ASSERT_EQ(MML_ITransparent_Write(channel, command, uint32_t(std::strlen(command))), 1);
        const std::string answer = readUntil(channel, "END\r\n<");
        EXPECT_EQ(answer.rfind("DISPSUB:DN=7;\r\n", 0), 0u) << answer;
        EXPECT_NE(answer.find("SUBSCRIBER DATA\r\n"), std::string::npos) << answer;

        // What telnet.prt does not offer fails as an error of the interface,
        // never as a success.
        const struct {
            const char* name;
            uint32_t result;
            uint32_t expected;
        } missing[] = {
            {"mode", uint32_t(MML_ITransparent_Mode(channel, 1, 1)), 0},
            {"set-up", uint32_t(MML_ITransparent_SetupConnection(channel, 1)), 0},
            {"upload", MML_IFileTransfer_FileUpload(channel, 1, 2, 3, 4), TRELANERR_INTERNAL},
            {"download", MML_IFileTransfer_FileDownload(channel, 1, 2, 3, 4), TRELANERR_INTERNAL},
        };
        for (const auto& m : missing)
            EXPECT_EQ(m.result, m.expected) << m.name;
        const ErrorReport error = lastError(channel);
        EXPECT_EQ(error.code, uint32_t(TRELANERR_INTERNAL));
        EXPECT_FALSE(error.text.empty());

        if (how == Started::ByTheClient) {
            ASSERT_EQ(MML_ITransparent_HangupConnection(channel), 1);
            EXPECT_EQ(MML_ITransparent_State(channel), 0);
            EXPECT_EQ(MML_ITransparent_Write(channel, "X", 1), 0);
            EXPECT_EQ(lastError(channel).text, "The connection is not open");
            ASSERT_EQ(MML_ITransparent_Open(channel, 0), 1);
            EXPECT_EQ(readUntil(channel, "<"), "<") << "a second session";
            EXPECT_EQ(MML_ITransparent_Close(channel, 0), 1);
            EXPECT_EQ(MML_ITransparent_State(channel), 0);
            EXPECT_EQ(COMMShutdown(channel), 1);
        } else {
            ASSERT_EQ(MML_IMaster_CloseChannel(channel), 1);
        }
        // Once the driver is gone the calls fail again.
        EXPECT_EQ(MML_ITransparent_State(channel), 0);
        EXPECT_EQ(lastError(channel).code, uint32_t(TRELANERR_NO_DRIVER));
    }
}

}  // namespace
}  // namespace mirabo::mml::test
