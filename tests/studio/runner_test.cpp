// The walk of a run through .SEQ files of a test directory, with a channel
// that answers through the event loop.
#include <QThread>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

#include "studio/runner/event_wait.h"
#include "studio/runner/navigation.h"
#include "tests/studio/runner_fixture.h"

using namespace mirabo::studio::test;
using mirabo::studio::test::add;
using mirabo::studio::test::chain;
using mirabo::studio::test::connect;

namespace {

// Start, the command, an analysis object with the program and script, the
// command of its OK exit (slot 0), the command of its other exit (slot 1),
// and a stop object after the OK one.
ObjectList analysisBranch(const QString& command, const QStringList& program, const QString& analysisScript,
    const QString& ok, const QString& notOk)
{
    // Positions: 0 start, 1 command, 2 analysis, 3 OK command, 4 other command, 5 stop. Only the
    // OK command leads on to the stop, so a walk through the other exit ends at 4.
    ObjectList list = ObjectList::newSequence();
    add(list, kind::command).GIVEN_COMMAND_ = QStringList{command};
    SequenceObject& analysis = add(list, kind::analyze);
    // The analysis program's lines are kept in the first parameter slot.
    analysis.PARAM_[0] = program;
    analysis.SCRIPT_EXEC_ = script(analysisScript);
    add(list, kind::command).GIVEN_COMMAND_ = QStringList{ok};
    add(list, kind::command).GIVEN_COMMAND_ = QStringList{notOk};
    add(list, kind::startStop);
    connect(list, 0, 1);
    connect(list, 1, 2);
    connect(list, 2, 3);
    // The fourth argument is the exit slot; a connect without one uses slot 0, the OK exit.
    connect(list, 2, 4, 1);
    connect(list, 3, 5);
    return list;
}

// start -> one command object per entry -> stop.
ObjectList commands(const std::vector<QStringList>& perObject)
{
    // With no entries this gives just start -> stop.
    QStringList kinds;
    for (size_t i = 0; i < perObject.size(); ++i)
        kinds << kind::command;
    kinds << kind::startStop;
    ObjectList list = chain(kinds);
    for (size_t i = 0; i < perObject.size(); ++i)
        list.at(static_cast<int>(i) + 1).GIVEN_COMMAND_ = perObject[i];
    return list;
}

TEST(Run, StartCommandStopSendsOnceAndEndsAtTheStopObject)
{
    Studio s;
    s.load("MAIN.SEQ", commands({{"dispsub:dn=2001;"}}));
    s.runner.runFromStart();
    // sent keeps the channel's wrapped form with the text upper-cased; other tests compare the
    // bare commands through commands().
    EXPECT_EQ(s.channel.sent, QStringList{"[Send(DISPSUB:DN=2001;)]"});
    // The stop object sits at position 2, after start and the single command.
    EXPECT_EQ(s.state.CurrentIndex, 2);
    EXPECT_EQ(s.objects.at(s.state.CurrentIndex).SHAPE_, kind::startStop);
    EXPECT_TRUE(s.state.StopFlag);
    EXPECT_FALSE(s.runner.running());
    EXPECT_EQ(s.ui.status(2), sessionFinished);
    EXPECT_TRUE(s.channel.printout().isEmpty());
    EXPECT_TRUE(s.shown("error").isEmpty());
}

struct CommandCase {
    const char* name;
    QStringList lines;
    QStringList sent;
};

class CommandText : public ::testing::TestWithParam<CommandCase> { };

TEST_P(CommandText, IsCutUpperCasedAndFilledIn)
{
    Studio s;
    s.state.data.parameters.at(1) = "x1";
    s.state.data.parameters.at(2) = "Y2";
    // Parameter 32 holds text shaped like a tag, to show that a filled-in value is not expanded a
    // second time (value_holds_a_tag).
    s.state.data.parameters.at(32) = "<param01>";
    s.load("MAIN.SEQ", commands({GetParam().lines}));
    s.runner.runFromStart();
    EXPECT_EQ(s.channel.commands(), GetParam().sent);
}

// Text after the first semicolon is dropped. "A;" is too short to send while "AB;" goes out. Tags
// past 32, tags without a leading zero and unclosed tags stay as text, only upper-cased. Empty
// lines send nothing, and every other line is sent on its own.
INSTANTIATE_TEST_SUITE_P(Cases, CommandText,
    ::testing::Values(CommandCase{"cut", {"dispsub:dn=1; and more;"}, {"DISPSUB:DN=1;"}},
        CommandCase{"two_characters", {"A;"}, {}}, CommandCase{"three_characters", {"AB;"}, {"AB;"}},
        CommandCase{"empty", {}, {}},
        CommandCase{"parameters", {"mod:a=<param01>,b=<param02>;"}, {"MOD:A=X1,B=Y2;"}},
        CommandCase{"not_a_tag", {"x:<param33>,<param1>,<param02;"}, {"X:<PARAM33>,<PARAM1>,<PARAM02;"}},
        CommandCase{"value_holds_a_tag", {"x:<param32>;"}, {"X:<PARAM01>;"}},
        CommandCase{"each_line", {"L1;", "L2:<param01>;", "", "L3;"}, {"L1;", "L2:X1;", "L3;"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Run, ACommandWithoutSemicolonStopsSendingUntilSetyes)
{
    Studio s;
    // ZZZZ has no semicolon, so sending stops: B1; is skipped, and object 3's setyes lets its own
    // B2; and then B3; go out. The walk still ends at the stop object, 5.
    ObjectList list = commands({{"ZZZZ"}, {"B1;"}, {"B2;"}, {"B3;"}});
    list.at(3).SCRIPT_EXEC_ = script("begin\n  setyes;\nend;");
    s.load("MAIN.SEQ", list);
    s.runner.runFromStart();
    EXPECT_EQ(s.channel.commands(), (QStringList{"B2;", "B3;"}));
    EXPECT_EQ(s.state.CurrentIndex, 5);
}

TEST(Run, ACalledSequenceReturnsThroughTheCallStack)
{
    Studio s;
    ObjectList sub = commands({{"S1;"}});
    s.save("SUB.SEQ", sub);
    ObjectList main = commands({{"M1;"}, {"M2;"}, {"M3;"}, {}, {"M5;"}});
    // Object 4 becomes the call of SUB.SEQ; its empty command list plays no part.
    main.at(4).SHAPE_ = kind::sequence;
    main.at(4).TABLE_NAME_OFF_OBJECT_ = "SUB.SEQ";
    s.load("MAIN.SEQ", main);
    QStringList stackAtSend;
    s.channel.onSend = [&](const QString&) { stackAtSend << s.state.CallStack.join(u'|'); };
    s.runner.runFromStart();
    EXPECT_EQ(s.channel.commands(), (QStringList{"M1;", "M2;", "M3;", "S1;", "M5;"}));
    // Only while SUB.SEQ's command is sent does the stack hold an entry, here "MAIN.SEQ5"; at the
    // caller's own sends it is empty.
    EXPECT_EQ(stackAtSend, (QStringList{"", "", "", "MAIN.SEQ5", ""}));
    EXPECT_EQ(s.state.CurrentSequenceName, "MAIN.SEQ");
    EXPECT_EQ(s.objects.count(), main.count());
    // Position 6 is MAIN.SEQ's stop object, so the walk came back into the caller after the call
    // and finished there.
    EXPECT_EQ(s.state.CurrentIndex, 6);
    EXPECT_TRUE(s.state.CallStack.isEmpty());
    EXPECT_TRUE(s.shown("error").isEmpty());
}

struct SimulationCase {
    const char* name;
    bool setup;
    bool marker;
    bool connected;
};

class Simulation : public ::testing::TestWithParam<SimulationCase> { };

TEST_P(Simulation, SendsNothingShowsNoErrorAndSetupIsOffAfterwards)
{
    Studio s;
    // All three ways of simulating are checked: the setup switch, the SimulateOn marker in the
    // start object's script, and that marker with no connection.
    s.channel.online = GetParam().connected;
    ObjectList list = commands({{"C1;"}, {"C2;"}});
    if (GetParam().marker)
        list.at(0).SCRIPT_EXEC_ = script("begin\nSimulateOn;\nend;");
    s.load("MAIN.SEQ", list);
    s.state.SetupSimulation = GetParam().setup;
    s.runner.runFromStart();
    EXPECT_TRUE(s.channel.sent.isEmpty());
    // Each command the walk passes is shown as the one it would have sent.
    EXPECT_EQ(s.shown("send: "), (QStringList{"send: C1; (simulated)", "send: C2; (simulated)"}));
    EXPECT_TRUE(s.shown("error").isEmpty());
    // The setup switch is cleared once the run ends, whichever way simulation was started.
    EXPECT_FALSE(s.state.SetupSimulation);
    EXPECT_EQ(s.state.CurrentIndex, 3);
}

INSTANTIATE_TEST_SUITE_P(Cases, Simulation,
    ::testing::Values(SimulationCase{"setup", true, false, true}, SimulationCase{"marker", false, true, true},
        SimulationCase{"marker_offline", false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Run, SetupSimulationOfflineEndsWithoutAWalk)
{
    // Without a connection only the sequence's own marker lets a walk go;
    // the setup switch alone still keeps the connection message away.
    Studio s;
    s.channel.online = false;
    s.load("MAIN.SEQ", commands({{"C1;"}}));
    s.state.SetupSimulation = true;
    s.runner.runFromStart();
    EXPECT_TRUE(s.channel.sent.isEmpty());
    EXPECT_TRUE(s.shown("error").isEmpty());
    // The switch is cleared even though no walk took place.
    EXPECT_FALSE(s.state.SetupSimulation);
}

TEST(Run, ASimulatedRunWithNobodyToStopItPassesAnAnalysis)
{
    // No command is sent, so no printout comes: the analysis keeps the
    // verdict the walk has and the walk goes on by its OK exit.
    Studio s;
    // With this on, the simulated analysis goes on by its OK exit although its script says setno,
    // as the OK; send and the end at 5 show.
    s.runner.setPassAnalysesWhenSimulating(true);
    s.channel.online = false;
    ObjectList list
        = analysisBranch("DISPSUB:DN=2001;", {"GOTO LINE.............2", "SEL PARAMETER LENGHT..4"},
            "begin\n  setno;\n  i := 0;\nend;", "OK;", "NOTOK;");
    // Without a connection, only this marker lets the simulated walk start.
    list.at(0).SCRIPT_EXEC_ = script("begin\nSimulateOn;\nend;");
    s.load("MAIN.SEQ", list);
    s.runner.runFromStart();
    EXPECT_TRUE(s.channel.sent.isEmpty());
    EXPECT_EQ(
        s.shown("send: "), (QStringList{"send: DISPSUB:DN=2001; (simulated)", "send: OK; (simulated)"}));
    EXPECT_EQ(s.state.CurrentIndex, 5);
    EXPECT_TRUE(s.shown("error").isEmpty());
}

TEST(Run, ToggleSimulationModeWritesTheMarkerIntoTheStartObject)
{
    Studio s;
    s.load("MAIN.SEQ", commands({{"C1;"}}));
    s.runner.toggleSimulationMode();
    // The toggle edits the loaded objects at once and shows the new mode in status field 2.
    EXPECT_TRUE(sequenceSimulation(s.objects.at(0).SCRIPT_EXEC_));
    EXPECT_EQ(s.ui.status(2), simulationOn);
    // The change is not saved yet: the run is refused.
    s.runner.runFromStart();
    EXPECT_EQ(s.shown("error"), QStringList{"error: Sequence is not saved"});
    // Saving and reopening makes the marked objects the stored ones, so the next run is accepted
    // and simulated.
    s.save("MAIN.SEQ", s.objects);
    s.open("MAIN.SEQ");
    s.runner.runFromStart();
    EXPECT_TRUE(s.channel.sent.isEmpty());
    s.runner.toggleSimulationMode();
    EXPECT_FALSE(sequenceSimulation(s.objects.at(0).SCRIPT_EXEC_));
    // Toggling again removes the marker and leaves the start object's script at three lines.
    EXPECT_EQ(s.objects.at(0).SCRIPT_EXEC_.size(), 3);
}

TEST(Run, RefusalsShowTheirMessageAndRunNothing)
{
    Studio s;
    s.runner.runFromStart();
    // With no sequence loaded, the refusal comes before any check of the connection.
    EXPECT_EQ(s.shown("error"), QStringList{"error: No Sequence loaded"});
    s.channel.online = false;
    s.load("MAIN.SEQ", commands({{"C1;"}}));
    s.runner.runFromStart();
    EXPECT_EQ(s.shown("error").last(), "error: No Connection to Corvane");
    EXPECT_TRUE(s.channel.sent.isEmpty());
    // A port reported closed is closed before the run.
    s.channel.status = statusPortClosed;
    s.runner.runFromStart();
    // A run is still refused offline, but the reported closed port is closed first, once.
    EXPECT_EQ(s.channel.closes, 1);
}

struct ScriptLengthCase {
    const char* name;
    QString text;
    QStringList sent;
};

class ScriptLength : public ::testing::TestWithParam<ScriptLengthCase> { };

// The cases show that a script runs only from three lines up: a two-line script's setno does not
// stop C1;, and a script that sets neither yes nor no lets it go.
TEST_P(ScriptLength, RunsFromThreeLines)
{
    Studio s;
    ObjectList list = commands({{"C1;"}});
    list.at(1).SCRIPT_EXEC_ = script(GetParam().text);
    s.load("MAIN.SEQ", list);
    s.runner.runFromStart();
    EXPECT_EQ(s.channel.commands(), GetParam().sent);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScriptLength,
    ::testing::Values(ScriptLengthCase{"two_lines", "begin setno;\nend;", {"C1;"}},
        ScriptLengthCase{"three_lines", "begin\nsetno;\nend;", {}},
        ScriptLengthCase{"neither_yes_nor_no", "begin\nx := 1;\nend;", {"C1;"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Script, ACompileErrorEndsTheRunAndTheNextRunWorks)
{
    Studio s;
    ObjectList list = commands({{"C1;"}, {"C2;"}});
    // The compile error falls on the script's second line.
    list.at(1).SCRIPT_EXEC_ = script("begin\n  x := ;\nend;");
    s.load("MAIN.SEQ", list);
    s.runner.runFromStart();
    EXPECT_TRUE(s.channel.sent.isEmpty());
    EXPECT_TRUE(s.state.StopFlag);
    EXPECT_FALSE(s.runner.running());
    EXPECT_EQ(s.ui.status(2), sessionFinished);
    const QStringList errors = s.shown("script error");
    ASSERT_EQ(errors.size(), 1);
    // The position counts from the script's own first line, as script() splits it.
    EXPECT_TRUE(errors[0].endsWith("[line: 2, column: 8]")) << errors[0].toStdString();
    // No source is left in the engine after the failed compile.
    EXPECT_TRUE(s.engine.source().empty());

    // Loading a sequence without the faulty script shows the failure did not stick: the next run
    // sends both commands.
    s.load("MAIN.SEQ", commands({{"C1;"}, {"C2;"}}));
    s.runner.runFromStart();
    EXPECT_EQ(s.channel.commands(), (QStringList{"C1;", "C2;"}));
}

TEST(Script, ARunTimeErrorEndsTheRunCleanly)
{
    Studio s;
    ObjectList list = commands({{"C1;"}, {"C2;"}, {"C3;"}});
    // Object 2's script fails at run time, so each run sends only C1;, and the count of sends
    // grows by one per run.
    list.at(2).SCRIPT_EXEC_ = script("begin\n  i := 0;\n  i := 1 div i;\nend;");
    s.load("MAIN.SEQ", list);
    for (int run = 1; run <= 2; ++run) {
        s.runner.runFromStart();
        EXPECT_EQ(s.channel.commands().size(), run);
        EXPECT_EQ(s.shown("script error"),
            QStringList(run, "script error: Division by zero [line: 3, column: 10]"));
        EXPECT_TRUE(s.state.StopFlag);
        EXPECT_EQ(s.ui.status(2), sessionFinished);
        // A run ended by a script error does not mark the sequence unsaved, so the second run is
        // not refused.
        EXPECT_TRUE(s.shown("error: Sequence is not saved").isEmpty());
    }
}

TEST(Script, AHandlerOfOneScriptDoesNotFireInTheNext)
{
    Studio s;
    // A script class with one event, published as Ticker, so scripts can give it a handler.
    const mirabo::script::ClassId cls = s.engine.defineClass("TTicker");
    s.engine.defineEvent(cls, "OnTick");
    const mirabo::script::ObjectRef ticker = s.engine.addObject(nullptr, cls);
    s.engine.publishObject("Ticker", ticker);
    int fired = 0;
    s.engine.defineFunction("tick", 0, mirabo::script::ResultKind::None,
        [&](mirabo::script::Call&) { fired += s.engine.fireEvent(ticker, "OnTick") ? 1 : 0; });
    ObjectList list = commands({{"C1;"}, {"C2;"}});
    list.at(1).SCRIPT_EXEC_
        = script("procedure T(Sender);\nbegin\n  setno;\nend;\nbegin\n  Ticker.OnTick := @T;\n  tick;\nend.");
    list.at(2).SCRIPT_EXEC_ = script("begin\n  setyes;\n  tick;\nend;");
    s.load("MAIN.SEQ", list);
    s.runner.runFromStart();
    // The first script's handler said no: its own command stays unsent. The
    // second script's tick reaches no handler, so its yes holds.
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(s.channel.commands(), QStringList{"C2;"});
}

TEST(Control, StopEndsAnOutstandingCommandAndTheWalk)
{
    Studio s;
    // The answer comes only after 60000 ms, so the command is still outstanding when stop is
    // called at 50 ms.
    s.channel.table["SLOW;"] = Answer{{"SLOW"}, 60000};
    s.load("MAIN.SEQ", commands({{"SLOW;"}, {"NEXT;"}}));
    QTimer::singleShot(50, [&] { s.runner.stop(); });
    s.runner.runFromStart();
    EXPECT_EQ(s.channel.commands(), QStringList{"SLOW;"});
    // The walk ends at object 1, whose command was pending, and NEXT; is never sent.
    EXPECT_EQ(s.state.CurrentIndex, 1);
    EXPECT_TRUE(s.state.StopFlag);
}

TEST(Control, PauseHoldsTheWalkUntilContinued)
{
    Studio s;
    // FIRST; is answered after 30 ms, so the pause at 10 ms arrives while that command is still
    // outstanding.
    s.channel.table["FIRST;"] = Answer{{"FIRST"}, 30};
    s.load("MAIN.SEQ", commands({{"FIRST;"}, {"SECOND;"}}));
    QStringList sentWhilePaused;
    QTimer::singleShot(10, [&] {
        s.runner.pause();
        EXPECT_EQ(s.ui.status(2), sessionPaused);
    });
    QTimer::singleShot(300, [&] {
        sentWhilePaused = s.channel.commands();
        // A second pause continues the walk, after the commands sent while paused have been
        // recorded.
        s.runner.pause();
    });
    s.runner.runFromStart();
    EXPECT_EQ(sentWhilePaused, QStringList{"FIRST;"});
    EXPECT_EQ(s.channel.commands(), (QStringList{"FIRST;", "SECOND;"}));
}

TEST(Control, PlayDuringARunIsRefusedAndReleasesThePause)
{
    Studio s;
    s.load("MAIN.SEQ", commands({{"FIRST;"}, {"SECOND;"}}));
    QTimer::singleShot(5, [&] { s.runner.pause(); });
    // Asked for while the walk is paused, this second run is refused with the "not saved" message
    // and also releases the pause, so the first run goes on to send SECOND;.
    QTimer::singleShot(100, [&] { s.runner.runFromStart(); });
    s.runner.runFromStart();
    EXPECT_EQ(s.shown("error"), QStringList{"error: Sequence is not saved"});
    EXPECT_EQ(s.channel.commands(), (QStringList{"FIRST;", "SECOND;"}));
}

TEST(Control, PauseSequenceHoldsTheScriptUntilContinued)
{
    Studio s;
    ObjectList list = commands({{"C1;"}});
    list.at(1).SCRIPT_EXEC_ = script("begin\n  pausesequence;\n  setno;\nend;");
    s.load("MAIN.SEQ", list);
    bool pausedBeforeSetno = false;
    QTimer::singleShot(100, [&] {
        // OkFlag still being set at 100 ms shows the script is held inside pausesequence, before
        // its setno.
        pausedBeforeSetno = s.state.PausedFlag && s.state.OkFlag;
        s.runner.pause();
    });
    s.runner.runFromStart();
    EXPECT_TRUE(pausedBeforeSetno);
    // Once continued, the script's setno keeps C1; from being sent.
    EXPECT_TRUE(s.channel.sent.isEmpty());
}

TEST(Control, ProgramResetAbandonsARunningScript)
{
    Studio s;
    ObjectList list = commands({{"C1;"}});
    // The loop never ends by itself, so only the reset at 50 ms can leave it.
    list.at(1).SCRIPT_EXEC_ = script("begin\n  while true do\n    sleep(5);\nend;");
    s.load("MAIN.SEQ", list);
    QTimer::singleShot(50, [&] { s.runner.programReset(); });
    s.runner.runFromStart();
    // After the reset the object's command still goes out and no script error is shown.
    EXPECT_EQ(s.channel.commands(), QStringList{"C1;"});
    EXPECT_TRUE(s.shown("script error").isEmpty());
}

// slot is the analysis slot that leads to NOTOK; and expectedEnd is the position where the walk
// stops.
struct ExitCase {
    const char* name;
    QString script;
    int slot;
    int expectedEnd;  // position where the walk ends
    QStringList sent;
};

class Exits : public ::testing::TestWithParam<ExitCase> { };

// 0 start -> 1 analysis; slot 0 -> 2 "OK;" -> 4 stop, the tested slot of the
// analysis -> 3 "NOTOK;" -> 4 stop.
TEST_P(Exits, FollowTheVerdictAndEndWhereNoWayLeadsOn)
{
    Studio s;
    ObjectList list = ObjectList::newSequence();
    add(list, kind::analyze).SCRIPT_EXEC_ = script(GetParam().script);
    add(list, kind::command).GIVEN_COMMAND_ = QStringList{"OK;"};
    SequenceObject& notOk = add(list, kind::command);
    notOk.GIVEN_COMMAND_ = QStringList{"NOTOK;"};
    // NOTOK's own setyes lets its command be sent after the analysis said no.
    notOk.SCRIPT_EXEC_ = script("begin\nsetyes;\nend;");
    add(list, kind::startStop);
    connect(list, 0, 1);
    connect(list, 1, 2);
    connect(list, 1, 3, GetParam().slot);
    connect(list, 2, 4);
    connect(list, 3, 4);
    s.load("MAIN.SEQ", list);
    s.runner.runFromStart();
    EXPECT_EQ(s.channel.commands(), GetParam().sent);
    EXPECT_EQ(s.state.CurrentIndex, GetParam().expectedEnd);
}

// A yes takes slot 0 to OK;, and a no takes the tested slot, whether 1 or 2; both routes end at
// the stop object, 4.
INSTANTIATE_TEST_SUITE_P(Cases, Exits,
    ::testing::Values(ExitCase{"yes_takes_slot_0", "begin\n  setyes;\n  i := 0;\nend;", 1, 4, {"OK;"}},
        ExitCase{"no_takes_slot_1", "begin\n  setno;\n  i := 0;\nend;", 1, 4, {"NOTOK;"}},
        ExitCase{"no_takes_slot_2", "begin\n  setno;\n  i := 0;\nend;", 2, 4, {"NOTOK;"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Walk, AnObjectWhoseOnlyWayOnIsSlot1EndsTheWalkAfterIt)
{
    Studio s;
    ObjectList list = ObjectList::newSequence();
    add(list, kind::analyze).SCRIPT_EXEC_ = script("begin\n  setno;\n  i := 0;\nend;");
    add(list, kind::command).GIVEN_COMMAND_ = QStringList{"C2;"};
    connect(list, 0, 1);
    // There is no slot-0 link from the analysis, and with a setno the walk stops there without
    // reaching C2;.
    connect(list, 1, 2, 1);
    s.load("MAIN.SEQ", list);
    s.runner.runFromStart();
    EXPECT_TRUE(s.channel.sent.isEmpty());
    EXPECT_EQ(s.state.CurrentIndex, 1);
    EXPECT_TRUE(s.state.StopFlag);
}

TEST(Walk, AnObjectWhoseOnlyWayOnIsASlot3LoopEndsTheWalk)
{
    Studio s;
    ObjectList list = commands({{"C1;"}, {"C2;"}});
    // Object 2 loops back to object 1 in slot 3 only: no exit applies.
    list.at(2).CONNTO_.clear();
    // The stop object's incoming link from object 2 is dropped as well, so both ends of the
    // removed link agree.
    list.at(3).CONNFROM_.clear();
    connect(list, 2, 1, 3);
    s.load("MAIN.SEQ", list);
    s.runner.runFromStart();
    EXPECT_EQ(s.channel.commands(), (QStringList{"C1;", "C2;"}));
    // Both commands are sent and the walk stops at object 2, because its only link is the slot-3
    // loop.
    EXPECT_EQ(s.state.CurrentIndex, 2);
}

TEST(Walk, ABreakPointPausesBeforeItsObject)
{
    Studio s;
    s.load("MAIN.SEQ", commands({{"C1;"}, {"C2;"}}));
    s.state.NavigationItem = 1;  // the tree is shown, its second line selected
    // The walk pauses before object 2, after C1; has gone out, and goes on once pause is called
    // again.
    s.state.BreakPointPosition = "2";
    QStringList sentAtPause;
    QTimer::singleShot(200, [&] {
        sentAtPause = s.channel.commands();
        EXPECT_TRUE(s.state.PausedFlag);
        s.runner.pause();
    });
    s.runner.runFromStart();
    EXPECT_EQ(sentAtPause, QStringList{"C1;"});
    EXPECT_EQ(s.channel.commands(), (QStringList{"C1;", "C2;"}));
}

}  // namespace

namespace {

TEST(Analysis, TakesItsValueFromTheLastPrintoutAndDecides)
{
    Studio s;
    // The command's printout, given line by line.
    s.channel.table["DISPSUB:DN=2001;"]
        = Answer{{"MIRABO-SIM  2026-12-12  21:30:00", "DN    STATE", "2001  IDLE", "END"}};
    // The program picks the value that getpar(1) reads; the script says yes only for IDLE, taken
    // from the printout line for 2001.
    ObjectList list = analysisBranch("DISPSUB:DN=2001;",
        {"GOTO LINE.............2", "GOTO RIGHT............7", "SEL PARAMETER LENGHT..4"},
        "begin\n  if getpar(1) = 'IDLE' then setyes\n  else setno;\nend;", "MOD:DN=2001,STATE=<param01>;",
        "RESET;");
    s.load("MAIN.SEQ", list);
    s.runner.runFromStart();
    // The analysis stored the picked value as parameter 1, which the OK command then fills into
    // <param01>.
    EXPECT_EQ(s.state.data.parameters.at(1), "IDLE");
    EXPECT_EQ(s.channel.commands(), (QStringList{"DISPSUB:DN=2001;", "MOD:DN=2001,STATE=IDLE;"}));
    // A printout without the line makes the script say no: the slot-1 exit,
    // where the walk ends.
    s.channel.table["DISPSUB:DN=2001;"]
        = Answer{{"MIRABO-SIM  2026-12-12  21:30:00", "DN    STATE", "2001  BUSY"}};
    // Clearing sent makes commands() cover only the second run.
    s.channel.sent.clear();
    s.runner.runFromStart();
    EXPECT_EQ(s.channel.commands(), (QStringList{"DISPSUB:DN=2001;"}));
    // The walk ends at object 4, the other exit's command, without sending RESET;.
    EXPECT_EQ(s.state.CurrentIndex, 4);
}

}  // namespace

namespace {

TEST(Run, ARunAskedForFromAnotherThreadRunsOnTheOwnersThreadAndIsAwaited)
{
    Studio s;
    s.load("MAIN.SEQ", commands({{"C1;"}, {"C2;"}}));
    QThread* sendingThread = nullptr;
    s.channel.onSend = [&](const QString&) { sendingThread = QThread::currentThread(); };
    std::atomic<bool> returned{false};
    QStringList sentWhenReturned;
    // The run is asked for from a second thread; requestRunFromStart returns only when the run is
    // over.
    std::thread requester([&] {
        s.runner.requestRunFromStart();
        sentWhenReturned = s.channel.commands();
        returned = true;
    });
    bool stop = false;
    // The main thread keeps handling events while it waits, which is what lets the run take place
    // on it.
    waitUntil([&] { return returned.load(); }, stop);
    requester.join();
    // The commands were sent from the owner's thread, not from the requesting one.
    EXPECT_EQ(sendingThread, QThread::currentThread());
    // Both commands had already been sent when the request returned.
    EXPECT_EQ(sentWhenReturned, (QStringList{"C1;", "C2;"}));
    EXPECT_TRUE(s.state.StopFlag);
}

struct ControlScriptCase {
    const char* name;
    const char* script;
    QStringList sent;
    bool setupAfter;
};

class ControlScripts : public ::testing::TestWithParam<ControlScriptCase> { };

// start -> C1 (with the script) -> C2 -> stop.
TEST_P(ControlScripts, SteerTheRun)
{
    Studio s;
    ObjectList list = commands({{"C1;"}, {"C2;"}});
    list.at(1).SCRIPT_EXEC_ = script(GetParam().script);
    s.load("MAIN.SEQ", list);
    s.runner.runFromStart();
    EXPECT_EQ(s.channel.commands(), GetParam().sent);
    EXPECT_EQ(s.state.SetupSimulation, GetParam().setupAfter);
    // Listen mode, which liston switches on, is off again once the run ends.
    EXPECT_FALSE(s.state.ListenMode);
    EXPECT_TRUE(s.state.StopFlag);
}

// stopsequence ends the walk before the next object even though setyes follows it. simulateon
// sends nothing and leaves the setup switch off afterwards. liston changes nothing that is sent.
INSTANTIATE_TEST_SUITE_P(Cases, ControlScripts,
    ::testing::Values(ControlScriptCase{"stopsequence_stops_before_the_next_object",
                          "begin\n  stopsequence;\n  setyes;\nend;", {"C1;"}, false},
        ControlScriptCase{
            "simulateon_sends_nothing_and_is_off_after", "begin\n  simulateon;\nend;", {}, false},
        ControlScriptCase{
            "liston_is_off_after_the_run", "begin\n  liston;\n  setyes;\nend;", {"C1;", "C2;"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// MAIN.SEQ: DISPTIME; -> ZZZZ -> CREATESUB:DN=<param01>; with a script that
// says yes and sets parameter 1 -> call of SUB.SEQ -> A; -> stop.
// SUB.SEQ: DISPSUB:DN=<param01>; -> stop.
TEST(Fixture, TheStoredSequencesRunAndNavigate)
{
    Studio s;
    // The stored fixture files are loaded straight into the cache rather than written by the test.
    s.cache.loadAll(MIRABO_TEST_DATA_DIR "/fixtures/runner", "*.SEQ", false);
    s.open("MAIN.SEQ");
    QStringList stackAtSend;
    s.channel.onSend = [&](const QString&) { stackAtSend << s.state.CallStack.join(u'|'); };
    s.runner.runFromStart();
    EXPECT_EQ(s.channel.commands(), (QStringList{"DISPTIME;", "CREATESUB:DN=2001;", "DISPSUB:DN=2001;"}));
    // Only the send from inside SUB.SEQ happens with a caller on the stack.
    EXPECT_EQ(stackAtSend, (QStringList{"", "", "MAIN.SEQ5"}));
    EXPECT_EQ(s.state.CurrentSequenceName, "MAIN.SEQ");
    EXPECT_EQ(s.state.CurrentIndex, 6);
    EXPECT_TRUE(s.shown("error").isEmpty());

    Navigation nav(s.state, s.objects, s.header, s.cache, s.ui);
    nav.navigate(true);
    // Navigation lists each sequence the walk passed through with its call level, including the
    // return to MAIN.SEQ.
    EXPECT_EQ(nav.lines, (QStringList{"--Level 1 :MAIN.SEQ", "----Level 2 :SUB.SEQ", "--Level 1 :MAIN.SEQ"}));
    // Navigating sends nothing: the count is still the run's three commands.
    EXPECT_EQ(s.channel.commands().size(), 3);
}

}  // namespace
