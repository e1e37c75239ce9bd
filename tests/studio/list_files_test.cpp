#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "studio/runner/script_error.h"
#include "studio/script/list_functions.h"
#include "tests/support/qt_printers.h"
#include "tests/support/temp_dir.h"

using namespace mirabo::studio;
using namespace mirabo::studio::scriptlists;
using mirabo::test::readFile;
using mirabo::test::TempDir;
using mirabo::test::writeFile;

namespace {

QString q(const std::string& path)
{
    return QString::fromStdString(path);
}

TEST(ReadListFromFile, AMissingFileGivesMinusOneAndAnEmptyList)
{
    TempDir dir;
    NumberedLists lists;
    const std::string names[] = {dir.file("missing.txt"), dir.path().string(), ""};
    for (const std::string& name : names) {
        lists.at(5) = QStringList{"old"};
        EXPECT_EQ(readlistfromfile(lists, 5, q(name)), -1) << name;
        EXPECT_TRUE(lists.at(5).isEmpty()) << name;
    }
}

TEST(ReadListFromFile, ReadsWindows1252LinesOfAnyBreak)
{
    TempDir dir;
    const std::string file = dir.file("alarms.txt");
    ASSERT_TRUE(writeFile(file, "caf\xe9 \x80 5\r\nLINE2\nLINE3\rLAST\r\n"));
    NumberedLists lists;
    lists.at(5) = QStringList{"old"};
    EXPECT_EQ(readlistfromfile(lists, 5, q(file)), 0);
    EXPECT_EQ(lists.at(5), (QStringList{QString::fromUtf8("café € 5"), "LINE2", "LINE3", "LAST"}));

    ASSERT_TRUE(writeFile(file, ""));
    EXPECT_EQ(readlistfromfile(lists, 5, q(file)), 0);
    EXPECT_TRUE(lists.at(5).isEmpty());
}

TEST(ReadListFromFile, AFileThatFailsToReadEndsTheScript)
{
    // Opens like any file; reading its first page fails.
    NumberedLists lists;
    try {
        readlistfromfile(lists, 5, "/proc/self/mem");
        FAIL() << "no error";
    } catch (const ScriptError& e) {
        EXPECT_TRUE(e.message().contains("/proc/self/mem")) << e.message().toStdString();
    }
}

TEST(ReadListFromFile, AFileWithoutReadPermissionEndsTheScript)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    TempDir dir;
    const std::string file = dir.file("locked.txt");
    ASSERT_TRUE(writeFile(file, "secret\r\n"));
    std::filesystem::permissions(file, std::filesystem::perms::none);
    NumberedLists lists;
    EXPECT_THROW(readlistfromfile(lists, 5, q(file)), ScriptError);
}

TEST(WriteListToFile, WritesWindows1252WithCrLfAndReplacesTheFile)
{
    TempDir dir;
    const std::string file = dir.file("out.txt");
    ASSERT_TRUE(writeFile(file, "previous content that is longer\r\n"));
    NumberedLists lists;
    lists.at(9) = QStringList{QString::fromUtf8("café €"), "", "Ω"};
    EXPECT_EQ(WriteListtoFile(lists, 9, q(file)), 0);
    EXPECT_EQ(readFile(file), "caf\xe9 \x80\r\n\r\n?\r\n");

    EXPECT_EQ(WriteListtoFile(lists, 10, q(file)), 0);
    EXPECT_EQ(readFile(file), "");
    // Nothing but the file itself is left in the directory.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(WriteListToFile, AFailedWriteGivesMinusOneAndKeepsTheOldFile)
{
    TempDir dir;
    NumberedLists lists;
    lists.at(1) = QStringList{"new"};
    EXPECT_EQ(WriteListtoFile(lists, 1, q(dir.file("no/such/dir/out.txt"))), -1);
    EXPECT_EQ(WriteListtoFile(lists, 1, q(dir.path().string())), -1);
    EXPECT_EQ(WriteListtoFile(lists, 1, ""), -1);

    if (geteuid() == 0)
        return;
    const std::filesystem::path locked = dir.path() / "locked";
    std::filesystem::create_directory(locked);
    const std::string file = (locked / "out.txt").string();
    ASSERT_TRUE(writeFile(file, "old\r\n"));
    std::filesystem::permissions(
        locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_EQ(WriteListtoFile(lists, 1, q(file)), -1);
    EXPECT_EQ(readFile(file), "old\r\n");
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

TEST(ListFiles, RoundTripKeepsEveryEntry)
{
    TempDir dir;
    const std::string file = dir.file("round.txt");
    NumberedLists lists;
    lists.at(0) = QStringList{"  indented", "", QString::fromUtf8("Ä ö ß ‰"), "tail  "};
    ASSERT_EQ(WriteListtoFile(lists, 0, q(file)), 0);
    ASSERT_EQ(readlistfromfile(lists, 1, q(file)), 0);
    EXPECT_EQ(lists.at(1), lists.at(0));
}

}  // namespace
