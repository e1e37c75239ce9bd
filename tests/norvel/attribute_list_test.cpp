/*
 * Checks parseAttributeList against a table of cases, each pairing a text and a separator mode
 * with the list it should give or with no list at all. The comma cases cover complete lists,
 * incomplete trailing pairs, misplaced tokens and unclosed quotes. The blank cases cover
 * configuration lines, where pairs follow each other after blanks and commas are part of a value.
 * A second test parses texts with the default separator and checks the text normalForm makes from
 * the result.
 */
#include <gtest/gtest.h>

#include "norvel/attribute_list.h"

using mirabo::norvel::AttributeList;
using mirabo::norvel::normalForm;
using mirabo::norvel::PairSeparator;
using mirabo::norvel::parseAttributeList;

namespace {

struct Case {
    const char* text;
    PairSeparator separator;
    std::optional<AttributeList> list;
    // Lets the test framework name a failing parameter by its input text instead of dumping the
    // struct's bytes.
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.text; }
};

class ParseAttributeList : public testing::TestWithParam<Case> { };

TEST_P(ParseAttributeList, AcceptsWellFormedListsOnly)
{
    // The input text is streamed again so that a failure shows which row broke.
    EXPECT_EQ(parseAttributeList(GetParam().text, GetParam().separator), GetParam().list) << GetParam().text;
}

const auto comma = PairSeparator::Comma;
const auto blank = PairSeparator::Blank;

// In blank mode "A=1,B C=2" keeps "1,B" as one value, but "A=1,B=2" has a second "=" before any
// blank and spoils the whole list.
INSTANTIATE_TEST_SUITE_P(Rules, ParseAttributeList,
    testing::Values(Case{"EQ=Term1, NE=Alpha", comma, AttributeList{{"EQ", "Term1"}, {"NE", "Alpha"}}},
        Case{"NE=\"Alpha Site\"", comma, AttributeList{{"NE", "Alpha Site"}}},
        // Text ending after a name or after "=" drops the incomplete pair.
        Case{"a=b,c", comma, AttributeList{{"a", "b"}}}, Case{"a=b,c=", comma, AttributeList{{"a", "b"}}},
        Case{"a=b,", comma, AttributeList{{"a", "b"}}},
        // Anything out of place spoils the whole list.
        Case{"a=b c=d", comma, std::nullopt}, Case{"a b", comma, std::nullopt},
        Case{"a=,b=c", comma, std::nullopt}, Case{"a==b", comma, std::nullopt},
        Case{",a=b", comma, std::nullopt},
        // No complete pair: not a list.
        Case{"", comma, std::nullopt}, Case{"justaword", comma, std::nullopt},
        Case{"/home/op/chn/Alpha.chn", comma, std::nullopt}, Case{"a=", comma, std::nullopt},
        // An unclosed quote takes the place of the expected item, empty.
        Case{"a=\"", comma, AttributeList{{"a", ""}}}, Case{"a=b\"c=d", comma, std::nullopt},
        Case{"a=b,\"=c", comma, AttributeList{{"a", "b"}, {"", "c"}}},
        // Configuration lines: pairs follow each other, commas are text.
        Case{"DIRSERVER=ldap1 DIRPORT=389 SEARCHBASE=\"o=Big, c=DE\"", blank,
            AttributeList{{"DIRSERVER", "ldap1"}, {"DIRPORT", "389"}, {"SEARCHBASE", "o=Big, c=DE"}}},
        Case{"TIMEOUT=10 DIRSERVER", blank, AttributeList{{"TIMEOUT", "10"}}},
        Case{"A=1,B C=2", blank, AttributeList{{"A", "1,B"}, {"C", "2"}}},
        Case{"A=1,B=2", blank, std::nullopt}, Case{"A 1", blank, std::nullopt}));

// Leading and inner blanks and the quotes vanish, a trailing ";" does not spoil the list, and a
// value holding ", " is written out unquoted.
TEST(NormalForm, JoinsPairsWithoutBlanksOrQuotes)
{
    struct Row {
        const char* text;
        const char* normal;
    };
    const Row rows[] = {
        {"NE=Alpha,EQ=Term1", "NE=Alpha,EQ=Term1"},
        {"  NE = \"Alpha\" ,  EQ = Term1;", "NE=Alpha,EQ=Term1"},
        {"O=\"Big, Co\"", "O=Big, Co"},
        {"a=b,c", "a=b"},
    };
    for (const Row& row : rows) {
        // Called without a separator, so the default mode is used; the second row shows that this
        // mode accepts blanks around names and "=".
        const auto list = parseAttributeList(row.text);
        ASSERT_TRUE(list) << row.text;
        EXPECT_EQ(normalForm(*list), row.normal) << row.text;
    }
    // An empty list renders as an empty string, not as a failure.
    EXPECT_EQ(normalForm({}), "");
}

}  // namespace
