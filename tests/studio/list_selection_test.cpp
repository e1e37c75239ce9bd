/*
 * Checks selecting the rows of a text by up to five patterns. fetchallrowscontain returns the rows
 * holding every pattern in use and fetchallrowsnotcontain returns the rest. The add functions
 * append such a selection to a list as one entry, and the delete functions remove matching rows
 * from a list. Patterns must be filled from the first with no gap; otherwise each function gives
 * selectionNotRight and leaves any list unchanged.
 */
#include <gtest/gtest.h>

#include "studio/script/list_functions.h"
#include "tests/support/qt_printers.h"

using namespace mirabo::studio;
using namespace mirabo::studio::scriptlists;

namespace {

// Rows end in CRLF, LF and CR, so each kind of break must split rows; row 4 is lower case so that
// matching must respect case.
const QString printout = "BLOCK 1 ALARM MAJOR\r\n"
                         "BLOCK 2 IDLE\n"
                         "LINE 3 ALARM MINOR\r"
                         "block 4 alarm\r\n"
                         "BLOCK 5 ALARM MINOR\r\n";

struct PatternCase {
    const char* name;
    std::array<QString, 5> patterns;
    // The rows (numbers) that contain every pattern in use; empty with
    // valid = false when the combination is refused.
    QStringList rows;
    bool valid = true;

    friend void PrintTo(const PatternCase& c, std::ostream* os) { *os << c.name; }
};

class Patterns : public testing::TestWithParam<PatternCase> { };

// Takes rows of printout by 1-based number, each followed by CRLF; {"1", "5"} gives "BLOCK 1 ALARM
// MAJOR\r\nBLOCK 5 ALARM MINOR\r\n".
QString rowsText(const QStringList& numbers)
{
    const QStringList all = listtext::entries(printout);
    QString text;
    for (const QString& number : numbers)
        text += all.at(number.toInt() - 1) + "\r\n";
    return text;
}

// The numbers 1 to 5 not given, as row text; {"1", "5"} gives rows 2, 3 and 4.
QString complement(const QStringList& numbers)
{
    QStringList others;
    for (int i = 1; i <= 5; ++i) {
        if (!numbers.contains(QString::number(i)))
            others.append(QString::number(i));
    }
    return rowsText(others);
}

TEST_P(Patterns, SelectRowsWithAndWithoutAllPatterns)
{
    const PatternCase& c = GetParam();
    const auto& p = c.patterns;
    const QString with = fetchallrowscontain(printout, p[0], p[1], p[2], p[3], p[4]);
    const QString without = fetchallrowsnotcontain(printout, p[0], p[1], p[2], p[3], p[4]);
    if (!c.valid) {
        EXPECT_EQ(with, selectionNotRight);
        EXPECT_EQ(without, selectionNotRight);
        return;
    }
    EXPECT_EQ(with, rowsText(c.rows));
    // The rows without the patterns are exactly those the with-selection left out.
    EXPECT_EQ(without, complement(c.rows));
}

// In "four", row 2 lacks an A and row 4 is lower case, which leaves rows 1, 3 and 5. In "five", "M
// M" matches across "ALARM MAJOR".
INSTANTIATE_TEST_SUITE_P(Cases, Patterns,
    testing::Values(PatternCase{"one", {"BLOCK", "", "", "", ""}, {"1", "2", "5"}},
        PatternCase{"two", {"BLOCK", "ALARM", "", "", ""}, {"1", "5"}},
        PatternCase{"three", {"ALARM", "MINOR", " 5", "", ""}, {"5"}},
        PatternCase{"four", {"A", "L", "R", "M", ""}, {"1", "3", "5"}},
        PatternCase{"five", {"BLOCK", "1", "ALARM", "MAJOR", "M M"}, {"1"}},
        PatternCase{"case_significant", {"alarm", "", "", "", ""}, {"4"}},
        PatternCase{"none_matches", {"NOTHING", "", "", "", ""}, {}},
        PatternCase{"first_empty", {"", "BLOCK", "", "", ""}, {}, false},
        PatternCase{"all_empty", {"", "", "", "", ""}, {}, false},
        PatternCase{"gap_after_second", {"ABC", "", "X", "", ""}, {}, false},
        PatternCase{"gap_before_last", {"A", "B", "C", "", "E"}, {}, false}),
    [](const testing::TestParamInfo<PatternCase>& info) { return std::string(info.param.name); });

TEST(Selection, AnEmptyTextSelectsNothing)
{
    EXPECT_EQ(fetchallrowscontain("", "A", "", "", "", ""), "");
    EXPECT_EQ(fetchallrowsnotcontain("", "A", "", "", "", ""), "");
}

TEST(AddRows, AppendsTheSelectedRowsAsOneEntry)
{
    NumberedLists lists;
    // Success gives nullopt. The selected rows go in as one entry that already ends in CRLF, so
    // the list's text ends in two.
    EXPECT_EQ(addallrowscontain(lists, printout, 4, "BLOCK", "ALARM", "", "", ""), std::nullopt);
    EXPECT_EQ(getlistcount(lists, 4), 1);
    EXPECT_TRUE(listtovar(lists, 4).endsWith("\r\n\r\n"));
    EXPECT_EQ(lists.at(4), QStringList{"BLOCK 1 ALARM MAJOR\r\nBLOCK 5 ALARM MINOR\r\n"});

    EXPECT_EQ(addallrowsnotcontain(lists, printout, 4, "ALARM", "", "", "", ""), std::nullopt);
    EXPECT_EQ(lists.at(4).size(), 2);
    // Row 4 counts as lacking ALARM because its "alarm" is lower case.
    EXPECT_EQ(lists.at(4).at(1), "BLOCK 2 IDLE\r\nblock 4 alarm\r\n");
}

TEST(AddRows, RefusedPatternsLeaveTheListAlone)
{
    NumberedLists lists;
    lists.at(4) = QStringList{"kept"};
    EXPECT_EQ(addallrowscontain(lists, printout, 4, "", "X", "", "", ""), selectionNotRight);
    EXPECT_EQ(addallrowsnotcontain(lists, printout, 4, "A", "", "C", "", ""), selectionNotRight);
    EXPECT_EQ(lists.at(4), QStringList{"kept"});
}

TEST(DeleteRows, KeepTheOtherRowsInOrder)
{
    NumberedLists lists;
    // writetolist splits printout into five rows, and the rows holding both ALARM and MINOR (3 and
    // 5) are removed.
    writetolist(lists, 2, printout);
    EXPECT_EQ(deleteallrowscontain(lists, 2, "ALARM", "MINOR", "", "", ""), std::nullopt);
    EXPECT_EQ(lists.at(2), (QStringList{"BLOCK 1 ALARM MAJOR", "BLOCK 2 IDLE", "block 4 alarm"}));

    writetolist(lists, 2, printout);
    EXPECT_EQ(deleteallrowsnotcontain(lists, 2, "ALARM", "", "", "", ""), std::nullopt);
    EXPECT_EQ(lists.at(2), (QStringList{"BLOCK 1 ALARM MAJOR", "LINE 3 ALARM MINOR", "BLOCK 5 ALARM MINOR"}));

    // A lone last pattern and all-empty patterns are both refused, and the three rows stay.
    EXPECT_EQ(deleteallrowsnotcontain(lists, 2, "", "", "", "", "X"), selectionNotRight);
    EXPECT_EQ(deleteallrowscontain(lists, 2, "", "", "", "", ""), selectionNotRight);
    EXPECT_EQ(lists.at(2).size(), 3);
}

TEST(DeleteRows, EntriesHoldingBreaksAreCutIntoRows)
{
    NumberedLists lists;
    lists.at(3) = QStringList{"A1\r\nB1", "A2"};
    deleteallrowscontain(lists, 3, "B", "", "", "", "");
    // The entry holding a break is cut into rows before matching, so only "B1" goes and "A1" stays
    // as an entry of its own.
    EXPECT_EQ(lists.at(3), (QStringList{"A1", "A2"}));
}

}  // namespace
