// The insertion and append rules of the editor's templates, and the gutter.
#include <gtest/gtest.h>

#include "studio/workbench/code_templates.h"
#include "studio/workbench/script_text.h"

namespace mirabo::studio {
namespace {

QStringList numbered(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("line %1").arg(i);
    return lines;
}

// caretLine and caretColumn are the caret before the insertion; expectedLine is the caret line
// after it. The column is expected to stay the same.
struct InsertCase {
    const char* name;
    int caretLine;
    int caretColumn;
    QString text;
    QStringList expected;
    int expectedLine;
};

class InsertRule : public testing::TestWithParam<InsertCase> { };

TEST_P(InsertRule, LinesGoAboveTheCaretLineAndTheCaretMovesDownKeepingItsColumn)
{
    const InsertCase& c = GetParam();
    ScriptText script{numbered(5), c.caretLine, c.caretColumn};
    insertTemplate(script, c.text);
    EXPECT_EQ(script.lines, c.expected);
    EXPECT_EQ(script.line, c.expectedLine);
    EXPECT_EQ(script.column, c.caretColumn);
}

// A final line break adds no empty line (two lines at 0 move the caret to 2), and "\r\n" counts as
// one break. A caret at 5, past the last of five lines, appends at the end and moves to 7.
INSTANTIATE_TEST_SUITE_P(Cases, InsertRule,
    testing::Values(InsertCase{"SetYesOnLine3", 3, 2, QStringLiteral("SetYes;"),
                        {"line 0", "line 1", "line 2", "SetYes;", "line 3", "line 4"}, 4},
        InsertCase{"FinalBreakAddsNoLine", 0, 0, QStringLiteral("a\nb\n"),
            {"a", "b", "line 0", "line 1", "line 2", "line 3", "line 4"}, 2},
        InsertCase{"CarriageReturnsCountOnce", 5, 1, QStringLiteral("a\r\nb"),
            {"line 0", "line 1", "line 2", "line 3", "line 4", "a", "b"}, 7}),
    [](const auto& info) { return std::string(info.param.name); });

// Because the caret moves below each insertion, the second template lands after the first: the
// caret goes from 1 to 2 to 3.
TEST(InsertRule, TemplatesInsertedOneAfterAnotherKeepTheirOrder)
{
    ScriptText script{{QStringLiteral("begin"), QStringLiteral("end;")}, 1, 0};
    insertTemplate(script, QStringLiteral("SetYes;"));
    insertTemplate(script, QStringLiteral("SetNo;"));
    EXPECT_EQ(script.lines, (QStringList{"begin", "SetYes;", "SetNo;", "end;"}));
    EXPECT_EQ(script.line, 3);
}

// Appending adds the text to the end of the caret line, opens an empty line below it and puts the
// caret at column 0 there. Item 3 of the file menu is the one marked for appending. With false as
// the third argument no line is opened, and the caret stays on its line just after the text, at
// column 1.
TEST(AppendRule, TextGoesToTheEndOfTheCaretLineAndALineFollows)
{
    ScriptText script{{QStringLiteral("begin"), QStringLiteral("  if "), QStringLiteral("end;")}, 1, 2};
    const CodeTemplate fileExists = fileTemplates().at(3);
    ASSERT_TRUE(fileExists.append);
    appendTemplate(script, fileExists.text);
    EXPECT_EQ(script.lines, (QStringList{"begin", "  if fileexists(filename);", "", "end;"}));
    EXPECT_EQ(script.line, 2);
    EXPECT_EQ(script.column, 0);

    appendTemplate(script, QStringLiteral("x"), false);
    EXPECT_EQ(script.lines.at(2), QStringLiteral("x"));
    EXPECT_EQ(script.line, 2);
    EXPECT_EQ(script.column, 1);
}

// The width follows bands of the line count: below 100 gives 20, 100 to 999 gives 40, and 1000 or
// more gives 60.
TEST(Gutter, WidthFollowsTheLineCount)
{
    const std::pair<int, int> cases[] = {{1, 20}, {99, 20}, {100, 40}, {999, 40}, {1000, 60}, {50000, 60}};
    for (const auto& [lines, width] : cases)
        EXPECT_EQ(gutterWidth(lines), width) << lines << " lines";
}

// The default script is an empty line, begin, an empty line and end;. A script is blank only when
// it has no lines or only empty ones, so a single space is not blank.
TEST(DefaultScript, BlankScriptsAreReplaced)
{
    EXPECT_EQ(defaultScript(), (QStringList{"", "begin", "", "end;"}));
    EXPECT_TRUE(isBlankScript({}));
    EXPECT_TRUE(isBlankScript({QString()}));
    EXPECT_TRUE(isBlankScript({QString(), QString()}));
    EXPECT_FALSE(isBlankScript({QStringLiteral(" ")}));
    EXPECT_FALSE(isBlankScript(defaultScript()));
}

}  // namespace
}  // namespace mirabo::studio
