/*
 * Exercises ObjectList, a list of sequence objects linked by index through numbered connection
 * fields. It covers finding the first and last object along the connections, adding and removing
 * stop objects, removing an object with renumbering, hit tests and box sizes. Lists are built with
 * chain, add and connect, and chain places a start object at index 0. Each operation that meets a
 * field holding no valid integer must throw a SequenceError naming the value and the object, and
 * must leave the list unchanged. toNumber's strict conversion is tested on its own.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "studio/sequence/object_list.h"
#include "studio/sequence/sequence_error.h"
#include "tests/studio/sequence_builder.h"

using namespace mirabo::studio;
using mirabo::studio::test::add;
using mirabo::studio::test::chain;
using mirabo::studio::test::connect;

namespace {

// Collects each object's FOBJECT_NUMBER_ in list order, so renumbering can be compared as one
// list.
QStringList numbers(const ObjectList& list)
{
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out.append(list.at(i).FOBJECT_NUMBER_);
    return out;
}

TEST(ObjectList, NewSequenceIsTheStartObjectAlone)
{
    const ObjectList list = ObjectList::newSequence();
    ASSERT_EQ(list.count(), 1);
    const SequenceObject& start = list.at(0);
    // The start object carries shape code "3" like a stop object, yet being alone it is not
    // reported as ending in a stop.
    EXPECT_EQ(start.SHAPE_, "3");
    EXPECT_EQ(start.FOBJECT_NUMBER_, "0");
    EXPECT_EQ(start.TOPLEFTX_, "30");
    EXPECT_EQ(start.TOPLEFTY_, "40");
    EXPECT_EQ(list.firstObject(), 0);
    EXPECT_EQ(list.lastObject(), 0);
    EXPECT_FALSE(list.isLastObjectAStopObject());
}

TEST(ObjectList, FirstAndLastObjectsFollowTheConnections)
{
    ObjectList list = chain({"2", "2", "3"});
    EXPECT_EQ(list.firstObject(), 0);
    EXPECT_EQ(list.lastObject(), 3);
    EXPECT_TRUE(list.isLastObjectAStopObject());

    // A loop back into the start leaves no object without incoming
    // connections; an outgoing loop-4 connection from the stop object leaves
    // no object without outgoing ones.
    connect(list, 3, 0, 4);
    // -1 means no such object; an empty list gives it as well.
    EXPECT_EQ(list.firstObject(), -1);
    EXPECT_EQ(list.lastObject(), -1);
    EXPECT_FALSE(list.isLastObjectAStopObject());

    ObjectList empty;
    EXPECT_EQ(empty.firstObject(), -1);
    EXPECT_EQ(empty.lastObject(), -1);
}

TEST(ObjectList, LastObjectIsTheLowestDanglingOneWhateverItsKind)
{
    // Object 2 is the lowest-indexed dangling object, so it counts as last even though the
    // unconnected stop object at index 3 follows it.
    ObjectList list = chain({"2", "5"});
    add(list, "3", 100, 200);  // unconnected stop object after a dangling analyze object
    EXPECT_EQ(list.lastObject(), 2);
    EXPECT_FALSE(list.isLastObjectAStopObject());
}

TEST(ObjectList, AddStopObjectsEndsEveryDanglingObjectOnce)
{
    ObjectList list = chain({"2", "2"});
    // The stop's box is placed from its predecessor: 123 + 40 = 163 for the top, 77 + 35 = 112 for
    // the right side and 163 - 20 = 143 for the bottom, 35 being the width for code "3".
    list.at(2).TOPLEFTX_ = "77";
    list.at(2).TOPLEFTY_ = "123";
    list.addStopObjects();
    ASSERT_EQ(list.count(), 4);
    const SequenceObject& stop = list.at(3);
    EXPECT_EQ(stop.SHAPE_, "3");
    EXPECT_EQ(stop.FOBJECT_NUMBER_, "3");
    EXPECT_EQ(stop.TOPLEFTX_, "77");
    EXPECT_EQ(stop.TOPLEFTY_, "163");
    EXPECT_EQ(stop.BOTTOMRIGHTX_, "112");
    EXPECT_EQ(stop.BOTTOMRIGHTY_, "143");
    EXPECT_EQ(list.at(2).CONNTO_, "3");
    EXPECT_EQ(stop.CONNFROM_, "2");
    EXPECT_TRUE(list.isLastObjectAStopObject());

    // With nothing dangling left, a second call changes nothing.
    const ObjectList once = list;
    list.addStopObjects();
    EXPECT_EQ(list, once);
}

TEST(ObjectList, AddStopObjectsSkipsTheStartStopObjectsAndConnectedOnes)
{
    ObjectList list = ObjectList::newSequence();
    list.addStopObjects();
    EXPECT_EQ(list.count(), 1) << "the start object alone gets no stop object";

    list = chain({"2"});
    // Objects 1 and 2 get stops 4 and 5, the one after object 2 at 80 + 40 = 120; object 3, itself
    // a stop, gets none and stays unconnected.
    add(list, "4", 90, 80);   // a second dangling object, not connected at all
    add(list, "3", 90, 160);  // a stop object of its own is never ended
    list.addStopObjects();
    ASSERT_EQ(list.count(), 6);
    EXPECT_EQ(list.at(4).CONNFROM_, "1");
    EXPECT_EQ(list.at(5).CONNFROM_, "2");
    EXPECT_EQ(list.at(5).TOPLEFTY_, "120");
    EXPECT_EQ(list.at(2).CONNTO_, "5");
    EXPECT_FALSE(list.at(3).hasConnections());
}

TEST(ObjectList, RemoveStopObjectUnlinksAndRemovesTheLastStop)
{
    // The stop after object 1 is removed, and the field that named it is cleared.
    ObjectList list = chain({"2", "3"});
    list.removeStopObject();
    ASSERT_EQ(list.count(), 2);
    EXPECT_TRUE(list.at(1).CONNTO_.isEmpty());

    list = ObjectList::newSequence();
    list.removeStopObject();
    EXPECT_EQ(list.count(), 1) << "the start object stays";

    // Ending in code "4" rather than a stop object, the list is left as it was.
    list = chain({"2", "4"});
    const ObjectList before = list;
    list.removeStopObject();
    EXPECT_EQ(list, before) << "the last object is no stop object";
}

TEST(ObjectList, RemoveAllStopObjectsKeepsTheStartAndRenumbers)
{
    ObjectList list = chain({"2"});
    add(list, "5", 100, 80);
    list.addStopObjects();  // stops 3 (after 1) and 4 (after 2)
    // A slot 1 connection from object 2 back to object 1 must survive, while the connections to
    // the stops at 3 and 4 are cleared.
    connect(list, 2, 1, 1);
    ASSERT_EQ(list.count(), 5);
    list.removeAllStopObjects();
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(numbers(list), (QStringList{"0", "1", "2"}));
    EXPECT_EQ(list.at(0).CONNTO_, "1");
    EXPECT_TRUE(list.at(1).CONNTO_.isEmpty());
    EXPECT_TRUE(list.at(2).CONNTO_.isEmpty());
    EXPECT_EQ(list.at(2).CONNTO_1_, "1");
    EXPECT_EQ(list.at(1).CONNFROM_1_, "2");
}

// Object 3 of 6 goes once nothing connects it; objects 4 and 5 are wired to
// each other in every slot, in both directions between them, so that all
// twelve connection fields hold a number that must shift.
TEST(ObjectList, RemovingAnObjectRenumbersAllTwelveConnectionFields)
{
    ObjectList list = chain({"2", "2"});
    add(list, "2", 100, 160);
    add(list, "5", 100, 200);
    add(list, "3", 100, 240);
    for (int slot = 0; slot < connectionSlots; ++slot) {
        if (slot % 2 == 0)
            connect(list, 4, 5, slot);
        else
            connect(list, 5, 4, slot);
    }
    // Object 2 bypasses object 3, so nothing names object 3 and it can be removed; every number
    // above 3 then drops by one.
    connect(list, 2, 4);

    list.removeObject(3);
    ASSERT_EQ(list.count(), 5);
    EXPECT_EQ(numbers(list), (QStringList{"0", "1", "2", "3", "4"}));
    const SequenceObject& was4 = list.at(3);
    const SequenceObject& was5 = list.at(4);
    EXPECT_EQ(was4.SHAPE_, "5");
    EXPECT_EQ(list.at(2).CONNTO_, "3");
    EXPECT_EQ(was4.CONNFROM_, "2");
    for (int slot = 0; slot < connectionSlots; ++slot) {
        SCOPED_TRACE(slot);
        if (slot % 2 == 0) {
            EXPECT_EQ(was4.connTo(slot), "4");
            EXPECT_EQ(was5.connFrom(slot), "3");
        } else {
            EXPECT_EQ(was5.connTo(slot), "3");
            EXPECT_EQ(was4.connFrom(slot), "4");
        }
    }
}

TEST(ObjectList, AnObjectWithAConnectionLeftIsNotRemoved)
{
    // connectionFields gives member pointers for all 2 × connectionSlots fields; each run sets
    // just one of them on object 1.
    for (int field = 0; field < 2 * connectionSlots; ++field) {
        SCOPED_TRACE(SequenceObject::connectionFieldName(field));
        ObjectList list = chain({"2", "2"});
        // fillDefaults clears object 1's own connections, and the two clears below remove its
        // neighbours' links, so only the one field set next keeps it connected.
        list.at(1).fillDefaults(0);
        list.at(0).CONNTO_.clear();
        list.at(2).CONNFROM_.clear();
        list.at(1).*SequenceObject::connectionFields()[static_cast<size_t>(field)] = "2";
        const ObjectList before = list;
        // Removal is refused with a SequenceError, and the comparison shows that the refusal comes
        // before anything is changed.
        EXPECT_THROW(list.removeObject(1), SequenceError);
        EXPECT_EQ(list, before);
    }
}

// Removing a stop object must not leave a field naming it: after the shift it
// would name another object.
TEST(ObjectList, RemovingAStopObjectClearsEveryFieldThatNamedIt)
{
    ObjectList list = chain({"2", "2", "3"});
    // Slot 2 of object 1 adds a second field naming the stop, besides object 2's first connection.
    connect(list, 1, 3, 2);
    list.removeAllStopObjects();
    ASSERT_EQ(list.count(), 3);
    for (int i = 0; i < list.count(); ++i)
        for (auto field : SequenceObject::connectionFields())
            EXPECT_NE(list.at(i).*field, "3");
    EXPECT_TRUE(list.at(1).CONNTO_2_.isEmpty());
    EXPECT_TRUE(list.at(2).CONNTO_.isEmpty());
}

// One corruption: the index of the object to spoil, the field as a member pointer, and the
// operation expected to trip over it.
struct Corruption {
    const char* what;
    int object;
    QString SequenceObject::*field;
    void (*operation)(ObjectList&);
};

void PrintTo(const Corruption& c, std::ostream* os)
{
    *os << c.what;
}

class CorruptField : public testing::TestWithParam<Corruption> { };

TEST_P(CorruptField, FailsWithAClearErrorAndLeavesTheListAsItWas)
{
    const Corruption& c = GetParam();
    ObjectList list = chain({"2", "5", "3"});
    add(list, "2", 200, 200);  // dangling, unconnected
    // "1x" is not a whole integer, and the error must name both that value and the object index.
    list.at(c.object).*c.field = "1x";
    const ObjectList before = list;
    try {
        c.operation(list);
        FAIL() << "no error";
    } catch (const SequenceError& e) {
        EXPECT_TRUE(e.message().contains("\"1x\" is not a valid integer")) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("object %1").arg(c.object))) << e.what();
    }
    // Comparing with the copy shows that the failing operation left no partial change.
    EXPECT_EQ(list, before);
}

INSTANTIATE_TEST_SUITE_P(Operations, CorruptField,
    testing::Values(
        Corruption{"add stops", 4, &SequenceObject::TOPLEFTY_, [](ObjectList& l) { l.addStopObjects(); }},
        Corruption{
            "remove stop", 1, &SequenceObject::CONNFROM_1_, [](ObjectList& l) { l.removeStopObject(); }},
        Corruption{"remove all", 2, &SequenceObject::FOBJECT_NUMBER_,
            [](ObjectList& l) { l.removeAllStopObjects(); }},
        Corruption{"remove object", 0, &SequenceObject::CONNTO_5_, [](ObjectList& l) { l.removeObject(4); }},
        Corruption{"hit test", 1, &SequenceObject::BOTTOMRIGHTX_, [](ObjectList& l) { l.objectAt(31, 60); }}),
    [](const testing::TestParamInfo<Corruption>& info) {
        // gtest test names allow no blanks, so spaces become underscores.
        std::string name = info.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(ObjectList, ConversionIsStrict)
{
    // Only an optional sign and ASCII decimal digits within the 32-bit int range pass; surrounding
    // blanks, hex prefixes, a decimal point, a lone sign, overflow and a non-ASCII digit all
    // throw.
    EXPECT_EQ(toNumber("0", 0, "F"), 0);
    EXPECT_EQ(toNumber("-17", 0, "F"), -17);
    EXPECT_EQ(toNumber("+5", 0, "F"), 5);
    EXPECT_EQ(toNumber("2147483647", 0, "F"), 2147483647);
    // The minimum is written as an expression because 2147483648 on its own does not fit in an int
    // before it is negated.
    EXPECT_EQ(toNumber("-2147483648", 0, "F"), -2147483647 - 1);
    for (const char* bad :
        {"", " 1", "1 ", "0x10", "$10", "1.0", "-", "2147483648", "99999999999999999999", "１"})
        EXPECT_THROW(toNumber(QString::fromUtf8(bad), 0, "F"), SequenceError) << bad;
}

TEST(ObjectList, BoxWidthDependsOnTheKind)
{
    // Codes not listed, such as the empty one, get the default width of 35. The bottom-right y is
    // always 20 less than the top-left y, so 300 gives 280.
    const std::pair<const char*, int> widths[]
        = {{"2", 35}, {"3", 35}, {"4", 35}, {"5", 34}, {"6", 40}, {"", 35}};
    for (const auto& [code, width] : widths) {
        ObjectList list;
        SequenceObject& o = add(list, code, 100, 300);
        EXPECT_EQ(o.BOTTOMRIGHTX_, QString::number(100 + width)) << code;
        EXPECT_EQ(o.BOTTOMRIGHTY_, "280") << code;
    }
}

TEST(ObjectList, HitTestIsStrictOnEveryEdge)
{
    ObjectList list;
    add(list, "2", 100, 300);  // x 100..135, y 280..300
    struct Point {
        int x, y, hit;
    };
    // Only points strictly inside hit: x 101 to 134 with y 281 to 299 gives index 0, and any point
    // on an edge or beyond gives -1.
    const Point points[] = {{101, 299, 0}, {134, 281, 0}, {117, 290, 0}, {100, 290, -1}, {135, 290, -1},
        {117, 280, -1}, {117, 300, -1}, {99, 290, -1}};
    for (const Point& p : points)
        EXPECT_EQ(list.objectAt(p.x, p.y), p.hit) << p.x << "," << p.y;
}

TEST(ObjectList, FillDefaultsSelectsNothingAndClearsConnections)
{
    ObjectList list = chain({"2"});
    SequenceObject& o = list.at(1);
    o.SELECTED__ = "1";
    o.CONNTO_5_ = "0";
    // The colour is kept as decimal text, so 0xFF00 becomes "65280".
    o.fillDefaults(0xFF00);
    EXPECT_EQ(o.SELECTED__, "0");
    EXPECT_EQ(o.COLOR___, "65280");
    EXPECT_FALSE(o.hasConnections());
}

}  // namespace
