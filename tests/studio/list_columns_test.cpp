#include <gtest/gtest.h>

#include "studio/script/list_functions.h"
#include "tests/support/qt_printers.h"

using namespace mirabo::studio;
using namespace mirabo::studio::scriptlists;

namespace {

struct ColumnCase {
    const char* name;
    int start;
    int stop;
    int mode;
    QStringList source;
    QStringList target;

    friend void PrintTo(const ColumnCase& c, std::ostream* os) { *os << c.name; }
};

class ColumnFromList : public testing::TestWithParam<ColumnCase> { };

TEST_P(ColumnFromList, CutsFromStartToBeforeStop)
{
    const ColumnCase& c = GetParam();
    NumberedLists lists;
    lists.at(1) = c.source;
    lists.at(2) = QStringList{"old"};
    columnfromlist(lists, c.start, c.stop, 1, 2, c.mode);
    EXPECT_EQ(lists.at(2), c.target);
    EXPECT_EQ(lists.at(1), c.source);
}

INSTANTIATE_TEST_SUITE_P(Cases, ColumnFromList,
    testing::Values(ColumnCase{"trimmed", 5, 9, 0, {"ABC DEFGH  ", "ABC"}, {"DEFG"}},
        ColumnCase{"trailing_spaces_trimmed", 4, 11, 0, {"ABC DEFGH  "}, {" DEFGH"}},
        ColumnCase{"trailing_spaces_kept", 4, 11, 1, {"ABC DEFGH  ", "ABC    "}, {" DEFGH ", "    "}},
        ColumnCase{"blank_piece_dropped_when_trimmed", 4, 8, 0, {"ABC    X"}, {}},
        ColumnCase{"shorter_entry_gives_fewer", 2, 20, 0, {"ABCD"}, {"BCD"}},
        ColumnCase{"empty_source", 1, 5, 0, {}, {}},
        ColumnCase{"stop_not_after_start", 5, 5, 1, {"ABCDEFG"}, {}},
        ColumnCase{"start_below_one", -3, 3, 1, {"ABCDEFG"}, {"ABCDEF"}},
        ColumnCase{"unknown_mode", 1, 4, 2, {"ABCDEFG"}, {}}),
    [](const testing::TestParamInfo<ColumnCase>& info) { return std::string(info.param.name); });

TEST(ColumnFromList, CutsAListInPlace)
{
    NumberedLists lists;
    lists.at(3) = QStringList{"DN 2001", "DN 2002"};
    columnfromlist(lists, 4, 8, 3, 3, 0);
    EXPECT_EQ(lists.at(3), (QStringList{"2001", "2002"}));
}

struct ColumnizeCase {
    const char* name;
    QStringList entries;
    QStringList aligned;

    friend void PrintTo(const ColumnizeCase& c, std::ostream* os) { *os << c.name; }
};

class Columnize : public testing::TestWithParam<ColumnizeCase> { };

TEST_P(Columnize, LinesWordsUpInColumns)
{
    const ColumnizeCase& c = GetParam();
    NumberedLists lists;
    lists.at(7) = c.entries;
    columnize(lists, 7);
    EXPECT_EQ(lists.at(7), c.aligned);
}

INSTANTIATE_TEST_SUITE_P(Cases, Columnize,
    testing::Values(
        // Widths 5, 3 and 3: words of column 1 padded to 6, of column 2 to 4.
        ColumnizeCase{"two_rows", {"A BB CCC", "DDDD E F"}, {"A     BB  CCC", "DDDD  E   F"}},
        ColumnizeCase{"single_word", {"X"}, {"X"}},
        ColumnizeCase{"one_character_after_blanks", {"   X"}, {"   X"}},
        ColumnizeCase{"blanks_only", {"    "}, {"    "}}, ColumnizeCase{"empty", {"", "A B"}, {"", "A  B"}},
        ColumnizeCase{"runs_of_blanks_squeezed", {"  AB    C", "D E"}, {"AB  C", "D   E"}},
        ColumnizeCase{"trailing_blank_kept_padded", {"AB  ", "ABCD X"}, {"AB    ", "ABCD  X"}},
        ColumnizeCase{"short_rows_pad_their_words", {"A B C D", "E"}, {"A  B  C  D", "E"}},
        ColumnizeCase{
            "text_after_nul_counts", {QString("junk") + QChar(u'\0') + "A B", "CC D"}, {"A   B", "CC  D"}}),
    [](const testing::TestParamInfo<ColumnizeCase>& info) { return std::string(info.param.name); });

TEST(Columnize, HandlesMoreThanAThousandColumns)
{
    QStringList words;
    for (int i = 0; i < 1500; ++i)
        words.append(i == 1400 ? "WIDE" : "w");
    NumberedLists lists;
    lists.at(0) = QStringList{words.join(' '), words.join(' ').replace("WIDE", "n")};
    columnize(lists, 0);
    const QStringList second = lists.at(0).at(1).split(' ', Qt::SkipEmptyParts);
    EXPECT_EQ(second.size(), 1500);
    // Column 1401 is 5 wide (WIDE and its space): its words are padded to 6.
    const qsizetype at = lists.at(0).at(1).indexOf(" n ") + 1;
    EXPECT_EQ(lists.at(0).at(1).mid(at, 7), "n     w");
}

TEST(Columnize, KeepsNoWidthsFromAnEarlierCall)
{
    NumberedLists lists;
    lists.at(1) = QStringList{"LONGWORD X"};
    columnize(lists, 1);
    lists.at(2) = QStringList{"A B", "C D"};
    columnize(lists, 2);
    EXPECT_EQ(lists.at(2), (QStringList{"A  B", "C  D"}));
}

}  // namespace
