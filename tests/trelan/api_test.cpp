// The communication interface's own behaviour, through a private copy of
// libtrelan with drivers made for the tests beside it.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "tests/support/temp_dir.h"
#include "tests/trelan/harness.h"

using namespace mirabo::trelan::test;

namespace {

// Runs on a private copy of the library with fault.prt and no_info.prt beside it. The constructor
// adds a file that is not a module and a sub folder holding another fault.prt, so that start-up
// can be checked against files that are present but not usable drivers.
class Api : public testing::Test {
protected:
    Api()
        : copy({{testModule("fault.prt"), "fault.prt"}, {testModule("no_info.prt"), "no_info.prt"}})
        , api(copy.api())
    {
        mirabo::test::writeFile((copy.folder() / "garbage.prt").string(), "not a module at all");
        std::filesystem::create_directory(copy.folder() / "sub");
        std::filesystem::copy_file(testModule("fault.prt"), copy.folder() / "sub" / "fault.prt");
    }

    // Makes a channel named Fault that selects fault.prt and stores params as its protocol
    // parameters; the tests use fault.* entries such as fault.write="0" to choose how the driver
    // answers.
    NCCHANNEL faultChannel(const std::string& params)
    {
        const NCCHANNEL channel = channels.make("Fault", "", "fault.prt");
        Channels::setText(channel, NCPROP_PROTOCOL_PARAMS, 0, params);
        return channel;
    }

    // Members are built in declaration order: channels first, then copy, and api last, because it
    // is bound to copy.api() and needs the copy to exist.
    Channels channels;
    LibraryCopy copy;
    const mirabo::trelan::test::Api& api;
};

// Handle 0 is no channel: its error is code 11 in category 4, with the fixed text below.
TEST_F(Api, ErrorOfChannelZero)
{
    const ErrorReport report = errorOf(api, 0);
    EXPECT_EQ(report.code, 11u);
    EXPECT_EQ(report.category, 4u);
    EXPECT_EQ(report.text, "Internal error: The dwID parameter is invalid.");
}

TEST_F(Api, StartUpFailuresExplainThemselves)
{
    struct Row {
        const char* driverFile;
        int32_t variant;
        uint32_t code;
        uint32_t category;
        const char* text;
    };
    // Each row picks a driver file and variant; start-up must return 0 and leave the listed code,
    // category and text. The file in the sub folder and the folder itself both count as not
    // loadable, while garbage.prt, no_info.prt and variant 1 of fault.prt count as invalid.
    const Row rows[] = {
        {"", 0, 17, 2, "No communication protocol has been selected."},
        {"absent.prt", 0, 12, 2, "The communication protocol driver could not be loaded."},
        // Only files beside the library are drivers.
        {"sub/fault.prt", 0, 12, 2, "The communication protocol driver could not be loaded."},
        {"sub", 0, 12, 2, "The communication protocol driver could not be loaded."},
        {"garbage.prt", 0, 14, 2, "The communication protocol driver is invalid."},
        {"no_info.prt", 0, 14, 2, "The communication protocol driver is invalid."},
        {"fault.prt", 1, 14, 2, "The communication protocol driver is invalid."},
    };
    for (const Row& row : rows) {
        const NCCHANNEL channel = channels.make(
            std::string("Row") + std::to_string(&row - rows), "", row.driverFile, row.variant);
        EXPECT_EQ(api.startUp(channel, 0, nullptr), 0) << row.driverFile;
        const ErrorReport report = errorOf(api, channel);
        EXPECT_EQ(report.code, row.code) << row.driverFile;
        EXPECT_EQ(report.category, row.category) << row.driverFile;
        EXPECT_EQ(report.text, row.text) << row.driverFile;
        // The failed record answers for the channel until it is replaced.
        EXPECT_EQ(api.open(channel, 0), 0);
        // Open on a failed start-up returns 0 and reports code 18, not the start-up's code.
        EXPECT_EQ(errorOf(api, channel).code, 18u) << row.driverFile;
        // Shutting down frees it: nothing is left to stop.
        EXPECT_EQ(api.shutdown(channel), 1) << row.driverFile;
        // The first shutdown returns 1 because it drops the failed record; a second finds nothing
        // and returns 0.
        EXPECT_EQ(api.shutdown(channel), 0) << row.driverFile;
    }
}

TEST_F(Api, ChannelWithoutAnySelectionFails)
{
    const NCCHANNEL channel = channels.make("Bare", "", "");
    EXPECT_EQ(api.startUp(channel, 0, nullptr), 0);
    EXPECT_EQ(errorOf(api, channel).text, "No communication protocol has been selected.");
    // A later start-up with a selection replaces the failed record.
    NCDRIVER driver{};
    std::strcpy(driver.driverFile, "fault.prt");
    NCSetProp(channel, &NCPROP_PROTOCOL, 0, &driver, sizeof driver);
    // After NCSetProp stores a selection, the same channel starts (1) and its error code is back
    // to 0.
    EXPECT_EQ(api.startUp(channel, 0, nullptr), 1);
    EXPECT_EQ(errorOf(api, channel).code, 0u);
    EXPECT_EQ(api.shutdown(channel), 1);
}

TEST_F(Api, DriverStartUpFailureLeavesNoRecord)
{
    // Here the driver itself fails its start-up. Unlike the library's own failures above, no
    // record is kept: the error code stays 0 and open fails.
    const NCCHANNEL channel = faultChannel("fault.startup=\"0\"");
    EXPECT_EQ(api.startUp(channel, 0, nullptr), 0);
    EXPECT_EQ(errorOf(api, channel).code, 0u);
    EXPECT_EQ(api.open(channel, 0), 0);
}

TEST_F(Api, FailingWriteReportsTheDriversError)
{
    const NCCHANNEL channel = faultChannel("fault.write=\"0\"");
    ASSERT_EQ(api.startUp(channel, 0, nullptr), 1);
    ASSERT_EQ(api.open(channel, 0), 1);
    // A refused write returns 0; the error then carries the driver's own code 77 and text, and
    // close and shutdown still succeed afterwards.
    EXPECT_EQ(api.write(channel, "X;\r\n", 4), 0);
    const ErrorReport report = errorOf(api, channel);
    EXPECT_EQ(report.code, 77u);
    EXPECT_EQ(report.text, "The test driver refused the write");
    EXPECT_EQ(api.close(channel, 1), 1);
    EXPECT_EQ(api.shutdown(channel), 1);
}

TEST_F(Api, TransfersPassTheDriversCode)
{
    struct Row {
        const char* params;
        uint32_t result;
    };
    // The driver's upload answer comes back unchanged: 42 or 0, and 0 when no fault.upload entry
    // is given.
    const Row rows[] = {{"fault.upload=\"42\"", 42}, {"fault.upload=\"0\"", 0}, {"", 0}};
    for (const Row& row : rows) {
        const NCCHANNEL channel = faultChannel(row.params);
        ASSERT_EQ(api.startUp(channel, 0, nullptr), 1);
        EXPECT_EQ(api.fileUpload(channel, 1, 2, 3, 4), row.result) << row.params;
        EXPECT_EQ(api.shutdown(channel), 1);
    }
    // A driver without the entry point: a failure, never a success.
    const NCCHANNEL channel = faultChannel("");
    ASSERT_EQ(api.startUp(channel, 0, nullptr), 1);
    // The failure code 10 is the same one the calls without an entry point report below.
    EXPECT_EQ(api.fileDownload(channel, 1, 2, 3, 4), 10u);
    EXPECT_EQ(errorOf(api, channel).text, "TRELAN - Internal Error.");
    EXPECT_EQ(api.shutdown(channel), 1);
}

TEST_F(Api, CallsWithoutDriverOrEntryPoint)
{
    const NCCHANNEL started = faultChannel("");
    ASSERT_EQ(api.startUp(started, 0, nullptr), 1);
    // Never started: no record, so its error is the module-wide one.
    const NCCHANNEL idle = channels.make("Idle", "", "fault.prt");
    // Shared by every read in the rows and after the shutdown.
    char buffer[16];
    struct Row {
        const char* call;
        NCCHANNEL channel;
        std::function<int32_t()> run;
        uint32_t code;
    };
    // Calls on a never-started channel fail with code 18 in category 2; calls the started fault
    // driver has no entry point for fail with code 10 in category 4.
    const Row rows[] = {
        {"read", idle, [&] { return api.read(idle, buffer, sizeof buffer); }, 18},
        {"write", idle, [&] { return api.write(idle, "x", 1); }, 18},
        {"mode", idle, [&] { return api.mode(idle, 1, 1); }, 18},
        {"state", idle, [&] { return api.state(idle); }, 18},
        {"mode", started, [&] { return api.mode(started, 1, 1); }, 10},
        {"setup", started, [&] { return api.setupConnection(started, 0); }, 10},
        {"hangup", started, [&] { return api.hangupConnection(started); }, 10},
        {"state", started, [&] { return api.state(started); }, 10},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.run(), 0) << row.call;
        const ErrorReport report = errorOf(api, row.channel);
        EXPECT_EQ(report.code, row.code) << row.call;
        EXPECT_EQ(report.category, row.code == 18 ? 2u : 4u) << row.call;
    }
    EXPECT_EQ(api.shutdown(started), 1);
    // The record is gone with the shutdown.
    EXPECT_EQ(api.shutdown(started), 0);
    // After shutdown the channel behaves as one never started: read returns 0 and the error is
    // code 18.
    EXPECT_EQ(api.read(started, buffer, sizeof buffer), 0);
    EXPECT_EQ(errorOf(api, started).code, 18u);
}

TEST_F(Api, OpenRecordsThePortDescription)
{
    const NCCHANNEL channel = faultChannel("");
    ASSERT_EQ(api.startUp(channel, 0, nullptr), 1);
    ASSERT_EQ(api.open(channel, 0), 1);
    // Open stores the driver's port description at index 4 of the channel ID property, and
    // configInfo hands back the same text.
    EXPECT_EQ(Channels::text(channel, NCPROP_CHANNEL_ID, 4), "fault driver");
    char text[64] = {};
    EXPECT_EQ(api.configInfo(channel, text, sizeof text), 1);
    EXPECT_STREQ(text, "fault driver");
    EXPECT_EQ(api.close(channel, 1), 1);
    EXPECT_EQ(api.shutdown(channel), 1);
}

TEST_F(Api, InfoCarriesTheProtocol)
{
    const NCCHANNEL channel = faultChannel("");
    ASSERT_EQ(api.startUp(channel, 0, nullptr), 1);
    COMMINFO info{};
    info.size = sizeof info;
    ASSERT_EQ(api.info(channel, &info), 1);
    // The version fields and help file are fixed; the protocol name and the values 5 and 6 come
    // from the driver.
    EXPECT_EQ(info.version, 0x502u);
    EXPECT_EQ(info.baseVersion, 0x501u);
    EXPECT_STREQ(info.helpFile, "Trelan.hlp");
    EXPECT_STREQ(info.protocol.name, "Fault");
    EXPECT_EQ(info.protocol.valueA, 5u);
    EXPECT_EQ(info.protocol.valueB, 6u);

    COMMINFO wrong{};
    // A caller-given size of 68 makes info refuse with 0.
    wrong.size = 68;
    EXPECT_EQ(api.info(channel, &wrong), 0);
    EXPECT_EQ(api.shutdown(channel), 1);

    // A channel never started still gets the fixed fields.
    const NCCHANNEL idle = channels.make("Idle", "", "fault.prt");
    COMMINFO none{};
    none.size = sizeof none;
    // The idle channel gets 0 and code 18, yet the fixed version field is still filled in.
    EXPECT_EQ(api.info(idle, &none), 0);
    EXPECT_EQ(none.version, 0x502u);
    EXPECT_EQ(errorOf(api, idle).code, 18u);
}

TEST_F(Api, SecondStartUpLeavesTheRunningPortAlone)
{
    // fault.read="<" sets what the driver reads. The second start-up on the open port returns 0,
    // and the read still returning "<" shows the port was left running.
    const NCCHANNEL channel = faultChannel("fault.read=\"<\"");
    ASSERT_EQ(api.startUp(channel, 0, nullptr), 1);
    ASSERT_EQ(api.open(channel, 0), 1);
    EXPECT_EQ(api.startUp(channel, 0, nullptr), 0);
    char buffer[8] = {};
    EXPECT_EQ(api.read(channel, buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "<");
    EXPECT_EQ(api.close(channel, 1), 1);
    EXPECT_EQ(api.shutdown(channel), 1);
}

TEST_F(Api, LoginSwitchWithoutEngineOpensPlainly)
{
    // This copy has no login engine beside it.
    const NCCHANNEL channel = faultChannel("fault.read=\"USERNAME:\"");
    // Auto log-on is switched on, but with no engine present open still succeeds with code 0, and
    // the first read gives the raw 9-byte prompt.
    const int32_t on = 1;
    NCSetProp(channel, &TRELANPROP_AUTO_LOGIN, 0, &on, sizeof on);
    ASSERT_EQ(api.startUp(channel, 0, nullptr), 1);
    EXPECT_EQ(api.open(channel, 0), 1);
    EXPECT_EQ(errorOf(api, channel).code, 0u);
    char buffer[32] = {};
    EXPECT_EQ(api.read(channel, buffer, sizeof buffer), 9);
    EXPECT_STREQ(buffer, "USERNAME:");
    EXPECT_EQ(api.close(channel, 1), 1);
    EXPECT_EQ(api.shutdown(channel), 1);
}

}  // namespace
