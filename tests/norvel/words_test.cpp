#include <gtest/gtest.h>

#include "norvel/words.h"

using mirabo::norvel::PairSeparator;
using mirabo::norvel::splitWords;
using mirabo::norvel::WordItem;

namespace {

WordItem word(const char* text)
{
    return {WordItem::Word, text};
}
const WordItem eq{WordItem::Equals, {}};
const WordItem comma{WordItem::Comma, {}};
const WordItem unclosed{WordItem::Unclosed, {}};

struct Case {
    const char* text;
    PairSeparator separator;
    std::vector<WordItem> items;
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.text; }
};

class SplitWords : public testing::TestWithParam<Case> { };

TEST_P(SplitWords, GivesItemsInOrder)
{
    EXPECT_EQ(splitWords(GetParam().text, GetParam().separator), GetParam().items) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Rules, SplitWords,
    testing::Values(Case{"NE=Alpha,EQ=Term1", PairSeparator::Comma,
                        {word("NE"), eq, word("Alpha"), comma, word("EQ"), eq, word("Term1")}},
        Case{" \tNE = Alpha ,\tEQ=Term1 ", PairSeparator::Comma,
            {word("NE"), eq, word("Alpha"), comma, word("EQ"), eq, word("Term1")}},
        // Quotes keep separators inside and lose leading and trailing blanks.
        Case{"O=\"  Big, Co = x  \",C=DE", PairSeparator::Comma,
            {word("O"), eq, word("Big, Co = x"), comma, word("C"), eq, word("DE")}},
        // Trailing ";" and quotes are never part of a word.
        Case{
            "a=b;;,c=d\"", PairSeparator::Comma, {word("a"), eq, word("b"), comma, word("c"), eq, word("d")}},
        Case{"a=\"b;\"", PairSeparator::Comma, {word("a"), eq, word("b")}},
        // Scanning goes on right after the closing quote.
        Case{"a=\"b\"c", PairSeparator::Comma, {word("a"), eq, word("b"), word("c")}},
        Case{"a=\"\"", PairSeparator::Comma, {word("a"), eq, word("")}},
        // An unclosed quote is one item of its own; the rest is scanned on.
        Case{"a=\"b c", PairSeparator::Comma, {word("a"), eq, unclosed, word("b"), word("c")}},
        // The text ends at a line end.
        Case{"a=b\nc=d", PairSeparator::Comma, {word("a"), eq, word("b")}},
        Case{"a=b\r\n", PairSeparator::Blank, {word("a"), eq, word("b")}},
        // In configuration lines a comma is an ordinary character.
        Case{"SEARCHBASE=o=Big,c=DE DIRPORT=389", PairSeparator::Blank,
            {word("SEARCHBASE"), eq, word("o"), eq, word("Big,c"), eq, word("DE"), word("DIRPORT"), eq,
                word("389")}},
        Case{"SEARCHBASE=\"o=Big, c=DE\" DIRPORT=389", PairSeparator::Blank,
            {word("SEARCHBASE"), eq, word("o=Big, c=DE"), word("DIRPORT"), eq, word("389")}},
        Case{"", PairSeparator::Comma, {}}, Case{"  \t ", PairSeparator::Blank, {}}));

}  // namespace
