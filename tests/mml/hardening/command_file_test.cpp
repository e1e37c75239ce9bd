// A FIFO given as a command file: it reads as an empty file at once instead
// of waiting for a writer.

#include <gtest/gtest.h>

#include "mml/command_lines.h"
#include "tests/support/fifo.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(CommandFile, FifoReadsAsEmpty)
{
    mirabo::test::TempDir dir;
    const mirabo::test::Fifo fifo(dir.file("commands.txt"));
    bool gotLine = true;
    EXPECT_TRUE(fifo.returnsWithin([&] {
        mirabo::mml::FileSource source(fifo.path(), 1);
        std::string line;
        gotLine = source.readLine(line);
    }));
    EXPECT_FALSE(gotLine);
}

}  // namespace
