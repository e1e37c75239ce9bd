/*
 * Checks the MML command-line helpers. continuesCommand decides from one line whether the command
 * goes on to the next line, and skippedLine decides whether a line is blank or a comment to pass
 * over. FileSource reads a command file from a 1-based start line, converts each line into the
 * display set, and treats a missing file as empty.
 */
#include <gtest/gtest.h>

#include "mml/command_lines.h"
#include "tests/support/temp_dir.h"

namespace mirabo::mml {
namespace {

TEST(CommandLines, WhichLinesContinueTheCommand)
{
    // The rows show that a trailing comma continues the command, even before blanks or a !
    // comment. A ';' ends it, even one inside the comment. A comma that appears only in a comment,
    // or on an @ line, does not continue it.
    const struct {
        const char* line;
        bool continues;
    } cases[] = {
        {"DISPSUB:DN=2001,", true},
        {"DISPSUB:DN=2001, \t", true},
        {"CREATE:A=(1)", true},
        {"CREATE:A=(1,2)", false},
        {"CREATE:A=(1,2),B=3", false},
        {"CREATE:A=1, B=(2)", false},
        {"DISPSUB:DN=2001;", false},
        {"DISPSUB:DN=2001,;", false},
        {"DISPSUB:DN=2001, ! more follows !", true},
        {"DISPSUB:DN=2001 ! a, b,", false},
        {"DISPSUB:DN=2001, ! ends here; ", false},
        {"  @WAIT 5,", false},
        {"", false},
        {"PLAIN", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(continuesCommand(c.line), c.continues) << '"' << c.line << '"';
}

TEST(CommandLines, BlankAndCommentLinesAreSkipped)
{
    EXPECT_TRUE(skippedLine("", false));
    EXPECT_TRUE(skippedLine(" \t ", true));
    // The second argument decides whether comment lines are kept: with true, "  ! note" is not
    // skipped, while blank lines are skipped either way.
    EXPECT_TRUE(skippedLine("  ! note", false));
    EXPECT_FALSE(skippedLine("  ! note", true));
    EXPECT_FALSE(skippedLine("DISPTIME;", false));
}

TEST(FileSource, ReadsFromTheStartLineInTheDisplaySet)
{
    mirabo::test::TempDir dir;
    const std::string path = dir.file("cmds.txt");
    // 0x82 is e-acute in code page 850 and 0xE9 in the display set.
    mirabo::test::writeFile(path, std::string("ONE;\r\nTWO \x82;\nTHREE;"));
    FileSource source(path, 2);
    std::string line;
    ASSERT_TRUE(source.readLine(line));
    EXPECT_EQ(line, "TWO \xE9;");
    EXPECT_FALSE(source.atEnd());
    ASSERT_TRUE(source.readLine(line));
    EXPECT_EQ(line, "THREE;");
    // atEnd turns true as soon as the last line has been read, before a further readLine fails.
    EXPECT_TRUE(source.atEnd());
    EXPECT_FALSE(source.readLine(line));
}

TEST(FileSource, AMissingFileIsAnEmptySource)
{
    FileSource source("/nonexistent/dir/cmds.txt", 1);
    std::string line;
    EXPECT_TRUE(source.atEnd());
    EXPECT_FALSE(source.readLine(line));
}

}  // namespace
}  // namespace mirabo::mml
