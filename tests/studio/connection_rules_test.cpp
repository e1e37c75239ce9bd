// The rules that decide what a pair of picks in Connect/Unconnect Mode adds
// or removes, and which side of an object a click falls on.

#include <gtest/gtest.h>

#include "studio/sequence/connection_rules.h"
#include "tests/studio/sequence_builder.h"

using namespace mirabo::studio;
using namespace mirabo::studio::test;

namespace {

// One existing connection from object `from` to `to`. The case names call slot 0 the basic
// connection and slots 1 to 4 loops.
struct Link {
    int from;
    int to;
    int slot;
};

// The connections already present, the two picks with the side each click fell on, and the change
// the rules must report.
struct RuleCase {
    const char* name;
    std::vector<Link> existing;
    int from;
    PickSide fromSide;
    int to;
    PickSide toSide;
    ConnectionChange expected;
};

void PrintTo(const RuleCase& c, std::ostream* os)
{
    *os << c.name;
}

constexpr PickSide L = PickSide::Left;
constexpr PickSide R = PickSide::Right;
// A default change. Cases where the picks do nothing expect both its action and its slot.
constexpr ConnectionChange none{};

ConnectionChange adds(int slot)
{
    return {ConnectionAction::Add, slot};
}

ConnectionChange removes(int slot)
{
    return {ConnectionAction::Remove, slot};
}

// 0 start, 1 command, 2 analyze, 3 command, 4 analyze; no connections but
// those of the case.
const RuleCase ruleCases[] = {
    {"left-left adds the basic connection", {}, 1, L, 3, L, adds(0)},
    {"left-left on an existing basic connection removes it", {{1, 3, 0}}, 1, L, 3, L, removes(0)},
    {"left-left from an object whose basic exit is taken does nothing", {{1, 4, 0}}, 1, L, 3, L, none},
    {"left-left from an object whose loop 3 is taken does nothing", {{1, 4, 3}}, 1, L, 3, L, none},
    {"left-left to an object entered by loop 2 does nothing", {{2, 3, 2}}, 1, L, 3, L, none},
    {"left-left to an object entered by another's basic connection does nothing", {{0, 3, 0}}, 1, L, 3, L,
        none},
    {"right-left adds loop 3", {}, 1, R, 3, L, adds(3)},
    {"right-left on an existing loop 3 removes it", {{1, 3, 3}}, 1, R, 3, L, removes(3)},
    {"right-left from an analyze object does nothing", {}, 2, R, 3, L, none},
    {"left-right adds loop 4", {}, 1, L, 3, R, adds(4)},
    {"left-right on an existing loop 4 removes it", {{1, 3, 4}}, 1, L, 3, R, removes(4)},
    {"left-right loop 4 never enters an analyze object", {}, 1, L, 4, R, none},
    {"left-right loop 4 to an object entered by loop 1 does nothing", {{2, 3, 1}}, 1, L, 3, R, none},
    {"left-right from an analyze object adds loop 2", {}, 2, L, 3, R, adds(2)},
    {"left-right from an analyze object on its loop 2 removes it", {{2, 3, 2}}, 2, L, 3, R, removes(2)},
    {"left-right loop 2 to an object already entered does nothing", {{0, 3, 0}}, 2, L, 3, R, none},
    {"left-right loop 2 when loop 1 is taken does nothing", {{2, 4, 1}}, 2, L, 3, R, none},
    {"right-right from an analyze object adds loop 1", {{0, 1, 0}}, 2, R, 1, R, adds(1)},
    {"right-right on an existing loop 1 removes it", {{2, 1, 1}}, 2, R, 1, R, removes(1)},
    {"right-right loop 1 when loop 2 is taken does nothing", {{2, 4, 2}}, 2, R, 3, R, none},
    {"right-right to an object entered by loop 4 does nothing", {{1, 3, 4}}, 2, R, 3, R, none},
    {"right-right from a command object does nothing", {}, 1, R, 3, R, none},
    {"the same object twice does nothing", {}, 1, L, 1, L, none},
    {"removing needs the connection between these two", {{1, 4, 4}, {3, 0, 4}}, 1, L, 3, R, none},
};

// Each case runs on a fresh list, so no connection leaks from one case into another.
class Rules : public testing::TestWithParam<RuleCase> { };

TEST_P(Rules, SecondPick)
{
    const RuleCase& c = GetParam();
    ObjectList list = ObjectList::newSequence();
    // The start object is already in the list, so `count()` places the four objects at x 30 and y
    // 80, 120, 160 and 200, numbered 1 to 4 as the table's comment assumes.
    for (const QString& k : {kind::command, kind::analyze, kind::command, kind::analyze})
        add(list, k, 30, 40 + 40 * list.count());
    for (const Link& link : c.existing)
        connect(list, link.from, link.to, link.slot);
    // A copy taken before the call, to prove that `connectionChange` only reads the list.
    const ObjectList before = list;
    // The first pick is `from` on `fromSide`, the second is `to` on `toSide`. The result says
    // whether to add or remove, and through which slot.
    const ConnectionChange got = connectionChange(list, c.from, c.fromSide, c.to, c.toSide);
    EXPECT_EQ(got.action, c.expected.action);
    EXPECT_EQ(got.slot, c.expected.slot);
    EXPECT_EQ(list, before) << "the rules only read";
}

INSTANTIATE_TEST_SUITE_P(ConnectionRules, Rules, testing::ValuesIn(ruleCases));

// Object 1 ends at x 65, so the boundary is 65 − 15 = 50. A click at 51 or beyond is Right, while
// 50 itself and anything before it is Left.
TEST(ConnectionRules, AClickRightOfFifteenPixelsBeforeTheRightEdgeIsRightTheLineItselfLeft)
{
    ObjectList list = chain({kind::command});  // object 1 spans x 30 to 65
    EXPECT_EQ(pickSide(list.at(1), 51, 1), PickSide::Right);
    EXPECT_EQ(pickSide(list.at(1), 50, 1), PickSide::Left);
    EXPECT_EQ(pickSide(list.at(1), 31, 1), PickSide::Left);
    EXPECT_EQ(pickSide(list.at(1), 64, 1), PickSide::Right);
}

}  // namespace
