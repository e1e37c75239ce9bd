/*
 * Checks the script list functions over a NumberedLists store: reading rows by index up to the
 * listOver marker, reading and writing whole lists as CRLF-terminated text, single-row edits,
 * copying between lists, row matching and showing a list in a view. Each test builds a fresh
 * NumberedLists, fills entries through at(), calls the free functions and compares the result or
 * the list afterwards. Bad indexes and list numbers the functions refuse are expected to throw
 * ScriptError.
 */
#include <gtest/gtest.h>

#include "studio/runner/script_error.h"
#include "studio/script/list_functions.h"
#include "tests/support/qt_printers.h"

using namespace mirabo::studio;
using namespace mirabo::studio::scriptlists;

namespace {

// An empty optional, the expected result where a call gives no value at all.
const std::optional<QString> nothing;

struct RowCase {
    QStringList list;
    int index;
    std::optional<QString> result;
};

TEST(RowFromList, WalksAListUpToLISTOVER)
{
    // With three entries, index 0 gives "A", 2 gives "C", 3 (one past the end) gives listOver and
    // 4 or more give nothing; an empty list gives listOver at both 0 and 3. A single empty entry
    // comes back as "", which differs from nothing.
    const RowCase cases[] = {
        {{}, 0, listOver},
        {{}, 3, listOver},
        {{"A", "B", "C"}, 0, "A"},
        {{"A", "B", "C"}, 2, "C"},
        {{"A", "B", "C"}, 3, listOver},
        {{"A", "B", "C"}, 4, nothing},
        {{"A", "B", "C"}, 1000, nothing},
        {{""}, 0, ""},
    };
    for (const RowCase& c : cases) {
        NumberedLists lists;
        lists.at(5) = c.list;
        EXPECT_EQ(rowfromlist(lists, 5, c.index, nullptr), c.result)
            << c.list.join('|').toStdString() << " @" << c.index;
    }
}

TEST(RowFromList, ANegativeIndexIsAListIndexError)
{
    NumberedLists lists;
    // A negative index throws whether the list is empty or holds an entry.
    EXPECT_THROW(rowfromlist(lists, 5, -1, nullptr), ScriptError);
    lists.at(5) = QStringList{"A"};
    EXPECT_THROW(rowfromlist(lists, 5, -1, nullptr), ScriptError);
}

TEST(RowFromList, CounterLoopReadsEveryEntryOnce)
{
    NumberedLists lists;
    lists.at(2) = QStringList{"R1", "R2", "R3"};
    QStringList seen;
    for (int i = 0;; ++i) {
        const std::optional<QString> row = rowfromlist(lists, 2, i, nullptr);
        // Stops the test before *row is dereferenced if a read gives no value.
        ASSERT_TRUE(row.has_value());
        if (*row == listOver)
            break;
        seen.append(*row);
    }
    EXPECT_EQ(seen, lists.at(2));
}

TEST(ObjectParameters, ListThousandReadsTheCurrentObjectsList)
{
    NumberedLists lists;
    const QStringList parameters{"mydb.fdb", "SYSDBA"};
    const QStringList empty;
    // List number objectParametersList is read from the parameter list passed in, not from lists.
    // Each entry ends with CRLF, and an empty or null parameter list gives nothing.
    EXPECT_EQ(readlist(lists, objectParametersList, &parameters), "mydb.fdb\r\nSYSDBA\r\n");
    EXPECT_EQ(readlist(lists, objectParametersList, &empty), nothing);
    EXPECT_EQ(readlist(lists, objectParametersList, nullptr), nothing);
    EXPECT_EQ(rowfromlist(lists, objectParametersList, 1, &parameters), "SYSDBA");
    EXPECT_EQ(rowfromlist(lists, objectParametersList, 2, &parameters), listOver);
    // With no parameter list, rowfromlist still answers listOver rather than nothing.
    EXPECT_EQ(rowfromlist(lists, objectParametersList, 0, nullptr), listOver);
    // Only the reading functions know number 1000.
    EXPECT_THROW(getlistcount(lists, objectParametersList), ScriptError);
    EXPECT_THROW(rowtolist(lists, objectParametersList, "x"), ScriptError);
}

TEST(ReadList, GivesNothingForAnEmptyList)
{
    NumberedLists lists;
    // An unfilled list reads as nothing, while one empty entry reads as a lone CRLF.
    EXPECT_EQ(readlist(lists, 3, nullptr), nothing);
    lists.at(3) = QStringList{""};
    EXPECT_EQ(readlist(lists, 3, nullptr), "\r\n");
    EXPECT_EQ(listtovar(lists, 4), "");
}

TEST(WholeLists, TextGoesInAndComesBackNormalised)
{
    NumberedLists lists;
    lists.at(1) = QStringList{"old"};
    // Breaks of \n and \r alike split the text, the old entry is dropped and the normalised text
    // is returned.
    EXPECT_EQ(vartolist(lists, "A\nB\rC", 1), "A\r\nB\r\nC\r\n");
    EXPECT_EQ(lists.at(1), (QStringList{"A", "B", "C"}));
    writetolist(lists, 1, "X\r\nY\r\n");
    EXPECT_EQ(getlistcount(lists, 1), 2);
    EXPECT_EQ(listtovar(lists, 1), "X\r\nY\r\n");
    // Writing an empty text leaves the list with no entries.
    writetolist(lists, 1, "");
    EXPECT_EQ(getlistcount(lists, 1), 0);
    EXPECT_EQ(vartolist(lists, "", 1), "");
}

TEST(SingleRows, AppendReplaceAndClear)
{
    NumberedLists lists;
    rowtolist(lists, 0, "first");
    // The empty row adds no entry, and the row holding a break stays one entry, so the count is 2.
    rowtolist(lists, 0, "");
    rowtolist(lists, 0, "two\r\nlines");
    EXPECT_EQ(getlistcount(lists, 0), 2);
    EXPECT_EQ(listtovar(lists, 0), "first\r\ntwo\r\nlines\r\n");
    updaterowinlist(lists, 0, 1, "second");
    EXPECT_EQ(lists.at(0), (QStringList{"first", "second"}));
    // Index 2 equals the count and -1 is negative; both throw and the list is left unchanged.
    EXPECT_THROW(updaterowinlist(lists, 0, 2, "x"), ScriptError);
    EXPECT_THROW(updaterowinlist(lists, 0, -1, "x"), ScriptError);
    EXPECT_EQ(lists.at(0), (QStringList{"first", "second"}));
    clearlist(lists, 0);
    EXPECT_EQ(getlistcount(lists, 0), 0);
}

struct CopyCase {
    QString mode;
    QStringList target;
};

TEST(ListToList, ModeIsComparedInUpperCase)
{
    // "O" overwrites the target with the source entries. "A" appends the source's text as one
    // entry. Any other mode, including "" and "AO", leaves the target as it was, and the source
    // never changes.
    const CopyCase cases[] = {
        {"o", {"S1", "S2"}},
        {"O", {"S1", "S2"}},
        {"a", {"T1", "S1\r\nS2\r\n"}},
        {"A", {"T1", "S1\r\nS2\r\n"}},
        {"x", {"T1"}},
        {"", {"T1"}},
        {"AO", {"T1"}},
    };
    for (const CopyCase& c : cases) {
        NumberedLists lists;
        lists.at(1) = QStringList{"T1"};
        lists.at(2) = QStringList{"S1", "S2"};
        listtolist(lists, 1, 2, c.mode);
        EXPECT_EQ(lists.at(1), c.target) << c.mode.toStdString();
        EXPECT_EQ(lists.at(2), (QStringList{"S1", "S2"}));
    }
}

TEST(ListToList, AppendingAListToItselfAddsItsFormerText)
{
    NumberedLists lists;
    lists.at(6) = QStringList{"A"};
    listtolist(lists, 6, 6, "A");
    // The appended text is the list's text from before the append, "A\r\n".
    EXPECT_EQ(lists.at(6), (QStringList{"A", "A\r\n"}));
}

TEST(RowExists, MatchesAWholeEntryWithCase)
{
    NumberedLists lists;
    lists.at(8) = QStringList{"ALPHA", "beta", ""};
    // Only a whole entry with the same case counts. "" matches the empty third entry, and list 9,
    // never filled, gives 0.
    EXPECT_EQ(RowExistsOnList(lists, 8, "ALPHA"), 1);
    EXPECT_EQ(RowExistsOnList(lists, 8, "alpha"), 0);
    EXPECT_EQ(RowExistsOnList(lists, 8, "ALPH"), 0);
    EXPECT_EQ(RowExistsOnList(lists, 8, ""), 1);
    EXPECT_EQ(RowExistsOnList(lists, 9, ""), 0);
}

struct SelRowCase {
    int rowNumber;
    int wholeWord;
    QString row;
    int result;
};

TEST(RowExists, OnASelectedRowByWordOrSubstring)
{
    NumberedLists lists;
    lists.at(8) = QStringList{"DN 2001 IDLE", "DN 2002 BUSY"};
    // Row numbers count from 1. With wholeWord 1 the row must equal the whole entry; with 0 a
    // case-sensitive substring is enough. An empty row and wholeWord values other than 0 and 1
    // give 0.
    const SelRowCase cases[] = {
        {1, 1, "DN 2001 IDLE", 1},
        {1, 1, "DN 2001", 0},
        {2, 0, "2002", 1},
        {2, 0, "2001", 0},
        {2, 0, "busy", 0},
        {1, 0, "", 0},
        {1, 2, "DN 2001 IDLE", 0},
        {1, -1, "DN", 0},
    };
    for (const SelRowCase& c : cases) {
        EXPECT_EQ(RowExistsOnSelRowOnList(lists, 8, c.rowNumber, c.wholeWord, c.row), c.result)
            << c.rowNumber << "/" << c.wholeWord << "/" << c.row.toStdString();
    }
    for (int rowNumber : {0, 3, -5})
        EXPECT_THROW(RowExistsOnSelRowOnList(lists, 8, rowNumber, 1, "x"), ScriptError) << rowNumber;
}

// Collects each text passed to showText so the test can compare what viewlist showed.
class RecordingView : public LogView {
public:
    QStringList shown;
    void showText(const QString& text) override { shown.append(text); }
};

TEST(ViewList, ShowsTheTextOfTheList)
{
    NumberedLists lists;
    lists.at(3) = QStringList{"A", "B"};
    RecordingView view;
    viewlist(lists, 3, view);
    viewlist(lists, 4, view);
    // List 4, never filled, shows an empty text; list 40 throws instead.
    EXPECT_EQ(view.shown, (QStringList{"A\r\nB\r\n", ""}));
    EXPECT_THROW(viewlist(lists, 40, view), ScriptError);
}

}  // namespace
