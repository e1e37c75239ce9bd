/*
 * Tests ParamList::parse, which turns comma-separated name="value" text into entries kept in
 * order, and its lookups. value matches a name regardless of case and returns the first match.
 * number gives a result only for text that reads as a number within the bounds given.
 */
#include <gtest/gtest.h>

#include "drivers/common/param_list.h"

using mirabo::drivers::ParamList;

namespace {

TEST(ParamList, ReadsEntries)
{
    using Entries = std::vector<std::pair<std::string, std::string>>;
    struct Row {
        const char* text;
        Entries entries;
    };
    // Entries with no "=" or no name are dropped, and a value with no closing quote keeps the rest
    // of the text.
    const Row rows[] = {
        {"", {}},
        {"telnet.host=\"10.0.0.5\",telnet.port=\"23\"", {{"telnet.host", "10.0.0.5"}, {"telnet.port", "23"}}},
        // Values are copied unchanged: commas and quotes inside stay.
        {"a=\"x,y\",b=\"say \"hi\"\"", {{"a", "x,y"}, {"b", "say \"hi\""}}},
        {"a=\"\",b=\"2\"", {{"a", ""}, {"b", "2"}}},
        // Typed by hand: blanks and unquoted values.
        {" a = 1 , b=two", {{"a", "1"}, {"b", "two"}}},
        {"junk,a=\"1\",=\"x\"", {{"a", "1"}}},
        {"a=\"open", {{"a", "open"}}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ParamList::parse(row.text).entries(), row.entries) << row.text;
}

TEST(ParamList, LooksUpNamesAndNumbers)
{
    const ParamList list
        = ParamList::parse("Speed=\"9600\",parity=\"even\",bits=\"9\",neg=\"-1\",speed=\"1\"");
    // Both "Speed" and "speed" exist; the first one, "9600", is returned.
    EXPECT_EQ(list.value("speed"), "9600");
    EXPECT_EQ(list.value("PARITY"), "even");
    EXPECT_EQ(list.value("stop"), std::nullopt);
    EXPECT_EQ(list.number("speed", 1, 115200), 9600);
    EXPECT_EQ(list.number("bits", 5, 8), std::nullopt);
    // -1 lies inside -5..5 yet gives nullopt, so text with a minus sign is not read as a number.
    EXPECT_EQ(list.number("neg", -5, 5), std::nullopt);
    EXPECT_EQ(list.number("parity", 0, 10), std::nullopt);
}

}  // namespace
