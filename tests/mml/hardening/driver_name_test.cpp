// Only ".trg" files beside libmml are target drivers: a channel file naming
// any other library that lies there loads nothing.

#include <gtest/gtest.h>

#include "tests/mml/channel_fixture.h"
#include "tests/support/loopback.h"

namespace mirabo::mml::test {
namespace {

TEST(DriverName, OnlyTargetDriverFilesLoad)
{
    mirabo::test::SilentListener listener;
    Channels channels;
    struct Row {
        const char* file;
        uint32_t error;
    };
    const Row rows[] = {
        {"scripted.trg", 0},
        // The same driver built under a library's name.
        {"stray_target.so", 19},
        {".trg", 19},
    };
    for (const Row& row : rows) {
        const NCCHANNEL channel = channels.make(listener.port(), row.file);
        EXPECT_EQ(MML_IMaster_OpenChannel(channel, 0, nullptr), row.error == 0 ? 1 : 0) << row.file;
        EXPECT_EQ(MML_IMaster_GetLastError(channel), row.error) << row.file;
        if (row.error == 0) {
            EXPECT_EQ(MML_IMaster_CloseChannel(channel), 1);
        }
    }
}

}  // namespace
}  // namespace mirabo::mml::test
