/*
 * Runs parameter programs against printouts and checks the text each one selects. A program line
 * holds a keyword padded with dots, followed by an argument. The lines move a cursor of line and
 * column over the printout, search for text, cut text at the cursor, or collect cut text from many
 * lines into the list that ProgramContext refers to. Page headers, lines with PAGE and two blanks
 * on each side, are stepped over when cutting. The tests also cover the forms a number may take,
 * the error naming the parameter and program line, and which programs count as runnable.
 */
#include <gtest/gtest.h>

#include "studio/runner/parameter_program.h"
#include "tests/support/qt_printers.h"

using namespace mirabo::studio;

namespace {

// A keyword padded to its fixed width, followed by its argument.
QString gotoLine(int k)
{
    // Each keyword is padded with dots to 22 characters, so its argument begins at column 23.
    return QStringLiteral("GOTO LINE.............%1").arg(k);
}
QString findString(const QString& s)
{
    return QStringLiteral("FIND STRING...........") + s;
}
QString gotoRight(int k)
{
    return QStringLiteral("GOTO RIGHT............%1").arg(k);
}
QString gotoLeft(int k)
{
    return QStringLiteral("GOTO LEFT.............%1").arg(k);
}
QString collectUntil(const QString& len)
{
    return QStringLiteral("COLLECT UNTIL.........") + len;
}
QString selParameter(int len)
{
    return QStringLiteral("SEL PARAMETER LENGHT..%1").arg(len);
}
const QString collectAll = QStringLiteral("COLLECT ALL.........");
const QString lineUp = QStringLiteral("LINEUP");
const QString lineDown = QStringLiteral("LINEDOWN");

const QStringList subscriber = {
    "MIRABO-SIM  2026-12-12  21:30:00",
    "START",
    "DN    STATE      CATEGORY",
    "2001  IDLE       ORDINARY",
    "2002  BUSY       PAYPHONE",
    "EXCH-1  PAGE  2",
    "2003  LOCKED     ORDINARY",
    "END",
};

struct Result {
    QString value;
    QStringList collected;
};

// The copy of collected is handed to the context and read back after the run, so whatever the
// program added or removed shows in the result.
Result run(const QStringList& program, const QStringList& printout, int n = 3, QStringList collected = {},
    bool listenMode = false)
{
    // The last member is an event callback, left empty here.
    ProgramContext context{printout, collected, listenMode, {}};
    Result result;
    result.value = runParameterProgram(program, n, context);
    result.collected = collected;
    return result;
}

struct ValueCase {
    const char* name;
    QStringList program;
    QStringList printout;
    QString value;

    friend void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }
};

class ProgramValue : public testing::TestWithParam<ValueCase> { };

TEST_P(ProgramValue, YieldsTheSelectedText)
{
    const ValueCase& c = GetParam();
    EXPECT_EQ(run(c.program, c.printout, 3).value, c.value);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramValue,
    testing::Values(
        // Nothing selected: the parameter's own number.
        ValueCase{"goto_line_only", {gotoLine(2)}, subscriber, "3"},
        ValueCase{"only_moves", {gotoLine(1), gotoRight(4), lineDown, lineUp}, subscriber, "3"},
        ValueCase{"word_after_state", {gotoLine(0), findString("STATE"), gotoRight(6), selParameter(10)},
            {"X", "A STATE IDLE AND MORE"}, "IDLE"},
        // Three blanks, ALPHA, a blank and B are cut; the first word stays.
        ValueCase{"leading_blanks", {gotoLine(0), selParameter(10)}, {"   ALPHA BETA"}, "ALPHA"},
        ValueCase{
            "cut_shorter_than_word", {gotoLine(0), gotoRight(3), selParameter(3)}, {"  ALPHABET"}, "ALP"},
        ValueCase{"cut_of_blanks_only", {gotoLine(0), selParameter(3)}, {"     X"}, ""},
        ValueCase{"column_beyond_line", {gotoLine(0), gotoRight(40), selParameter(5)}, {"SHORT"}, ""},
        // On a page header the cut is taken from the next line.
        ValueCase{"page_header_stepped_over", {gotoLine(5), selParameter(8)}, subscriber, "2003"},
        ValueCase{
            "no_page_without_both_blanks", {gotoLine(0), selParameter(8)}, {"EXCH PAGE  2", "NEXT"}, "EXCH"},
        ValueCase{"line_before_printout_reads_empty", {selParameter(8)}, subscriber, ""},
        ValueCase{"line_after_printout_reads_empty", {gotoLine(99), selParameter(8)}, subscriber, ""},
        ValueCase{"negative_goto_line_is_zero", {gotoLine(-4), selParameter(10)}, subscriber, "MIRABO-SIM"},
        ValueCase{"left_of_column_one_counts_as_one", {gotoLine(3), gotoLeft(7), selParameter(4)}, subscriber,
            "2001"},
        ValueCase{"lineup_and_linedown", {gotoLine(3), lineDown, lineDown, lineUp, selParameter(4)},
            subscriber, "2002"},
        // The search starts at the cursor's line, not at the top.
        ValueCase{"find_from_cursor_on", {gotoLine(4), findString("ORDINARY"), gotoLeft(11), selParameter(6)},
            subscriber, "LOCKED"},
        ValueCase{
            "find_is_case_sensitive", {gotoLine(0), findString("idle"), selParameter(4)}, subscriber, ""},
        // Not found: the line is the line count (reads empty); one line up is
        // the last line, and column 0 plus 1 is column 1.
        ValueCase{"find_not_found",
            {gotoLine(0), findString("MISSING"), lineUp, gotoRight(1), selParameter(3)}, subscriber, "END"},
        ValueCase{"find_not_found_reads_empty", {gotoLine(0), findString("MISSING"), selParameter(3)},
            subscriber, ""},
        ValueCase{"keyword_anywhere_in_line", {gotoLine(0), "..." + lineDown, selParameter(5)},
            {"ONE", "TWO"}, "TWO"},
        ValueCase{"collect_yields_blank", {gotoLine(1), collectUntil("4")}, subscriber, " "},
        // The value of the last selecting instruction wins.
        ValueCase{"last_selection_wins", {gotoLine(1), collectUntil("4"), gotoLine(1), selParameter(5)},
            subscriber, "START"}),
    [](const testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

TEST(Program, ArgumentIsAlwaysTakenFromColumn23)
{
    // Shifted right by two, the argument starts with the keyword's last dots.
    const QStringList program = {"  " + gotoLine(1)};
    QStringList collected;
    ProgramContext context{subscriber, collected, false, {}};
    EXPECT_THROW(runParameterProgram(program, 1, context), AnalysisError);
}

TEST(Program, CollectUntilCutsFromTheCursorToTheLineBeforeTheLast)
{
    QStringList printout;
    for (int i = 0; i < 10; ++i)
        printout << QStringLiteral("L%1 ABCDEFG").arg(i);
    const Result r = run({gotoLine(2), gotoRight(4), collectUntil("4")}, printout, 3, {"OLD"});
    EXPECT_EQ(r.collected, (QStringList{"ABCD", "ABCD", "ABCD", "ABCD", "ABCD", "ABCD", "ABCD"}));
    // At column 0 the cut starts at the beginning of the line, giving each line's first word.
    const Result lines = run({gotoLine(2), collectUntil("2")}, printout);
    EXPECT_EQ(lines.collected, (QStringList{"L2", "L3", "L4", "L5", "L6", "L7", "L8"}));
}

TEST(Program, CollectUntilWithoutLengthAppendsOneBlankPerLine)
{
    const Result r = run({gotoLine(4), collectUntil("")}, subscriber);
    EXPECT_EQ(r.collected, (QStringList{" ", " ", " "}));
}

TEST(Program, CollectUntilStepsOverPageHeaders)
{
    const Result r = run({gotoLine(3), collectUntil("4")}, subscriber);
    EXPECT_EQ(r.collected, (QStringList{"2001", "2002", "2003"}));
}

TEST(Program, CollectUntilAppendsAtLeastOneLine)
{
    const Result r = run({gotoLine(7), collectUntil("3")}, subscriber);
    EXPECT_EQ(r.collected, QStringList{"END"});
    const Result past = run({gotoLine(50), collectUntil("3")}, subscriber);
    EXPECT_EQ(past.collected, QStringList{""});
}

TEST(Program, CollectUntilEmptiesTheListOutsideListeningMode)
{
    const QStringList program = {gotoLine(6), collectUntil("4")};
    // Outside listening mode the list is emptied first; in listening mode the cut is appended
    // after OLD.
    EXPECT_EQ(run(program, subscriber, 3, {"OLD"}, false).collected, QStringList{"2003"});
    EXPECT_EQ(run(program, subscriber, 3, {"OLD"}, true).collected, (QStringList{"OLD", "2003"}));
}

TEST(Program, CollectAllAppendsEveryLineAndLetsEventsThrough)
{
    QStringList collected{"OLD"};
    int events = 0;
    ProgramContext context{subscriber, collected, false, [&events] { ++events; }};
    // All eight printout lines are appended after OLD and the callback runs once per line; the
    // value returned is the parameter number, 4.
    EXPECT_EQ(runParameterProgram({gotoLine(5), collectAll}, 4, context), "4");
    EXPECT_EQ(collected, QStringList{"OLD"} + subscriber);
    EXPECT_EQ(events, subscriber.size());
}

TEST(Program, KeywordsOfOneLineApplyInTheirFixedOrder)
{
    // LINEDOWN inside a search text counts as a keyword too, and applies
    // after the search: the line found is left again.
    const Result r
        = run({gotoLine(0), findString("2002  LINEDOWN"), selParameter(4)}, {"A", "2002  LINEDOWN", "NEXT"});
    EXPECT_EQ(r.value, "NEXT");
}

struct BadNumberCase {
    const char* name;
    QString instruction;

    friend void PrintTo(const BadNumberCase& c, std::ostream* os) { *os << c.name; }
};

class BadNumber : public testing::TestWithParam<BadNumberCase> { };

TEST_P(BadNumber, EndsTheProgramWithAConversionError)
{
    QStringList collected;
    ProgramContext context{subscriber, collected, false, {}};
    try {
        runParameterProgram({gotoLine(1), GetParam().instruction}, 7, context);
        FAIL() << "no error";
    } catch (const AnalysisError& e) {
        EXPECT_TRUE(e.message().contains("Parameter 7, program line 2")) << e.message().toStdString();
    }
}

// Blanks may come before a number but not after it, and a sign alone or an empty argument is no
// number.
INSTANTIATE_TEST_SUITE_P(Cases, BadNumber,
    testing::Values(BadNumberCase{"letters", "GOTO RIGHT............x1"},
        BadNumberCase{"empty", "GOTO LEFT............."},
        BadNumberCase{"trailing_blank", "GOTO LINE.............2 "},
        BadNumberCase{"sign_only", "SEL PARAMETER LENGHT..-"},
        BadNumberCase{"empty_length", "SEL PARAMETER LENGHT.."},
        BadNumberCase{"collect_length", "COLLECT UNTIL.........4a"}),
    [](const testing::TestParamInfo<BadNumberCase>& info) { return std::string(info.param.name); });

TEST(Program, NumbersMayHaveBlanksBeforeThemAndASign)
{
    // A sign and leading blanks are accepted, so +6 moves right just as 6 would.
    EXPECT_EQ(run({gotoLine(3), "GOTO RIGHT............  +6", selParameter(8)}, subscriber).value, "IDLE");
    // GOTO LEFT with -3 moves right: 15 + 3 = 18 is where ORDINARY starts, and five characters
    // give ORDIN.
    EXPECT_EQ(
        run({gotoLine(3), gotoRight(15), "GOTO LEFT............. -3", selParameter(5)}, subscriber).value,
        "ORDIN");
}

struct RunnableCase {
    QStringList program;
    bool runnable;
};

TEST(Program, RunsOnlyWhenLongerThanTenCharacters)
{
    // The cases fit a length count that adds two characters per entry. LINEDOWN with an empty line
    // gives 8 + 2 + 2 = 12 and runs, LINEUP with one gives 6 + 2 + 2 = 10 and does not, and the
    // nine letters give 11.
    const RunnableCase cases[] = {
        {{}, false},
        {{lineUp}, false},
        {{lineDown}, false},
        {{lineUp, ""}, false},
        {{lineDown, ""}, true},
        {{"ABCDEFGHI"}, true},
        {{gotoLine(2)}, true},
    };
    for (const RunnableCase& c : cases)
        EXPECT_EQ(isRunnableProgram(c.program), c.runnable) << c.program.join('|').toStdString();
}

TEST(Program, PageHeaderNeedsTwoBlanksOnEachSide)
{
    // PAGE must be upper case, with two blanks on each side of it.
    EXPECT_TRUE(isPageHeader("EXCH-1  PAGE  2"));
    EXPECT_TRUE(isPageHeader("  PAGE  "));
    EXPECT_FALSE(isPageHeader("EXCH-1 PAGE  2"));
    EXPECT_FALSE(isPageHeader("EXCH-1  PAGE 2"));
    EXPECT_FALSE(isPageHeader("EXCH-1  page  2"));
}

}  // namespace
