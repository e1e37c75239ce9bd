/*
 * Drives analyseObject with a scripted Host in place of the studio, checking how an analysis
 * object's numbered programs read a fixed printout into RunData. Program i+1 lives in PARAM_[i]
 * and writes parameter i+1, and also list i+1 when it collects. The programs run in order. After
 * them the object's script runs if it has at least four lines, and the host's ok flag, which the
 * script may change, picks Ok or NotOk. The host's event and stop counters let tests make the
 * analysis wait for a printout or stop it while waiting. A conversion error or a stop must leave
 * later values, the script and the result memo untouched.
 */
#include <gtest/gtest.h>

#include "studio/runner/printout_analysis.h"
#include "studio/sequence/file_lines.h"
#include "studio/sequence/sequence_file.h"
#include "tests/support/qt_printers.h"

using namespace mirabo::studio;

namespace {

// The studio around an analysis: a printout window that may fill only after
// some rounds of events, a stop button, a script that decides.
class Host : public AnalysisHost {
public:
    QStringList printout;
    int eventsBeforePrintout = 0;
    int stopAfterEvents = -1;
    bool listen = false;
    bool ok = true;
    // What the script does: the script may call setno, and reads parameters.
    std::function<void(const SequenceObject&)> script;
    int events = 0;
    int scriptRuns = 0;

    // The printout stays empty until eventsBeforePrintout calls of processEvents have happened, so
    // a test can count how long the analysis waits; with the default 0 it is there at once.
    QStringList printoutLines() override { return events >= eventsBeforePrintout ? printout : QStringList{}; }
    void processEvents() override { ++events; }
    // A negative stopAfterEvents, the default, never asks to stop; a value of 2 asks from the
    // second round of events on.
    bool stopRequested() override { return stopAfterEvents >= 0 && events >= stopAfterEvents; }
    bool listenMode() override { return listen; }
    // Counts every run even when no script callback is set, so tests can tell whether the analysis
    // reached the script at all.
    void runScript(const SequenceObject& object) override
    {
        ++scriptRuns;
        if (script)
            script(object);
    }
    bool okFlag() override { return ok; }
};

const QStringList printout = {
    "MIRABO-SIM  2026-12-12  21:30:00",
    "DN    STATE",
    "2001  IDLE",
    "2002  BUSY",
    "END",
};

// Builds a three-step program that goes to a line, moves right and selects a length. Against the
// printout above, programFor(2, 7, 4) selects "IDLE", programFor(3, 7, 4) selects "BUSY" and
// programFor(3, 0, 4) selects "2002".
QStringList programFor(int line, int column, int length)
{
    return {QStringLiteral("GOTO LINE.............%1").arg(line),
        QStringLiteral("GOTO RIGHT............%1").arg(column),
        QStringLiteral("SEL PARAMETER LENGHT..%1").arg(length)};
}

// Four lines are the fewest a script needs to be run, as RunsTheScriptOnlyFromFourLines shows.
const QStringList fourLineScript = {"begin", "  setno;", "  x := 1;", "end;"};

// An analysis object with a result memo but no programs and no script; each test adds what it
// needs.
SequenceObject analyzeObject()
{
    SequenceObject object;
    object.SHAPE_ = kind::analyze;
    object.ANALYZE_RESULT_ = {"RESULT A", "RESULT B"};
    return object;
}

TEST(AnalyseObject, StoresEachValueKeepsShortProgramsAndFillsTheMemo)
{
    RunData data;
    for (int n = 1; n <= 32; ++n)
        data.parameters.at(n) = QStringLiteral("old%1").arg(n);
    data.resultMemo = {"stale"};
    SequenceObject object = analyzeObject();
    // PARAM_[0] is program 1, and PARAM_[31] is program 32, which fills parameter 32. A
    // LINEUP-only program and an empty slot store nothing. A program that only moves to a line
    // stores the text of its own number, here "5".
    object.PARAM_[0] = programFor(2, 7, 4);
    object.PARAM_[1] = {"LINEUP"};
    object.PARAM_[4] = {"GOTO LINE.............3"};
    object.PARAM_[31] = programFor(3, 0, 4);
    Host host;
    host.printout = printout;

    EXPECT_EQ(analyseObject(object, data, host), AnalysisOutcome::Ok);
    EXPECT_EQ(data.parameters.at(1), "IDLE");
    EXPECT_EQ(data.parameters.at(2), "old2");
    EXPECT_EQ(data.parameters.at(3), "old3");
    EXPECT_EQ(data.parameters.at(5), "5");
    EXPECT_EQ(data.parameters.at(32), "2002");
    EXPECT_EQ(data.resultMemo, object.ANALYZE_RESULT_);
    // The object has no script lines, so the outcome rests on the ok flag alone.
    EXPECT_EQ(host.scriptRuns, 0);
}

TEST(AnalyseObject, TheScriptSeesTheNewValuesAndDecidesTheExit)
{
    RunData data;
    SequenceObject object = analyzeObject();
    object.PARAM_[2] = programFor(3, 7, 4);
    object.SCRIPT_EXEC_ = fourLineScript;
    Host host;
    host.printout = printout;
    QString seen;
    // Reads parameter 3 during the script to prove program 3 has already stored "BUSY", then
    // clears the ok flag, which turns the outcome into NotOk.
    host.script = [&](const SequenceObject&) {
        seen = data.parameters.at(3);
        host.ok = false;
    };

    EXPECT_EQ(analyseObject(object, data, host), AnalysisOutcome::NotOk);
    EXPECT_EQ(seen, "BUSY");
    EXPECT_EQ(host.scriptRuns, 1);
}

TEST(AnalyseObject, RunsTheScriptOnlyFromFourLines)
{
    for (int lines = 0; lines <= 5; ++lines) {
        RunData data;
        SequenceObject object = analyzeObject();
        // Takes up to four real lines and pads with empty strings, so counts 4 and 5 run the
        // script and 0 to 3 do not; a blank line still counts towards the four.
        object.SCRIPT_EXEC_ = fourLineScript.mid(0, std::min(lines, 4));
        while (object.SCRIPT_EXEC_.size() < lines)
            object.SCRIPT_EXEC_.append("");
        Host host;
        host.printout = printout;
        analyseObject(object, data, host);
        EXPECT_EQ(host.scriptRuns, lines > 3 ? 1 : 0) << lines << " lines";
    }
}

TEST(AnalyseObject, WithoutAScriptTheRunsOkFlagDecides)
{
    RunData data;
    Host host;
    host.printout = printout;
    host.ok = false;
    EXPECT_EQ(analyseObject(analyzeObject(), data, host), AnalysisOutcome::NotOk);
}

TEST(AnalyseObject, ProgramNWritesCollectedListN)
{
    RunData data;
    data.lists.at(0) = QStringList{"zero"};
    data.lists.at(7) = QStringList{"seven"};
    SequenceObject object = analyzeObject();
    object.PARAM_[6] = {"GOTO LINE.............2", "COLLECT UNTIL.........4"};
    object.PARAM_[8] = {"COLLECT ALL.........", "LINEUP"};
    Host host;
    host.printout = printout;

    analyseObject(object, data, host);
    EXPECT_EQ(data.lists.at(7), (QStringList{"2001", "2002"}));
    EXPECT_EQ(data.lists.at(9), printout);
    // List 0 belongs to no program and stays as it was.
    EXPECT_EQ(data.lists.at(0), QStringList{"zero"});
    EXPECT_EQ(data.parameters.at(7), " ");
    EXPECT_EQ(data.parameters.at(9), "9");
    // Each collected line let events through.
    EXPECT_EQ(host.events, printout.size());
}

TEST(AnalyseObject, ListeningModeCollectsOnTopOfTheList)
{
    RunData data;
    data.lists.at(4) = QStringList{"earlier"};
    SequenceObject object = analyzeObject();
    object.PARAM_[3] = {"GOTO LINE.............3", "COLLECT UNTIL.........4"};
    Host host;
    host.printout = printout;
    // In listen mode the collected lines are appended after the list's existing contents instead
    // of replacing them.
    host.listen = true;
    analyseObject(object, data, host);
    EXPECT_EQ(data.lists.at(4), (QStringList{"earlier", "2002"}));
}

TEST(AnalyseObject, AConversionErrorKeepsTheValuesStoredBeforeIt)
{
    RunData data;
    data.parameters.at(4) = "old4";
    data.resultMemo = {"stale"};
    SequenceObject object = analyzeObject();
    object.PARAM_[0] = programFor(2, 0, 4);
    // Program 3 names its line with a word. The conversion fails and analyseObject throws, so
    // program 4 never runs.
    object.PARAM_[2] = {"GOTO LINE.............two"};
    object.PARAM_[3] = programFor(3, 0, 4);
    object.SCRIPT_EXEC_ = fourLineScript;
    Host host;
    host.printout = printout;

    EXPECT_THROW(analyseObject(object, data, host), AnalysisError);
    EXPECT_EQ(data.parameters.at(1), "2001");
    EXPECT_EQ(data.parameters.at(4), "old4");
    EXPECT_EQ(host.scriptRuns, 0);
    EXPECT_EQ(data.resultMemo, QStringList{"stale"});
}

TEST(AnalyseObject, WaitsForAPrintoutWhileHandlingEvents)
{
    RunData data;
    SequenceObject object = analyzeObject();
    object.PARAM_[0] = programFor(2, 0, 4);
    Host host;
    host.printout = printout;
    // The printout appears after three rounds of events, so the analysis must call processEvents
    // exactly three times before it reads the lines.
    host.eventsBeforePrintout = 3;

    EXPECT_EQ(analyseObject(object, data, host), AnalysisOutcome::Ok);
    EXPECT_EQ(host.events, 3);
    EXPECT_EQ(data.parameters.at(1), "2001");
}

TEST(AnalyseObject, StopEndsTheWaitForAPrintoutAndSkipsTheRest)
{
    RunData data;
    data.parameters.at(1) = "old1";
    data.resultMemo = {"stale"};
    SequenceObject object = analyzeObject();
    object.PARAM_[0] = programFor(2, 0, 4);
    object.SCRIPT_EXEC_ = fourLineScript;
    Host host;
    // The printout would arrive only after 1000 rounds, but a stop is requested from the second
    // round, so the wait ends with Stopped and nothing is stored.
    host.eventsBeforePrintout = 1000;
    host.stopAfterEvents = 2;

    EXPECT_EQ(analyseObject(object, data, host), AnalysisOutcome::Stopped);
    EXPECT_EQ(host.events, 2);
    EXPECT_EQ(data.parameters.at(1), "old1");
    EXPECT_EQ(host.scriptRuns, 0);
    EXPECT_EQ(data.resultMemo, QStringList{"stale"});
}

TEST(AnalyseObject, AnObjectWithoutProgramsNeverWaitsForAPrintout)
{
    RunData data;
    Host host;
    // A printout that never arrives costs no wait when no program would read it.
    host.eventsBeforePrintout = 1000;
    EXPECT_EQ(analyseObject(analyzeObject(), data, host), AnalysisOutcome::Ok);
    EXPECT_EQ(host.events, 0);
}

}  // namespace

namespace {

QString fixture(const char* name)
{
    // MIRABO_TEST_DATA_DIR must be a string literal, since it is joined at compile time to the
    // fixtures folder.
    return QStringLiteral(MIRABO_TEST_DATA_DIR "/fixtures/") + name;
}

// An analysis object as a sequence file carries it, over a printout as the
// exchange sends it.
TEST(AnalyseObject, ProgramsFromASequenceFileOverARecordedPrintout)
{
    ObjectList objects;
    SequenceHeader header;
    // The rest of the test relies on object 1 of the parsed file being the analysis object; the
    // assertion ends it early otherwise.
    parseSequence(loadLines(fixture("ANALYSIS.SEQ")), "ANALYSIS.SEQ", objects, header);
    ASSERT_EQ(objects.at(1).SHAPE_, kind::analyze);
    RunData data;
    data.parameters.at(4) = "untouched";
    Host host;
    host.printout = loadLines(fixture("DISPSUB.txt"));
    // The script sets the ok flag from parameter 1, so an Ok outcome also proves that program 1
    // stored "IDLE" before the script ran.
    host.script = [&](const SequenceObject&) { host.ok = data.parameters.at(1) == "IDLE"; };

    EXPECT_EQ(analyseObject(objects.at(1), data, host), AnalysisOutcome::Ok);
    EXPECT_EQ(data.parameters.at(1), "IDLE");
    EXPECT_EQ(data.parameters.at(2), " ");
    EXPECT_EQ(data.lists.at(2), (QStringList{"2001", "2002", "2003", "EXEC"}));
    EXPECT_EQ(data.parameters.at(3), "3");
    EXPECT_EQ(data.parameters.at(4), "untouched");
    EXPECT_EQ(data.parameters.at(5), "PAYPHONE");
    // The memo is copied as written, its <param..> placeholders left unexpanded.
    EXPECT_EQ(data.resultMemo, (QStringList{"State: <param01>", "Category: <param05>"}));
    EXPECT_EQ(host.scriptRuns, 1);
}

}  // namespace
