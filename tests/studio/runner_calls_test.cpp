// Called sequences that go wrong: calls without an end, and errors inside a
// called sequence. Either way the run ends with the sequence it started in
// loaded again, and the next run starts there.
#include <gtest/gtest.h>

#include "tests/studio/runner_fixture.h"

using namespace mirabo::studio::test;
using mirabo::studio::test::add;
using mirabo::studio::test::chain;
using mirabo::studio::test::connect;

namespace {

// start -> object 1 calling the named sequence -> stop.
ObjectList caller(const QString& called)
{
    ObjectList list = chain({kind::sequence, kind::startStop});
    list.at(1).TABLE_NAME_OFF_OBJECT_ = called;
    return list;
}

// MAIN.SEQ: start -> M1; -> call of SUB.SEQ -> M3; -> stop.
ObjectList mainSequence()
{
    ObjectList list = chain({kind::command, kind::sequence, kind::command, kind::startStop});
    list.at(1).GIVEN_COMMAND_ = QStringList{"M1;"};
    list.at(2).TABLE_NAME_OFF_OBJECT_ = "SUB.SEQ";
    list.at(3).GIVEN_COMMAND_ = QStringList{"M3;"};
    return list;
}

// A command object's list with the given script: start -> S1; -> stop.
ObjectList scripted(const QString& text)
{
    ObjectList list = chain({kind::command, kind::startStop});
    list.at(1).GIVEN_COMMAND_ = QStringList{"S1;"};
    list.at(1).SCRIPT_EXEC_ = script(text);
    return list;
}

void expectBackInMain(const Studio& s, const ObjectList& main)
{
    EXPECT_EQ(s.state.CurrentSequenceName, "MAIN.SEQ");
    EXPECT_EQ(s.objects.count(), main.count());
    EXPECT_TRUE(s.state.CallStack.isEmpty());
    EXPECT_TRUE(s.state.StopFlag);
    EXPECT_FALSE(s.runner.running());
    EXPECT_EQ(s.ui.status(2), sessionFinished);
}

struct EndlessCase {
    const char* name;
    std::vector<std::pair<QString, QString>> sequences;  // name, the one it calls
};

class EndlessCalls : public ::testing::TestWithParam<EndlessCase> { };

TEST_P(EndlessCalls, StopTheRunAtTheDepthLimitWithOneMessage)
{
    Studio s;
    for (const auto& [name, called] : GetParam().sequences)
        s.save(name, caller(called));
    const ObjectList main = mainSequence();
    s.load("MAIN.SEQ", main);
    for (int run = 1; run <= 2; ++run) {
        s.output.clear();
        s.runner.runFromStart();
        const QStringList errors = s.shown("error");
        ASSERT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
        EXPECT_TRUE(errors[0].contains(QStringLiteral("more than %1 calls deep").arg(maxCallDepth)))
            << errors[0].toStdString();
        expectBackInMain(s, main);
        EXPECT_EQ(s.state.CurrentIndex, 2);
        // Every run starts in MAIN.SEQ and never reaches what follows the call.
        EXPECT_EQ(s.channel.commands(), QStringList(run, "M1;"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EndlessCalls,
    ::testing::Values(EndlessCase{"itself", {{"SUB.SEQ", "SUB.SEQ"}}},
        EndlessCase{"through_another", {{"SUB.SEQ", "OTHER.SEQ"}, {"OTHER.SEQ", "SUB.SEQ"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Calls, ALoopThroughACallRunsLongerThanTheDepthLimit)
{
    // MAIN.SEQ: start -> 1 call of SUB.SEQ -> 2 analysis that counts in I
    // and says yes until the count is reached; yes leads back to 1, no to
    // 3 stop. Every round returns from SUB.SEQ, which reloads MAIN.SEQ.
    constexpr int rounds = maxCallDepth + 500;
    Studio s;
    s.save("SUB.SEQ", chain({kind::startStop}));
    ObjectList main = ObjectList::newSequence();
    add(main, kind::sequence).TABLE_NAME_OFF_OBJECT_ = "SUB.SEQ";
    add(main, kind::analyze).SCRIPT_EXEC_ = script(QStringLiteral("begin\n"
                                                                  "  I := I + 1;\n"
                                                                  "  if I < %1 then setyes\n"
                                                                  "  else setno;\n"
                                                                  "end;")
                                                       .arg(rounds));
    add(main, kind::startStop);
    connect(main, 0, 1);
    connect(main, 1, 2);
    connect(main, 2, 1);
    connect(main, 2, 3, 2);
    s.load("MAIN.SEQ", main);
    s.runner.runFromStart();
    EXPECT_TRUE(s.shown("error").isEmpty()) << s.output.join(u'\n').toStdString();
    EXPECT_EQ(s.state.CurrentSequenceName, "MAIN.SEQ");
    EXPECT_EQ(s.state.CurrentIndex, 3);
    EXPECT_TRUE(s.state.CallStack.isEmpty());
    EXPECT_EQ(s.library.I.toInt(), rounds);
}

struct CalledErrorCase {
    const char* name;
    std::vector<std::pair<QString, ObjectList>> sequences;
    const char* shownPrefix;  // what the host showed, once
};

class ErrorsInACalledSequence : public ::testing::TestWithParam<CalledErrorCase> { };

TEST_P(ErrorsInACalledSequence, EndTheRunWithTheMainSequenceLoaded)
{
    Studio s;
    for (const auto& [name, list] : GetParam().sequences)
        s.save(name, list);
    const ObjectList main = mainSequence();
    s.load("MAIN.SEQ", main);
    for (int run = 1; run <= 2; ++run) {
        s.output.clear();
        s.runner.runFromStart();
        ASSERT_EQ(s.shown(GetParam().shownPrefix).size(), 1) << s.output.join(u'\n').toStdString();
        expectBackInMain(s, main);
        // The object that made the call is the one the run ended at.
        EXPECT_EQ(s.state.CurrentIndex, 2);
        EXPECT_EQ(s.channel.commands().first(), "M1;");
        EXPECT_FALSE(s.channel.commands().contains("M3;"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ErrorsInACalledSequence,
    ::testing::Values(
        CalledErrorCase{"run_time_error", {{"SUB.SEQ", scripted("begin\n  i := 0;\n  i := 1 div i;\nend;")}},
            "script error: Division by zero"},
        CalledErrorCase{"compile_error", {{"SUB.SEQ", scripted("begin\n  i := ;\nend;")}}, "script error:"},
        CalledErrorCase{"missing_sequence", {{"SUB.SEQ", caller("MISSING.SEQ")}},
            "error: MISSING.SEQ: there is no such sequence"},
        CalledErrorCase{"two_calls_deep",
            {{"SUB.SEQ", caller("SUB2.SEQ")},
                {"SUB2.SEQ", scripted("begin\n  i := 0;\n  i := 1 div i;\nend;")}},
            "script error: Division by zero"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Calls, AChannelErrorInACalledSequenceReachesTheCallerAndTheNextRunWorks)
{
    Studio s;
    s.save("SUB.SEQ", scripted("begin\n  setyes;\nend;"));
    const ObjectList main = mainSequence();
    s.load("MAIN.SEQ", main);
    s.channel.onSend = [&](const QString& command) {
        if (command == "[Send(M1;)]")
            s.channel.broken = true;
    };
    EXPECT_THROW(s.runner.runFromStart(), std::runtime_error);
    expectBackInMain(s, main);
    EXPECT_EQ(s.state.CurrentIndex, 2);
    s.channel.onSend = nullptr;
    s.channel.broken = false;
    s.runner.runFromStart();
    EXPECT_EQ(s.channel.commands(), (QStringList{"M1;", "M1;", "S1;", "M3;"}));
    EXPECT_TRUE(s.shown("error").isEmpty());
}

}  // namespace
