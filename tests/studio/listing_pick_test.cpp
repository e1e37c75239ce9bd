// A click in the object listing names the object of the entry it falls in.
#include <gtest/gtest.h>

#include "studio/runner/listing_pick.h"

using mirabo::studio::listingObjectNumber;

namespace {

TEST(ListingPick, TheNearestHeadingAtOrAboveTheLineNamesTheObject)
{
    const QStringList lines{
        "COMMAND OBJECT: 3",  // 0
        "COMMAND DESCRIPTION",
        "3. note",
        "GOTO 5",
        "ANALYZE OBJECT: 12",  // 4
        "ANALYZE(start):",
        "INSERT FILE OBJECT: 7",  // 6
        "FILES(end):",
    };
    struct Case {
        int line;
        const char* number;
    } cases[] = {
        {0, "3"},
        {3, "3"},
        {4, "12"},
        {5, "12"},
        {6, "7"},
        {7, "7"},
        // Past the end: the last entry.
        {20, "7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(listingObjectNumber(lines, c.line), c.number) << c.line;
}

TEST(ListingPick, NoHeadingAboveNamesNothing)
{
    EXPECT_EQ(listingObjectNumber({"GOTO 2", "COMMAND OBJECT: 1"}, 0), "");
    EXPECT_EQ(listingObjectNumber({}, 0), "");
    EXPECT_EQ(listingObjectNumber({"COMMAND OBJECT: 1"}, -1), "");
}

// The number stands in fixed columns: six characters after the heading's
// text, so a longer text is cut there.
TEST(ListingPick, TheNumberIsReadFromItsFixedColumns)
{
    EXPECT_EQ(listingObjectNumber({"COMMAND OBJECT: 1234567"}, 0), "123456");
    EXPECT_EQ(listingObjectNumber({"INSERT FILE OBJECT: 42"}, 0), "42");
}

}  // namespace
