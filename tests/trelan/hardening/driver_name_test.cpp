// Only ".prt" files beside libtrelan are protocol drivers: a channel file
// naming any other library that lies there loads nothing.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_dir.h"
#include "tests/trelan/harness.h"

using namespace mirabo::trelan::test;

namespace {

TEST(DriverName, OnlyProtocolDriverFilesLoad)
{
    // The same working driver under names a driver has and names it has not.
    const std::string telnet = libraryFile("telnet.prt");
    LibraryCopy copy(
        {{telnet, "telnet.prt"}, {telnet, "telnet.so"}, {telnet, "libtelnet.so.1"}, {telnet, ".prt"}});
    std::filesystem::create_directory(copy.folder() / "folder.prt");
    const Api& api = copy.api();
    struct Row {
        const char* driverFile;
        bool loads;
    };
    const Row rows[] = {
        {"telnet.prt", true},
        {"telnet.so", false},
        {"libtelnet.so.1", false},
        {".prt", false},
        {"folder.prt", false},
    };
    Channels channels;
    for (const Row& row : rows) {
        const NCCHANNEL channel
            = channels.make(std::string("Row") + std::to_string(&row - rows), ";127.0.0.1;1", row.driverFile);
        EXPECT_EQ(api.startUp(channel, 0, nullptr), row.loads ? 1 : 0) << row.driverFile;
        if (!row.loads) {
            const ErrorReport report = errorOf(api, channel);
            EXPECT_EQ(report.code, 12u) << row.driverFile;
            EXPECT_EQ(report.text, "The communication protocol driver could not be loaded.")
                << row.driverFile;
        }
        EXPECT_EQ(api.shutdown(channel), 1) << row.driverFile;
    }
}

}  // namespace
