// A FIFO named like a channel or desktop file: reading it fails at once
// instead of waiting for a writer.

#include <gtest/gtest.h>

#include "tests/support/fifo.h"
#include "tests/support/temp_dir.h"
#include "vireo.h"

namespace {

TEST(Fifo, ReadsFailAtOnce)
{
    mirabo::test::TempDir dir;
    const mirabo::test::Fifo fifo(dir.file("planted.chn"));

    int listRead = -1;
    EXPECT_TRUE(fifo.returnsWithin([&] {
        TPropList list("CHN", 1);
        listRead = list.Read(fifo.path().c_str(), 1);
    }));
    EXPECT_EQ(listRead, 0);

    int deskRead = VIREO_DT_OK;
    EXPECT_TRUE(fifo.returnsWithin([&] {
        TDeskTop desk("DSK", "planted", 1);
        deskRead = desk.Read(fifo.path().c_str(), 0);
    }));
    EXPECT_NE(deskRead, VIREO_DT_OK);
}

}  // namespace
