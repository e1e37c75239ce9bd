/*
 * Checks how a text is cut into list entries at CR, LF and CR LF breaks and joined back with CR LF
 * after each entry. Also checks that NumberedLists keeps separate lists reachable by number, and
 * that any number outside the store is rejected with a ScriptError naming it.
 */
#include <gtest/gtest.h>

#include "studio/runner/numbered_lists.h"
#include "studio/runner/script_error.h"
#include "tests/support/qt_printers.h"

using namespace mirabo::studio;

namespace {

struct TextCase {
    const char* name;
    QString text;
    QStringList entries;

    friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }
};

class ListText : public testing::TestWithParam<TextCase> { };

TEST_P(ListText, CutsAtEveryKindOfLineBreak)
{
    const TextCase& c = GetParam();
    // The list starts non-empty, so each case also shows that setText replaces what was there
    // rather than appending.
    QStringList list{"previous"};
    listtext::setText(list, c.text);
    EXPECT_EQ(list, c.entries);
}

// A final break adds no empty entry, but LF followed by CR counts as two breaks, and a lone CR LF
// gives one empty entry.
INSTANTIATE_TEST_SUITE_P(Cases, ListText,
    testing::Values(TextCase{"empty", "", {}}, TextCase{"one_line", "A", {"A"}},
        TextCase{"crlf", "A\r\nB\r\n", {"A", "B"}}, TextCase{"lone_cr", "A\rB", {"A", "B"}},
        TextCase{"lone_lf", "A\nB\n", {"A", "B"}}, TextCase{"mixed", "A\r\nB\nC\rD", {"A", "B", "C", "D"}},
        TextCase{"lf_then_cr_is_two_breaks", "A\n\rB", {"A", "", "B"}},
        TextCase{"empty_lines_kept", "A\r\n\r\nB", {"A", "", "B"}}, TextCase{"only_a_break", "\r\n", {""}},
        TextCase{"two_final_breaks", "A\r\n\r\n", {"A", ""}},
        TextCase{"blanks_kept", "  A \r\n ", {"  A ", " "}}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST(ListText, EveryEntryIsFollowedByCrLf)
{
    EXPECT_EQ(listtext::text({}), "");
    EXPECT_EQ(listtext::text({""}), "\r\n");
    EXPECT_EQ(listtext::text({"A", "B C"}), "A\r\nB C\r\n");
    // An entry holding a break shows it, and is followed by one more.
    EXPECT_EQ(listtext::text({"A\r\nB\r\n"}), "A\r\nB\r\n\r\n");
}

TEST(NumberedLists, HoldsThirtyThreeSeparateLists)
{
    NumberedLists lists;
    // Each list gets its own number, so any sharing between lists would show as an extra entry.
    for (int n = 0; n < NumberedLists::count; ++n)
        lists.at(n).append(QString::number(n));
    for (int n = 0; n < NumberedLists::count; ++n)
        EXPECT_EQ(lists.at(n), QStringList{QString::number(n)});
    lists.clearAll();
    EXPECT_TRUE(lists.at(32).isEmpty());
}

TEST(NumberedLists, ANumberOutsideTheStoreIsAListIndexError)
{
    NumberedLists lists;
    const NumberedLists& view = lists;
    // 1 << 40 would become 0 if cut to 32 bits; both the mutable and the const at must still
    // reject it.
    for (long long n : {-1LL, 33LL, 1000LL, 1LL << 40}) {
        EXPECT_THROW(lists.at(n), ScriptError) << n;
        EXPECT_THROW(view.at(n), ScriptError) << n;
    }
    try {
        // The message names the rejected number.
        lists.at(33);
    } catch (const ScriptError& e) {
        EXPECT_EQ(e.message(), "List index out of bounds (33)");
    }
}

}  // namespace
