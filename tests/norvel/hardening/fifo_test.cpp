// FIFOs named like a channel file or the server list: selecting the channel
// and reading the list return at once instead of waiting for a writer.

#include <gtest/gtest.h>

#include "norvel.h"
#include "norvel/directory_config.h"
#include "tests/support/fifo.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(Fifo, ServerListIsNotRead)
{
    mirabo::test::TempDir dir;
    const mirabo::test::Fifo fifo(dir.file("nc.cnf"));
    bool read = true;
    EXPECT_TRUE(fifo.returnsWithin([&] { read = mirabo::norvel::readServerFile(fifo.path()).has_value(); }));
    EXPECT_FALSE(read);
}

TEST(Fifo, ChannelFileIsNotOpened)
{
    mirabo::test::TempDir dir;
    const mirabo::test::Fifo fifo(dir.file("planted.chn"));
    ASSERT_EQ(NCStartup(256, nullptr), 1);
    NCCHANNEL channel = 0;
    EXPECT_TRUE(fifo.returnsWithin(
        [&] { channel = NCSelectChannelDirectly((fifo.path() + ";127.0.0.1;23").c_str(), 0); }));
    if (channel)
        NCDeselectChannel(channel);
    NCShutDown();
}

}  // namespace
