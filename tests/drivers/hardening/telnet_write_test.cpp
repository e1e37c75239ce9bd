// An exchange that stops reading: telnet.prt's write gives up after the
// channel's time-out with an error, instead of holding its caller for ever.

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "tests/support/loopback.h"
#include "tests/trelan/harness.h"

using namespace mirabo::trelan::test;

namespace {

TEST(TelnetWrite, GivesUpOnAnExchangeThatStopsReading)
{
    // Completes the connection and never reads a byte.
    mirabo::test::SilentListener exchange;
    const Api& api = linkedApi();
    Channels channels;
    const NCCHANNEL c = channels.make("Stuck", ";127.0.0.1;" + std::to_string(exchange.port()), "telnet.prt");
    Channels::setText(c, NCPROP_PROTOCOL_PARAMS, 0, "telnet.timeout=\"300\"");
    ASSERT_EQ(api.startUp(c, 0, nullptr), 1);
    ASSERT_EQ(api.open(c, 0), 1);

    // Writes until the socket's buffers are full and a write fails; a write
    // that never returns is left behind on its own thread.
    auto failed = std::make_shared<std::promise<ErrorReport>>();
    std::future<ErrorReport> report = failed->get_future();
    std::thread([&api, c, failed] {
        const std::string block(65536, 'X');
        for (int i = 0; i < 4096; ++i)
            if (api.write(c, block.data(), uint32_t(block.size())) != 1) {
                failed->set_value(errorOf(api, c));
                return;
            }
    }).detach();
    ASSERT_EQ(report.wait_for(std::chrono::seconds(30)), std::future_status::ready)
        << "the write never returned";
    const ErrorReport error = report.get();
    EXPECT_NE(error.text.find("Cannot write to the connection"), std::string::npos) << error.text;
    EXPECT_NE(error.text.find("timed out"), std::string::npos) << error.text;
    EXPECT_EQ(api.shutdown(c), 1);
}

}  // namespace
