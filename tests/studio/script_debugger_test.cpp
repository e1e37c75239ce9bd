// The debugger without windows: a sequence run by the runner stops in an
// object's script at its breakpoints, reports line, call stack and watches,
// and goes on as the operator chooses; Stop and Program Reset end the wait.
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

#include "studio/debugger/script_breakpoints.h"
#include "studio/debugger/script_debugger.h"
#include "tests/studio/runner_fixture.h"

using namespace mirabo::studio::test;

namespace {

// Line numbers of this script are what the cases name.
const QString twiceScript = "function Twice(x);\n"  // 1
                            "begin\n"               // 2
                            "  result := x * 2;\n"  // 3
                            "end;\n"                // 4
                            "begin\n"               // 5
                            "  a := 1;\n"           // 6
                            "  b := Twice(a);\n"    // 7
                            "  a := b + 1;\n"       // 8
                            "  setno;\n"            // 9
                            "end;";                 // 10

// Each Choice is the operator's answer to one pause, issued from the paused handler.
enum class Choice { StepOver, StepInto, RunToCursor, Continue, Reset };

// line is read only for RunToCursor.
struct Step {
    Choice choice;
    int line = 0;  // run to cursor's line
};

// A simulated sequence start -> command object with the script -> stop, so
// nothing is sent and only the debugger decides how the script goes.
class DebuggedRun {
public:
    // Builds a two-object chain: the first object runs SimulateOn so nothing is sent, and the
    // object at list index 1 holds the script under test. That index is why key() defaults to
    // position 1.
    explicit DebuggedRun(const QString& objectScript = twiceScript)
        : debugger(s.session, breakpoints)
    {
        ObjectList list = chain({"2", "3"});
        list.at(0).SCRIPT_EXEC_ = script("begin\nSimulateOn;\nend;");
        list.at(1).SCRIPT_EXEC_ = script(objectScript);
        s.load("RUN.SEQ", list);
        // Records every stop, then consumes the next queued Step. When the queue is empty the
        // handler does not resume, so another handler connected later must answer the pause.
        QObject::connect(&debugger, &ScriptDebugger::paused, [this](const DebugStop& stop) {
            stops << stop;
            if (steps.isEmpty())
                return;
            const Step step = steps.takeFirst();
            switch (step.choice) {
            case Choice::StepOver:
                debugger.stepOver();
                break;
            case Choice::StepInto:
                debugger.stepInto();
                break;
            case Choice::RunToCursor:
                debugger.runToCursor(step.line);
                break;
            case Choice::Continue:
                debugger.continueRun();
                break;
            case Choice::Reset:
                debugger.reset();
                break;
            }
        });
    }

    // Breakpoint key for the object at the given position of RUN.SEQ; position 1 is the object
    // holding the script.
    QString key(int position = 1) const { return ScriptBreakpoints::key("RUN.SEQ", position); }
    QList<int> lines() const
    {
        QList<int> out;
        for (const DebugStop& stop : stops)
            out << stop.line;
        return out;
    }

    // Declaration order matters: debugger is constructed from s.session and breakpoints, so both
    // must be initialised first.
    Studio s;
    ScriptBreakpoints breakpoints;
    ScriptDebugger debugger;
    QList<Step> steps;
    QList<DebugStop> stops;
};

// One scripted debugging session: the breakpoint lines set before the run, the answers to
// successive pauses, and the lines expected to be stopped at.
struct ChoiceCase {
    const char* name;
    QList<int> breakpoints;
    QList<Step> steps;
    QList<int> stoppedAt;
    // setno on line 9 ran.
    bool ranToEnd;
};

class Choices : public ::testing::TestWithParam<ChoiceCase> { };

// runFromStart returns only after the whole sequence has ended, with pauses answered from inside
// the paused handler. Afterwards the debugger and runner must be idle, and no script error may
// have been shown. OkFlag is expected to be false exactly when setno ran.
TEST_P(Choices, StopAtTheLinesTheOperatorsChoicesLeadTo)
{
    const ChoiceCase& c = GetParam();
    DebuggedRun run;
    run.breakpoints.setLines(run.key(), c.breakpoints);
    run.steps = c.steps;
    run.s.runner.runFromStart();
    EXPECT_EQ(run.lines(), c.stoppedAt);
    EXPECT_EQ(run.s.state.OkFlag, !c.ranToEnd);
    EXPECT_FALSE(run.debugger.isPaused());
    EXPECT_FALSE(run.debugger.isActive());
    EXPECT_FALSE(run.s.runner.running());
    EXPECT_EQ(run.s.ui.status(2), "Session Finished...");
    EXPECT_TRUE(run.s.shown("script error").isEmpty()) << run.s.output.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, Choices,
    ::testing::Values(ChoiceCase{"continue", {7}, {{Choice::Continue}}, {7}, true},
        ChoiceCase{"two_breakpoints", {6, 8}, {{Choice::Continue}, {Choice::Continue}}, {6, 8}, true},
        ChoiceCase{"step_over_passes_the_call", {6},
            {{Choice::StepOver}, {Choice::StepOver}, {Choice::StepOver}, {Choice::Continue}}, {6, 7, 8, 9},
            true},
        ChoiceCase{
            "step_into_enters_the_function", {7}, {{Choice::StepInto}, {Choice::Continue}}, {7, 3}, true},
        ChoiceCase{"run_to_cursor", {6}, {{Choice::RunToCursor, 9}, {Choice::Continue}}, {6, 9}, true},
        ChoiceCase{"run_to_cursor_on_a_breakpoint", {6, 8}, {{Choice::RunToCursor, 8}, {Choice::Continue}},
            {6, 8}, true},
        ChoiceCase{"reset_abandons_the_script", {6}, {{Choice::Reset}}, {6}, false},
        ChoiceCase{"breakpoint_past_the_end", {20}, {}, {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptDebugger, ReportsTheCallStackAndTheWatchesAtEveryStop)
{
    DebuggedRun run;
    run.debugger.addWatch("a");
    run.debugger.addWatch("b + 1");
    run.debugger.addWatch("nosuch");
    run.breakpoints.setLines(run.key(), {7, 8});
    run.steps = {{Choice::StepInto}, {Choice::Continue}, {Choice::Continue}};
    run.s.runner.runFromStart();
    ASSERT_EQ(run.lines(), (QList<int>{7, 3, 8}));

    const QList<DebugFrame> inTwice{{"Twice", 3}, {"", 7}};
    EXPECT_EQ(run.stops[1].stack, inTwice);
    EXPECT_EQ(run.stops[2].stack, (QList<DebugFrame>{DebugFrame{"", 8}}));

    const DebugStop& last = run.stops[2];
    ASSERT_EQ(last.watches.size(), 3);
    EXPECT_EQ(last.watches[0].value, "1");
    EXPECT_EQ(last.watches[1].value, "3");
    EXPECT_TRUE(last.watches[0].ok && last.watches[1].ok);
    EXPECT_FALSE(last.watches[2].ok);
    EXPECT_FALSE(last.watches[2].value.isEmpty());
    // The first stop is before b has a value: the watch says so, not the
    // previous stop's value.
    EXPECT_NE(run.stops[0].watches[1].value, "3");
    EXPECT_EQ(run.stops[0].key, run.key());
    EXPECT_EQ(run.stops[0].source, twiceScript);
}

// Only the exact file-and-position key matches: position 2 and another file both miss, so the
// script runs through setno.
TEST(ScriptDebugger, BreakpointsOfAnotherObjectDoNotStopThisScript)
{
    DebuggedRun run;
    run.breakpoints.setLines(run.key(2), {6});
    run.breakpoints.setLines(ScriptBreakpoints::key("OTHER.SEQ", 1), {6});
    run.s.runner.runFromStart();
    EXPECT_TRUE(run.stops.isEmpty());
    EXPECT_FALSE(run.s.state.OkFlag);
}

TEST(ScriptDebugger, BreakpointsSetWhilePausedTakeEffectAtOnce)
{
    DebuggedRun run;
    run.breakpoints.setLines(run.key(), {6});
    QObject::connect(&run.debugger, &ScriptDebugger::paused, [&](const DebugStop& stop) {
        if (stop.line == 6) {
            run.breakpoints.toggle(run.key(), 9);
            run.debugger.continueRun();
        } else {
            run.debugger.continueRun();
        }
    });
    run.s.runner.runFromStart();
    EXPECT_EQ(run.lines(), (QList<int>{6, 9}));
}

struct MainWindowCase {
    const char* name;
    bool reset;
    // setno on line 9 ran.
    bool ranToEnd;
};

class MainWindowCommand : public ::testing::TestWithParam<MainWindowCase> { };

// Stop lets the paused script run out without further stops, as a stop
// takes effect after the current object; Program Reset abandons it.
TEST_P(MainWindowCommand, WhilePausedEndsTheWait)
{
    DebuggedRun run;
    run.breakpoints.setLines(run.key(), {6, 8});
    // The command is queued with a zero timer, so it arrives through the event loop while the
    // debugger waits, not from inside the paused signal.
    QObject::connect(&run.debugger, &ScriptDebugger::paused, [&] {
        QTimer::singleShot(0, [&] {
            if (GetParam().reset)
                run.s.runner.programReset();
            else
                run.s.runner.stop();
        });
    });
    run.s.runner.runFromStart();
    EXPECT_EQ(run.lines(), QList<int>{6});
    EXPECT_EQ(run.s.state.OkFlag, !GetParam().ranToEnd);
    EXPECT_FALSE(run.debugger.isPaused());
    EXPECT_FALSE(run.s.runner.running());
    EXPECT_TRUE(run.s.state.StopFlag);
}

// Stop lets setno run (ranToEnd true); Program Reset abandons the script before it (false).
INSTANTIATE_TEST_SUITE_P(Cases, MainWindowCommand,
    ::testing::Values(MainWindowCase{"stop", false, true}, MainWindowCase{"program_reset", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptDebugger, RunsASourceStepByStepFromItsFirstStatement)
{
    DebuggedRun run;
    QSignalSpy finished(&run.debugger, &ScriptDebugger::finished);
    run.breakpoints.setLines("EDITOR", {9});
    run.steps = {{Choice::StepOver}, {Choice::Continue}, {Choice::Continue}};
    EXPECT_TRUE(run.debugger.runSource(twiceScript, "EDITOR"));
    EXPECT_EQ(run.lines(), (QList<int>{6, 7, 9}));
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished[0][0].toString(), "");
    EXPECT_FALSE(run.s.state.OkFlag);
    EXPECT_TRUE(run.s.engine.source().empty());
}

// A compile failure still makes runSource return true; the error arrives through finished with its
// line number, and no pause happens.
TEST(ScriptDebugger, ASourceThatDoesNotCompileReportsTheError)
{
    DebuggedRun run;
    QSignalSpy finished(&run.debugger, &ScriptDebugger::finished);
    EXPECT_TRUE(run.debugger.runSource("begin\n  a := ;\nend;", "EDITOR"));
    EXPECT_TRUE(run.stops.isEmpty());
    ASSERT_EQ(finished.size(), 1);
    EXPECT_TRUE(finished[0][0].toString().contains("line: 2")) << finished[0][0].toString().toStdString();
    EXPECT_FALSE(run.debugger.isActive());
}

TEST(ScriptBreakpoints, AreKeptPerObjectAndTellWhatChanged)
{
    ScriptBreakpoints store;
    QSignalSpy changed(&store, &ScriptBreakpoints::changed);
    const QString key = ScriptBreakpoints::key("main.seq", 3);
    EXPECT_EQ(key, ScriptBreakpoints::key("MAIN.SEQ", 3));
    EXPECT_NE(key, ScriptBreakpoints::key("MAIN.SEQ", 4));

    store.setLines(key, {9, 2, 0, 2});
    EXPECT_EQ(store.lines(key), (QList<int>{2, 9}));
    store.toggle(key, 5);
    store.toggle(key, 2);
    EXPECT_EQ(store.lines(key), (QList<int>{5, 9}));
    EXPECT_TRUE(store.contains(key, 9));
    EXPECT_FALSE(store.contains(ScriptBreakpoints::key("MAIN.SEQ", 4), 9));
    // Setting what is there already changes nothing.
    store.setLines(key, {9, 5});
    store.clear(key);
    EXPECT_TRUE(store.lines(key).isEmpty());
    store.clear(key);
    ASSERT_EQ(changed.size(), 4);
    for (const QList<QVariant>& signal : changed)
        EXPECT_EQ(signal[0].toString(), key);
}

}  // namespace
