// Saving a sequence over an existing file: the file keeps its mode, and a
// link is written through to the file it leads to.

#include <gtest/gtest.h>

#include <QString>
#include <filesystem>
#include <sys/stat.h>

#include "studio/sequence/file_lines.h"
#include "tests/support/temp_dir.h"

namespace mirabo::studio {
namespace {

class SequenceReplace : public testing::Test {
protected:
    SequenceReplace() { previous = ::umask(022); }
    ~SequenceReplace() override { ::umask(previous); }

    static mode_t modeOf(const std::string& file)
    {
        struct stat st { };
        return ::stat(file.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }

    mode_t previous;
    mirabo::test::TempDir dir;
};

TEST_F(SequenceReplace, KeepsTheModeOfAPrivateFile)
{
    const std::string file = dir.file("PRIVATE.SEQ");
    saveBytes(QString::fromStdString(file), "first\r\n");
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    saveBytes(QString::fromStdString(file), "second\r\n");
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(mirabo::test::readFile(file), "second\r\n");
}

TEST_F(SequenceReplace, WritesThroughALink)
{
    std::filesystem::create_directory(dir.path() / "shared");
    const std::string original = dir.file("shared/MAIN.SEQ");
    const std::string link = dir.file("MAIN.SEQ");
    saveBytes(QString::fromStdString(original), "first\r\n");
    ASSERT_EQ(::chmod(original.c_str(), 0640), 0);
    std::filesystem::create_symlink(original, link);
    saveBytes(QString::fromStdString(link), "second\r\n");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(mirabo::test::readFile(original), "second\r\n");
    EXPECT_EQ(modeOf(original), 0640u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "shared"),
                  std::filesystem::directory_iterator()),
        1);
}

}  // namespace
}  // namespace mirabo::studio
