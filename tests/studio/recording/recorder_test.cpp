// The recorder's ticks against a channel that the test fills as the facade
// would: printout lines collected, a status text, connected or not.
#include <gtest/gtest.h>

#include "tests/support/qt_printers.h"

#include <QSignalSpy>
#include <QUndoStack>

#include "studio/editor/editor_settings.h"
#include "studio/editor/sequence_document.h"
#include "studio/recording/recorded_command.h"
#include "studio/recording/recorder.h"
#include "tests/studio/test_channel.h"

using namespace mirabo::studio;
using mirabo::studio::test::TestChannel;

namespace {

// Bundles a fresh sequence, editor settings, a test channel and a recorder wired to them. Members
// are built in declaration order, so the document, settings and channel exist before the recorder
// that takes them.
struct Desk {
    Desk()
    {
        // newSequence leaves one object, index 0, which recorded() skips.
        document.newSequence();
        recorder.setChannel(&channel);
    }
    // The command objects' commands, in list order, from their scripts.
    QStringList recorded() const
    {
        QStringList commands;
        // Each later object's script line at index 2 is split on single quotes and the quoted
        // piece passed through pickCommand. A missing or short script gives an empty command
        // rather than a failure.
        for (int i = 1; i < document.objects().count(); ++i)
            commands << pickCommand(document.objects().at(i).SCRIPT_EXEC_.value(2).section(u'\'', 1, 1));
        return commands;
    }

    SequenceDocument document;
    EditorSettings settings;
    TestChannel channel;
    Recorder recorder{document, settings};
};

struct TickCase {
    const char* name;
    QStringList printout;
    QStringList recorded;
    // The collected lines after the tick: kept while the printout is not
    // complete.
    bool kept;
};

class RecordTick : public ::testing::TestWithParam<TickCase> { };

TEST_P(RecordTick, RecordsACompletePrintoutOnly)
{
    Desk desk;
    QSignalSpy shown(&desk.recorder, &Recorder::printoutShown);
    // Recording must be on before the tick, or the tick does nothing, as
    // NotConnectedShowsTheMessageAndStaysOff shows.
    ASSERT_TRUE(desk.recorder.record());
    desk.channel.printout() = GetParam().printout;
    desk.recorder.recordTick();
    EXPECT_EQ(desk.recorded(), GetParam().recorded);
    // A complete printout is taken from the channel and shown once as CR LF text; an incomplete
    // one is left for a later tick and emits no signal.
    EXPECT_EQ(desk.channel.printout(), GetParam().kept ? GetParam().printout : QStringList());
    EXPECT_EQ(shown.count(), GetParam().kept ? 0 : 1);
    if (!GetParam().kept) {
        EXPECT_EQ(shown.at(0).at(0).toString(), printoutText(GetParam().printout));
    }
}

// An alarm ending in END is complete, so it is shown and cleared, but no object is added for it.
// An empty collection is kept and emits no signal.
INSTANTIATE_TEST_SUITE_P(Cases, RecordTick,
    ::testing::Values(TickCase{"prompt_command_executed", {"<ABCD;", "EXECUTED"}, {"ABCD;"}, false},
        TickCase{"parameters_and_end", {"<ABCD:X=1;", "END"}, {"ABCD:X=1;"}, false},
        TickCase{"answer_lines_between",
            {"<DISPSUB:DN=2001;", "MIRABO-SIM", "SUBSCRIBER DATA", "2001  ACTIVE", "EXECUTED"},
            {"DISPSUB:DN=2001;"}, false},
        TickCase{"no_terminator_yet", {"<ABCD;", "SUBSCRIBER DATA"}, {}, true},
        TickCase{"alarm_without_a_command_is_shown_not_recorded", {"ALARM 1234", "END"}, {}, false},
        TickCase{"nothing_collected", {}, {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Recorder, APrintoutWithoutTerminatorWaitsForALaterTick)
{
    Desk desk;
    ASSERT_TRUE(desk.recorder.record());
    desk.channel.printout() = QStringList{QStringLiteral("<ABCD;"), QStringLiteral("SUBSCRIBER DATA")};
    // Two ticks on the same unfinished printout must neither record it nor drop it. The line added
    // afterwards completes it on the third tick.
    desk.recorder.recordTick();
    desk.recorder.recordTick();
    EXPECT_EQ(desk.document.objects().count(), 1);
    desk.channel.printout() << QStringLiteral("EXECUTED");
    desk.recorder.recordTick();
    EXPECT_EQ(desk.recorded(), QStringList{QStringLiteral("ABCD;")});
    EXPECT_TRUE(desk.channel.printout().isEmpty());
}

TEST(Recorder, RecordsEachCommandConnectedBelowTheLastAsOneStepEach)
{
    Desk desk;
    // With intervals of 5 the recorder's own ticks run while QSignalSpy::wait spins the event
    // loop, so no manual recordTick is needed.
    desk.recorder.setIntervals(5, 5);
    QSignalSpy made(&desk.recorder, &Recorder::commandRecorded);
    ASSERT_TRUE(desk.recorder.record());
    EXPECT_EQ(desk.recorder.mode(), Recorder::Mode::Recording);
    desk.channel.printout() = QStringList{QStringLiteral("<DISPTIME;"), QStringLiteral("EXECUTED")};
    ASSERT_TRUE(made.wait(5000));
    desk.channel.printout() = QStringList{QStringLiteral("<ABCD:X=1;"), QStringLiteral("END")};
    ASSERT_TRUE(made.wait(5000));
    EXPECT_EQ(desk.recorded(), (QStringList{QStringLiteral("DISPTIME;"), QStringLiteral("ABCD:X=1;")}));
    // commandRecorded carries the new object's index: the second command becomes object 2,
    // connected from object 1.
    EXPECT_EQ(made.at(1).at(0).toInt(), 2);
    const ObjectList& objects = desk.document.objects();
    EXPECT_EQ(objects.at(0).CONNTO_, QStringLiteral("1"));
    EXPECT_EQ(objects.at(1).CONNTO_, QStringLiteral("2"));
    // There is one undo step per command, so a single undo removes only the last recorded object.
    EXPECT_EQ(desk.document.undoStack()->count(), 2);
    desk.document.undoStack()->undo();
    EXPECT_EQ(desk.recorded(), QStringList{QStringLiteral("DISPTIME;")});
}

TEST(Recorder, NotConnectedShowsTheMessageAndStaysOff)
{
    Desk desk;
    desk.channel.online = false;
    QSignalSpy errors(&desk.recorder, &Recorder::errorMessage);
    // Without a connection, record() fails and emits one errorMessage with a title and a text. The
    // mode stays Off, so later ticks add nothing.
    EXPECT_FALSE(desk.recorder.record());
    EXPECT_EQ(desk.recorder.mode(), Recorder::Mode::Off);
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors.at(0).at(0).toString(), QStringLiteral("Error"));
    EXPECT_EQ(errors.at(0).at(1).toString(), QStringLiteral("No Connection to Corvane"));
    desk.channel.printout() = QStringList{QStringLiteral("<ABCD;"), QStringLiteral("EXECUTED")};
    desk.recorder.recordTick();
    EXPECT_EQ(desk.document.objects().count(), 1);
}

TEST(Recorder, AClosedPortIsClosedBeforeRecording)
{
    Desk desk;
    // record() closes a channel that reports a closed port once, and recording does not start.
    desk.channel.status = statusPortClosed;
    EXPECT_FALSE(desk.recorder.record());
    EXPECT_EQ(desk.channel.closes, 1);
}

TEST(Recorder, TheStopObjectMakesWayForRecordedCommands)
{
    Desk desk;
    // Appends a copy of object 0, renumbered 1, moved 60 down and connected after object 0, so the
    // document has two objects before recording.
    desk.document.edit(QStringLiteral("stop"), [](ObjectList& objects, SequenceHeader&) {
        SequenceObject stop = objects.at(0);
        stop.FOBJECT_NUMBER_ = QStringLiteral("1");
        stop.TOPLEFTY_ = QString::number(stop.TOPLEFTY_.toInt() + 60);
        stop.updateBox(1);
        stop.CONNFROM_ = QStringLiteral("0");
        objects.at(0).CONNTO_ = QStringLiteral("1");
        objects.append(stop);
    });
    ASSERT_EQ(desk.document.objects().count(), 2);
    ASSERT_TRUE(desk.recorder.record());
    // Starting to record removes that copy, so the recorded command takes index 1 in its place.
    EXPECT_EQ(desk.document.objects().count(), 1);
    desk.channel.printout() = QStringList{QStringLiteral("<ABCD;"), QStringLiteral("EXECUTED")};
    desk.recorder.recordTick();
    EXPECT_EQ(desk.recorded(), QStringList{QStringLiteral("ABCD;")});
    EXPECT_EQ(desk.document.objects().at(1).SHAPE_, kind::command);
}

TEST(Recorder, StopLeavesABlankAndEndsTheTicks)
{
    Desk desk;
    QSignalSpy modes(&desk.recorder, &Recorder::modeChanged);
    ASSERT_TRUE(desk.recorder.record());
    desk.channel.printout() = QStringList{QStringLiteral("<ABCD;")};
    // Stopping with a prompt pending replaces the collected lines by a single blank, so completing
    // that printout afterwards records nothing.
    desk.recorder.stop();
    EXPECT_EQ(desk.recorder.mode(), Recorder::Mode::Off);
    EXPECT_EQ(desk.channel.printout(), QStringList{QStringLiteral(" ")});
    desk.channel.printout() << QStringLiteral("EXECUTED");
    desk.recorder.recordTick();
    EXPECT_EQ(desk.document.objects().count(), 1);
    // modeChanged fires once for starting and once for stopping.
    EXPECT_EQ(modes.count(), 2);
    // Stop when not recording changes nothing.
    desk.channel.printout() = QStringList{QStringLiteral("KEEP")};
    desk.recorder.stop();
    EXPECT_EQ(desk.channel.printout(), QStringList{QStringLiteral("KEEP")});
}

struct ListenCase {
    const char* name;
    QStringList printout;
    QString status;
    bool shown;
    bool stillListening;
    bool kept;
};

class ListenTick : public ::testing::TestWithParam<ListenCase> { };

TEST_P(ListenTick, MirrorsPrintoutsUntilOrdered)
{
    Desk desk;
    QSignalSpy shown(&desk.recorder, &Recorder::printoutShown);
    ASSERT_TRUE(desk.recorder.listen());
    // The status text decides whether the printout is finished: with statusPromptFound it is
    // handled, while with "Receiving data..." it is left in the channel.
    desk.channel.status = GetParam().status;
    desk.channel.printout() = GetParam().printout;
    desk.recorder.listenTick();
    EXPECT_EQ(shown.count(), GetParam().shown ? 1 : 0);
    if (GetParam().shown) {
        EXPECT_EQ(shown.at(0).at(0).toString(), printoutText(GetParam().printout));
    }
    EXPECT_EQ(desk.recorder.listening(), GetParam().stillListening);
    EXPECT_EQ(desk.channel.printout(), GetParam().kept ? GetParam().printout : QStringList());
    // Listening only mirrors printouts; it never adds objects.
    EXPECT_EQ(desk.document.objects().count(), 1);
}

// An ORDERED printout ends listening and is cleared without being shown. An empty channel shows
// nothing and leaves listening on.
INSTANTIATE_TEST_SUITE_P(Cases, ListenTick,
    ::testing::Values(ListenCase{"alarm_shown", {"ALARM 1234", "END"}, statusPromptFound, true, true, false},
        ListenCase{"ordered_ends_listening", {"<CREATESUB:DN=1;", "ORDERED"}, statusPromptFound, false, false,
            false},
        ListenCase{"still_receiving_waits", {"ALARM 1234"}, "Receiving data...", false, true, true},
        ListenCase{"nothing_arrived", {}, statusPromptFound, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Recorder, ListeningNeedsAConnection)
{
    Desk desk;
    desk.channel.online = false;
    QSignalSpy errors(&desk.recorder, &Recorder::errorMessage);
    // Like recording, listening fails without a connection and stays off.
    EXPECT_FALSE(desk.recorder.listen());
    EXPECT_FALSE(desk.recorder.listening());
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors.at(0).at(1).toString(), QStringLiteral("No Connection to Corvane"));
}

}  // namespace

namespace {

// On the studio's own channel the printout holds the answer only: the
// command typed at the studio's command line leads the recorded printout.
TEST(Recorder, ACommandTypedAtTheStudioLeadsItsPrintout)
{
    Desk desk;
    QSignalSpy shown(&desk.recorder, &Recorder::printoutShown);
    ASSERT_TRUE(desk.recorder.record());
    // The typed command is kept so it can lead the next printout, which arrives without a prompt
    // of its own.
    desk.recorder.commandTyped(QStringLiteral("DISPSUB:DN=2001;"));
    desk.channel.printout() = QStringList{QStringLiteral("MIRABO-SIM"), QStringLiteral("SUBSCRIBER DATA")};
    // The first tick sees no terminator, so nothing is shown yet and the typed command waits with
    // the unfinished printout.
    desk.recorder.recordTick();
    EXPECT_EQ(shown.count(), 0);
    desk.channel.printout() << QStringLiteral("EXECUTED");
    desk.recorder.recordTick();
    EXPECT_EQ(desk.recorded(), QStringList{QStringLiteral("DISPSUB:DN=2001;")});
    ASSERT_EQ(shown.count(), 1);
    EXPECT_TRUE(
        shown.at(0).at(0).toString().startsWith(QStringLiteral("<DISPSUB:DN=2001;\r\nMIRABO-SIM\r\n")));
    // The next printout is the exchange's own again.
    desk.channel.printout() = QStringList{QStringLiteral("<DISPTIME;"), QStringLiteral("EXECUTED")};
    // A printout carrying its own prompt records its own command alone, so the typed command was
    // used up by the one printout before.
    desk.recorder.recordTick();
    EXPECT_EQ(
        desk.recorded(), (QStringList{QStringLiteral("DISPSUB:DN=2001;"), QStringLiteral("DISPTIME;")}));
}

}  // namespace
