// The dry walk over nested sequences, "Continue" and the listing text.
#include <gtest/gtest.h>

#include "studio/runner/navigation.h"
#include "tests/studio/runner_fixture.h"

using namespace mirabo::studio::test;
using mirabo::studio::test::add;
using mirabo::studio::test::chain;
using mirabo::studio::test::connect;

namespace {

// MAIN: start -> command -> call of SUB -> command -> stop;
// SUB: start -> command -> stop.
void mainAndSub(Studio& s)
{
    // chain puts a start object ahead of the kinds it is given, so SUB holds three objects and
    // MAIN five, the counts the ContinueTo test checks.
    ObjectList sub = chain({kind::command, kind::startStop});
    s.save("SUB.SEQ", sub);
    ObjectList main = chain({kind::command, kind::sequence, kind::command, kind::startStop});
    // Index 2 is the sequence object, since index 0 is the start; its table name makes it call the
    // saved SUB.SEQ.
    main.at(2).TABLE_NAME_OFF_OBJECT_ = "SUB.SEQ";
    // SUB is only saved while MAIN is loaded, so MAIN is the sequence the walk starts from and
    // returns to.
    s.load("MAIN.SEQ", main);
}

TEST(Navigation, ACalledSequenceGivesThreeLines)
{
    Studio s;
    mainAndSub(s);
    Navigation nav(s.state, s.objects, s.header, s.cache, s.ui);
    // The argument true lets the walk run; with false, the not-saved error of the next test is
    // shown instead.
    nav.navigate(true);
    // Each line has two dashes per level: MAIN at level 1, SUB at level 2 while the call is
    // followed, then MAIN again after SUB's stop.
    EXPECT_EQ(nav.lines, (QStringList{"--Level 1 :MAIN.SEQ", "----Level 2 :SUB.SEQ", "--Level 1 :MAIN.SEQ"}));
    EXPECT_TRUE(nav.visible());
    // The walk is dry: afterwards MAIN is current again, the call stack is empty, the stop flag is
    // set and nothing was sent on the channel.
    EXPECT_EQ(s.state.CurrentSequenceName, "MAIN.SEQ");
    EXPECT_TRUE(s.state.CallStack.isEmpty());
    EXPECT_TRUE(s.state.StopFlag);
    EXPECT_TRUE(s.channel.sent.isEmpty());
    // sequenceOfLine reads the name after the colon, so a listed line can be mapped back to its
    // sequence.
    EXPECT_EQ(Navigation::sequenceOfLine(nav.lines[1]), "SUB.SEQ");
    // Pressed again, the tree is emptied and hidden.
    nav.navigate(true);
    EXPECT_TRUE(nav.lines.isEmpty());
    EXPECT_FALSE(nav.visible());
}

TEST(Navigation, AnUnsavedSequenceIsNotNavigated)
{
    Studio s;
    mainAndSub(s);
    Navigation nav(s.state, s.objects, s.header, s.cache, s.ui);
    nav.navigate(false);
    EXPECT_EQ(s.shown("error"), QStringList{"error: Sequence is not saved"});
    EXPECT_TRUE(nav.lines.isEmpty());
}

struct CycleCase {
    const char* name;
    int from, to, slot;
};

class Cycles : public ::testing::TestWithParam<CycleCase> { };

TEST_P(Cycles, EndTheDryWalk)
{
    Studio s;
    ObjectList list = chain({kind::command, kind::command, kind::startStop});
    // Each case adds one connection leading back to an earlier object, each in a different slot;
    // the walk must still end, listing only MAIN.
    connect(list, GetParam().from, GetParam().to, GetParam().slot);
    s.load("MAIN.SEQ", list);
    Navigation nav(s.state, s.objects, s.header, s.cache, s.ui);
    nav.navigate(true);
    EXPECT_EQ(nav.lines, QStringList{"--Level 1 :MAIN.SEQ"});
}

INSTANTIATE_TEST_SUITE_P(Cases, Cycles,
    ::testing::Values(CycleCase{"slot_3_back", 2, 1, 3}, CycleCase{"slot_2_only", 3, 1, 2},
        CycleCase{"slot_4_only", 3, 2, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Navigation, ASequenceThatCallsItselfIsEnteredOnce)
{
    Studio s;
    // SUB's call object names MAIN and MAIN's names SUB; the expected lines show that MAIN is not
    // entered a second time from inside SUB.
    ObjectList sub = chain({kind::sequence, kind::startStop});
    sub.at(1).TABLE_NAME_OFF_OBJECT_ = "MAIN.SEQ";
    s.save("SUB.SEQ", sub);
    ObjectList main = chain({kind::sequence, kind::startStop});
    main.at(1).TABLE_NAME_OFF_OBJECT_ = "SUB.SEQ";
    s.load("MAIN.SEQ", main);
    Navigation nav(s.state, s.objects, s.header, s.cache, s.ui);
    nav.navigate(true);
    EXPECT_EQ(nav.lines, (QStringList{"--Level 1 :MAIN.SEQ", "----Level 2 :SUB.SEQ", "--Level 1 :MAIN.SEQ"}));
}

struct ContinueCase {
    const char* name;
    int line;
    const char* sequence;
    QStringList callStack;
};

class ContinueTo : public ::testing::TestWithParam<ContinueCase> { };

TEST_P(ContinueTo, LeavesTheLinesSequenceAndCallStack)
{
    Studio s;
    mainAndSub(s);
    Navigation nav(s.state, s.objects, s.header, s.cache, s.ui);
    nav.navigate(true);
    // continueAt loads the sequence of the chosen navigation line, together with the call stack
    // the walk had at that line.
    nav.continueAt(GetParam().line, true);
    EXPECT_EQ(s.state.CurrentSequenceName, GetParam().sequence);
    // Five objects mean MAIN is loaded, three mean SUB.
    EXPECT_EQ(s.objects.count(), GetParam().sequence == QString("SUB.SEQ") ? 3 : 5);
    EXPECT_EQ(s.state.CallStack, GetParam().callStack);
    EXPECT_EQ(s.state.NavigationItem, GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Cases, ContinueTo,
    ::testing::Values(ContinueCase{"top", 0, "MAIN.SEQ", {}},
        ContinueCase{"called", 1, "SUB.SEQ", {"MAIN.SEQ3"}}, ContinueCase{"returned", 2, "MAIN.SEQ", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Navigation, DoitSetsTheBreakPointAtTheWalksObject)
{
    Studio s;
    mainAndSub(s);
    Navigation nav(s.state, s.objects, s.header, s.cache, s.ui);
    nav.navigate(true);
    nav.continueAt(1, true);
    nav.doIt();
    EXPECT_EQ(s.state.BreakPointPosition, QString::number(s.state.CurrentIndex));
}

TEST(Listing, FollowsTheChainsAndNamesTheExits)
{
    ObjectList list = ObjectList::newSequence();
    SequenceObject& analysis = add(list, kind::analyze);
    analysis.FOBJECT_DESC_ = QStringList{"check"};
    analysis.ANALYZE_RESULT_ = QStringList{"GOTO LINE 2"};
    SequenceObject& command = add(list, kind::command);
    command.FOBJECT_DESC_ = QStringList{"send"};
    command.GIVEN_COMMAND_ = QStringList{"DISPSUB;"};
    command.SCRIPT_EXEC_ = QStringList{"begin", "end;"};
    add(list, kind::startStop);
    // Object 1 leads to 3 through its first connection and to 2 through slot 2; object 2 leads to
    // 3.
    connect(list, 0, 1);
    connect(list, 1, 3);
    connect(list, 1, 2, 2);
    connect(list, 2, 3);
    // In the expected text, the first description line and the first script line carry the object
    // number and a dot, so the analyze object, which has no script, gives a bare "1. " line. Both
    // exits to the stop object at index 3 read GOTO 4.
    EXPECT_EQ(sequenceListing(list),
        (QStringList{"ANALYZE OBJECT: 1", "ANALYZE DESCRIPTION", "1. check", "ANALYZE(start):", "GOTO LINE 2",
            "1. ", "ANALYZE(end):", "IF TRUE OR LOOP NOT EXECUTED GOTO 4", "COMMAND OBJECT: 2",
            "COMMAND DESCRIPTION", "2. send", "COMMANDS(start):", "DISPSUB;", "2. begin", "end;",
            "COMMANDS(end):", "GOTO 4"}));
}

}  // namespace
