// Recording from the studio's window with real processes: mml-sim on
// loopback, the terminal program's window in a process of its own (typed
// into with synthetic key events) on a private session bus, and the studio's
// own printout window command line on a channel file. What is recorded is
// saved and run again by mirabo-run against the same exchange.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>
#include <QUndoStack>
#include <gtest/gtest.h>

#include "studio/recording/recorded_command.h"
#include "studio/recording/recorder.h"
#include "studio/window/main_window.h"
#include "studio/window/studio_actions.h"
#include "tests/studio/dde_bus.h"
#include "tests/studio/window_helpers.h"
#include "tests/support/channel_file.h"
#include "tests/support/process.h"
#include "tests/support/qt_printers.h"
#include "tests/support/temp_dir.h"

using namespace mirabo::studio;
using namespace mirabo::studio::test;
using mirabo::test::Process;

namespace {

// Upper bound in milliseconds for every poll that waits on the simulated exchange or on a channel
// connecting; a poll that runs out returns false and the test fails there.
constexpr int exchangeMs = 30000;
// The one command these tests type; besides being sent, it is the text that answerLines drops so
// the echoed command never counts as an answer line.
const QString typed = QStringLiteral("DISPSUB:DN=2001;");

// The answer lines of a printout, as the printout window or mirabo-run's
// output ("  | " before each line) shows them, without the exchange's clock.
QStringList answerLines(const QString& text)
{
    // Times such as 12:34:56 and dates such as 2001-02-03 become "#", so a printout recorded now
    // and one replayed later compare equal even though the exchange stamps them differently.
    static const QRegularExpression clock(QStringLiteral("\\d\\d:\\d\\d:\\d\\d|\\d{4}-\\d\\d-\\d\\d"));
    // Matches mirabo-run's line prefix: leading blanks, a bar and at most one space; on lines from
    // the printout window it finds nothing and leaves them as they are.
    static const QRegularExpression runMark(QStringLiteral("^\\s*\\| ?"));
    QStringList lines;
    // Splitting on any run of CR and LF treats CR LF endings and blank lines alike, and
    // SkipEmptyParts leaves no empty entries.
    for (QString line : text.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts)) {
        // The prefix goes first, then the clock, then the blanks, so "  | 10:00:01 SUBSCRIBER
        // DATA" turns into "# SUBSCRIBER DATA".
        line = line.replace(runMark, QString()).replace(clock, QStringLiteral("#")).trimmed();
        // A lone "<" and any echo of the typed command are dropped; other commands' echoes are not
        // filtered.
        if (!line.isEmpty() && line != QLatin1String("<") && !line.contains(typed))
            lines << line;
    }
    // Lines keep their order and duplicates, but the callers only test membership.
    return lines;
}

// Runs the sequence with mirabo-run; its output and exit status.
mirabo::test::RunResult runAgain(const QString& seqdir, const std::vector<std::string>& channel)
{
    // The channel arguments go between --seqdir and the sequence name, so the sequence must
    // already be saved as REC.SEQ in seqdir.
    std::vector<std::string> argv{mirabo::test::binary("mirabo-run"), "--seqdir", seqdir.toStdString()};
    argv.insert(argv.end(), channel.begin(), channel.end());
    argv.push_back("REC.SEQ");
    return mirabo::test::run(argv);
}

// The recorded sequence: the start object and one command object connected
// to it whose script sends the command.
void expectRecorded(MainWindow& window, const QString& command)
{
    // ASSERT_EQ in a void helper only leaves the helper; the calling test goes on after a failed
    // count.
    const ObjectList& objects = window.document().objects();
    ASSERT_EQ(objects.count(), 2);
    EXPECT_EQ(objects.at(1).SHAPE_, kind::command);
    // CONNTO_ on the start object names the index of the command object, here "1".
    EXPECT_EQ(objects.at(0).CONNTO_, QStringLiteral("1"));
    // The script has to equal exactly what recordedScript builds for the command text, so any
    // change in how commands are wrapped shows up here.
    EXPECT_EQ(objects.at(1).SCRIPT_EXEC_, recordedScript(command));
}

// Each test gets a fresh temporary directory, its own simulator, a loopback channel file aimed at
// that simulator, and a sequence directory holding an empty START.SEQ.
class Recording : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SetUp runs after dir_ and sim_ are constructed, so the file and the simulator's port
        // both exist by now.
        channelFile_ = mirabo::test::writeLoopbackChannelFile(dir_.file("sim.chn"), sim_.port());
        seqdir_ = QString::fromStdString(dir_.file("seqs"));
        QDir().mkpath(seqdir_);
        writeEmptySequence(seqdir_, QStringLiteral("START.SEQ"));
    }

    // An empty channelFile opens the studio without a channel file of its own, as the
    // terminal-window test does; activation is EXPECTed, so a failure is reported but the test
    // continues.
    std::unique_ptr<MainWindow> openStudio(const QString& channelFile)
    {
        StudioOptions options;
        options.sequenceDirectory = seqdir_;
        options.channelFile = channelFile;
        // A settle time of zero means tests do not wait after a channel opens.
        options.channelSettle = std::chrono::milliseconds(0);
        auto window = std::make_unique<MainWindow>(options);
        window->show();
        EXPECT_TRUE(activate(*window));
        return window;
    }

    // Triggers the first channel action and polls the facade until it reports a connection; it
    // returns false if exchangeMs passes first.
    static bool openChannel(MainWindow& window)
    {
        window.actions().channels[0]->trigger();
        return QTest::qWaitFor([&] { return window.session().facade()->connected(); }, exchangeMs);
    }

    // Members are destroyed in reverse order, so the simulator stops before the temporary
    // directory is removed.
    mirabo::test::TempDir dir_;
    mirabo::test::Simulator sim_;
    std::string channelFile_;
    QString seqdir_;
};

TEST_F(Recording, ACommandTypedInTheTerminalWindowBecomesAConnectedObjectThatRunsAgain)
{
    // Declared first, the private bus outlives both the terminal process and the studio window
    // that use it.
    mirabo::test::PrivateBus bus;
    Process terminal({TERMINAL_DRIVER, "--channel", "1=" + channelFile_});
    ASSERT_EQ(terminal.readLine(), "ready");
    auto window = openStudio(QString());
    DialogAnswerer answers;
    // On failure, every dialog text the answerer caught is printed, which tells why the channel
    // did not open.
    ASSERT_TRUE(openChannel(*window)) << answers.boxes.join(u'\n').toStdString();
    StudioActions& a = window->actions();

    // Recording turns on the status text, the stop tooltip and the checked record action, and
    // switches off playing, inserting and connecting.
    a.record->trigger();
    ASSERT_TRUE(window->recorder().recording()) << answers.boxes.join(u'\n').toStdString();
    EXPECT_EQ(window->statusPanel(2), QStringLiteral("Recording..."));
    EXPECT_EQ(a.stop->toolTip(), QStringLiteral("Stop recording"));
    EXPECT_TRUE(a.record->isChecked());
    for (QAction* off : {a.play, a.pause, a.runFromStart, a.insertCommand, a.connectTool})
        EXPECT_FALSE(off->isEnabled()) << off->text().toStdString();

    ASSERT_TRUE(terminal.write("type 1 " + typed.toStdString() + "\n"));
    ASSERT_EQ(terminal.readLine(), "typed");
    // The driver gives up after 30 s and answers "missing"; the 40 s read below outlasts that, so
    // a missing answer arrives as text rather than as a timeout.
    ASSERT_TRUE(terminal.write("wait 1 EXECUTED\n"));
    ASSERT_EQ(terminal.readLine(std::chrono::seconds(40)), "seen");
    // The object is added asynchronously once the exchange answers, so the test polls for a second
    // object.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->document().objects().count() > 1; }, exchangeMs));
    expectRecorded(*window, typed);
    // The printout is taken while still recording so it can later be compared with the replay.
    const QString recordedPrintout = window->printoutWindow()->toPlainText();
    EXPECT_TRUE(recordedPrintout.contains(QStringLiteral("SUBSCRIBER DATA")))
        << recordedPrintout.toStdString();
    EXPECT_TRUE(window->printoutWindow()->isVisible());
    ASSERT_TRUE(terminal.write("state 1\n"));
    EXPECT_EQ(terminal.readLine(), "Prompt found");

    // Stopping restores the tooltip, unchecks record, clears the status panel and enables play
    // again.
    a.stop->trigger();
    EXPECT_FALSE(window->recorder().recording());
    EXPECT_EQ(window->statusPanel(2), QString());
    EXPECT_EQ(a.stop->toolTip(), QStringLiteral("Stop the sequence before next object which is executed"));
    EXPECT_FALSE(a.record->isChecked());
    EXPECT_TRUE(a.play->isEnabled());

    ASSERT_TRUE(window->saveSequenceAs(seqdir_ + QStringLiteral("/REC.SEQ")));
    // The terminal process is still running, so mirabo-run reaches the exchange through its
    // channel 1.
    const mirabo::test::RunResult run = runAgain(seqdir_, {"--terminal", "1"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const QString runOutput = QString::fromStdString(run.out);
    // Every answer line of the recording must appear somewhere in the replay's output; order is
    // not checked.
    for (const QString& line : answerLines(recordedPrintout))
        EXPECT_TRUE(answerLines(runOutput).contains(line)) << line.toStdString() << "\n" << run.out;
}

// Here the studio opens the channel file itself rather than going through the terminal window.
TEST_F(Recording, ACommandTypedInThePrintoutWindowIsRecordedOnAChannelFile)
{
    auto window = openStudio(QString::fromStdString(channelFile_));
    DialogAnswerer answers;
    ASSERT_TRUE(openChannel(*window)) << answers.boxes.join(u'\n').toStdString();
    window->actions().record->trigger();
    ASSERT_TRUE(window->recorder().recording()) << answers.boxes.join(u'\n').toStdString();
    // Checking this action shows the printout window, and with it the command line used below.
    window->actions().printoutWindowVisible->setChecked(true);
    QLineEdit* line = window->commandLine();
    ASSERT_TRUE(line->isVisible());
    line->setFocus();
    QTest::keyClicks(line, typed);
    QTest::keyClick(line, Qt::Key_Return);
    // An empty line after Return shows that the command was taken.
    EXPECT_TRUE(line->text().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->document().objects().count() > 1; }, exchangeMs));
    expectRecorded(*window, typed);
    const QString recordedPrintout = window->printoutWindow()->toPlainText();
    window->actions().stop->trigger();
    ASSERT_TRUE(window->saveSequenceAs(seqdir_ + QStringLiteral("/REC.SEQ")));
    // The channel is the studio's own: it lets it go before the run.
    window->session().facade()->closeChannel();
    // The replay opens the same channel file, which is why the studio closed it just above.
    const mirabo::test::RunResult run = runAgain(seqdir_, {"--channel", channelFile_});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // The replay's lines are computed once and reused for every expected line.
    const QStringList again = answerLines(QString::fromStdString(run.out));
    for (const QString& expected : answerLines(recordedPrintout))
        EXPECT_TRUE(again.contains(expected)) << expected.toStdString() << "\n" << run.out;
}

// Listening mode shows what arrives and records nothing; an ORDERED
// printout ends it.
TEST_F(Recording, ListeningModeMirrorsPrintoutsUntilOneIsOrdered)
{
    auto window = openStudio(QString::fromStdString(channelFile_));
    DialogAnswerer answers;
    ASSERT_TRUE(openChannel(*window)) << answers.boxes.join(u'\n').toStdString();
    // The intervals are set before listening begins, on the recorder that the mode then uses.
    window->recorder().setIntervals(400, 50);
    window->actions().listeningMode->trigger();
    ASSERT_TRUE(window->recorder().listening()) << answers.boxes.join(u'\n').toStdString();
    EXPECT_TRUE(window->printoutWindow()->isVisible());
    QLineEdit* line = window->commandLine();
    QTest::keyClicks(line, QStringLiteral("DISPTIME;"));
    QTest::keyClick(line, Qt::Key_Return);
    // While listening, a printout that answers DISPTIME is mirrored in the printout window without
    // ending the mode.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window->printoutWindow()->toPlainText().contains(QStringLiteral("EXCHANGE TIME")); },
        exchangeMs));
    EXPECT_TRUE(window->recorder().listening());
    // Per the test's heading, this command's ORDERED printout is what ends listening.
    QTest::keyClicks(line, QStringLiteral("CREATESUB:DN=1;"));
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->recorder().listening(); }, exchangeMs));
    // Listening added nothing, so only the start object remains.
    EXPECT_EQ(window->document().objects().count(), 1);
    EXPECT_TRUE(answers.boxes.isEmpty()) << answers.boxes.join(u'\n').toStdString();
}

// No channel is opened here, so recording must be refused.
TEST_F(Recording, WithoutAConnectionRecordingStaysOffWithTheMessage)
{
    auto window = openStudio(QString::fromStdString(channelFile_));
    DialogAnswerer answers;
    StudioActions& a = window->actions();
    a.record->trigger();
    EXPECT_FALSE(window->recorder().recording());
    // Exactly one dialog appears, carrying this text.
    EXPECT_EQ(answers.boxes, QStringList{QStringLiteral("Error: No Connection to Corvane")});
    EXPECT_FALSE(a.record->isChecked());
    // Both the menu action and the toolbar button stay unchecked after the refusal.
    EXPECT_FALSE(a.recordButton->isChecked());
    for (QAction* on : {a.play, a.record, a.runFromStart, a.insertCommand, a.connectTool})
        EXPECT_TRUE(on->isEnabled()) << on->text().toStdString();
    EXPECT_EQ(window->statusPanel(2), QString());
    // Listening mode asks for a connection as well.
    a.listeningMode->trigger();
    EXPECT_FALSE(window->recorder().listening());
    // A second dialog was added, so listening mode refused in the same way.
    EXPECT_EQ(answers.boxes.size(), 2);
}

TEST_F(Recording, ALogFileBecomesConnectedObjectsInOneUndoStep)
{
    auto window = openStudio(QString::fromStdString(channelFile_));
    DialogAnswerer answers;
    StudioActions& a = window->actions();
    // Cancelling the file dialog creates nothing, but the mode is on.
    a.fromLogFile->trigger();
    // Only the start object is present; nothing was created.
    EXPECT_EQ(window->document().objects().count(), 1);
    EXPECT_EQ(window->statusPanel(0), QStringLiteral("Ins.From LogFile Mode..."));
    EXPECT_TRUE(a.fromLogFile->isChecked());
    EXPECT_FALSE(a.insertNewObjects->isChecked());
    EXPECT_FALSE(a.insertCommand->isEnabled());

    const std::string log = dir_.file("SESSION.LOG");
    // Lines starting with "<" are the commands; "SUBSCRIBER DATA" is a printout line and adds no
    // object.
    mirabo::test::writeFile(log, "<ABCD;\r\nSUBSCRIBER DATA\r\n<EFGH:X=1;\r\n");
    window->importLogFile(QString::fromStdString(log));
    const ObjectList& objects = window->document().objects();
    // The start object plus one object for each of the two commands.
    ASSERT_EQ(objects.count(), 3);
    EXPECT_EQ(objects.at(1).SCRIPT_EXEC_, recordedScript(QStringLiteral("ABCD;")));
    EXPECT_EQ(objects.at(2).SCRIPT_EXEC_, recordedScript(QStringLiteral("EFGH:X=1;")));
    // The first command object chains to the second, so the two imported objects run in order.
    EXPECT_EQ(objects.at(1).CONNTO_, QStringLiteral("2"));
    EXPECT_TRUE(window->isModified());
    EXPECT_TRUE(answers.boxes.isEmpty());
    // A single undo removes both objects, showing that the import is one undo step.
    window->document().undoStack()->undo();
    EXPECT_EQ(window->document().objects().count(), 1);

    // Choosing the item again leaves the mode; the item stays checked.
    a.fromLogFile->trigger();
    EXPECT_EQ(window->statusPanel(0), QString());
    EXPECT_TRUE(a.insertCommand->isEnabled());
    EXPECT_TRUE(a.fromLogFile->isChecked());

    // An unreadable file names itself and creates nothing.
    window->importLogFile(QString::fromStdString(dir_.file("MISSING.LOG")));
    EXPECT_EQ(window->document().objects().count(), 1);
    // Exactly one dialog appears for the missing file, and it names the file.
    ASSERT_EQ(answers.boxes.size(), 1);
    EXPECT_TRUE(answers.boxes.front().contains(QStringLiteral("MISSING.LOG")))
        << answers.boxes.front().toStdString();
}

TEST_F(Recording, TheClipboardBecomesObjectsAndAnEmptyOneNothing)
{
    auto window = openStudio(QString::fromStdString(channelFile_));
    DialogAnswerer answers;
    StudioActions& a = window->actions();
    // The log-file mode is checked first so the test can show that choosing clipboard mode
    // unchecks it.
    a.fromLogFile->setChecked(true);
    // From "<X;Y;" only "X;" becomes an object; the printout line goes to the printout window.
    QApplication::clipboard()->setText(QStringLiteral("<X;Y;\nPRINTOUT LINE\n"));
    a.fromClipboard->trigger();
    EXPECT_EQ(window->statusPanel(0), QStringLiteral("Ins.From Clipb.Mode..."));
    EXPECT_TRUE(a.fromClipboard->isChecked());
    EXPECT_FALSE(a.fromLogFile->isChecked());
    EXPECT_TRUE(window->printoutWindow()->toPlainText().contains(QStringLiteral("PRINTOUT LINE")));
    ASSERT_EQ(window->document().objects().count(), 2);
    EXPECT_EQ(window->document().objects().at(1).SCRIPT_EXEC_, recordedScript(QStringLiteral("X;")));

    // With the clipboard empty, no object is added and one error dialog appears.
    QApplication::clipboard()->clear();
    a.fromClipboard->trigger();
    EXPECT_EQ(window->document().objects().count(), 2);
    EXPECT_EQ(answers.boxes, QStringList{QStringLiteral("Error: Clipboard: no commands")});
}

}  // namespace

namespace {

// The mirabo-seq binary is always the first argument; the caller's arguments follow it unchanged.
mirabo::test::RunResult seqTool(const std::vector<std::string>& args)
{
    std::vector<std::string> argv{mirabo::test::binary("mirabo-seq")};
    argv.insert(argv.end(), args.begin(), args.end());
    return mirabo::test::run(argv);
}

// A session typed at the terminal window and saved as its log becomes, with
// mirabo-seq import, a sequence that is sound and runs against the exchange.
TEST_F(Recording, ATerminalLogImportedByMiraboSeqRunsAgain)
{
    mirabo::test::PrivateBus bus;
    Process terminal({TERMINAL_DRIVER, "--channel", "1=" + channelFile_});
    ASSERT_EQ(terminal.readLine(), "ready");
    // The test connects and waits for the "<" prompt before typing, so the commands are not typed
    // onto a closed channel.
    ASSERT_TRUE(terminal.write("click 1 Connect\n"));
    ASSERT_EQ(terminal.readLine(), "clicked");
    ASSERT_TRUE(terminal.write("wait 1 <\n"));
    ASSERT_EQ(terminal.readLine(std::chrono::seconds(40)), "seen");
    // Both commands are typed back to back; waiting for DISPTIME's answer, the later one, also
    // covers the first.
    for (const char* command : {"DISPSUB:DN=2001;", "DISPTIME;"}) {
        ASSERT_TRUE(terminal.write(std::string("type 1 ") + command + "\n"));
        ASSERT_EQ(terminal.readLine(), "typed");
    }
    ASSERT_TRUE(terminal.write("wait 1 EXCHANGE TIME DISPLAYED\n"));
    ASSERT_EQ(terminal.readLine(std::chrono::seconds(40)), "seen");
    // Up recalls the last command typed, Down gives back the empty line.
    ASSERT_TRUE(terminal.write("key 1 up\n"));
    EXPECT_EQ(terminal.readLine(), "DISPTIME;");
    ASSERT_TRUE(terminal.write("key 1 down\n"));
    EXPECT_EQ(terminal.readLine(), "");
    const std::string log = dir_.file("SESSION.LOG");
    ASSERT_TRUE(terminal.write("save 1 " + log + "\n"));
    ASSERT_EQ(terminal.readLine(), "saved");

    const std::string sequence = seqdir_.toStdString() + "/REC.SEQ";
    // With --new, import creates REC.SEQ from the log instead of adding to an existing sequence.
    const mirabo::test::RunResult imported = seqTool({"import", "--into", sequence, "--new", log});
    // On failure the log itself is printed, so the saved text can be inspected.
    ASSERT_EQ(imported.status, 0) << imported.err << mirabo::test::readFile(log);
    const mirabo::test::RunResult check = seqTool({"check", sequence});
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    // Start plus the two commands, chained 0 to 1 and 1 to 2.
    EXPECT_NE(check.out.find("3 object(s)"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("0->1"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("1->2"), std::string::npos) << check.out;

    const mirabo::test::RunResult run = runAgain(seqdir_, {"--terminal", "1"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("send: DISPSUB:DN=2001;"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("send: DISPTIME;"), std::string::npos) << run.out;
}

// The buttons of a channel's tab act on the channel, and its state shows
// what the channel said.
TEST_F(Recording, TheTerminalWindowsButtonsConnectReleaseAndClose)
{
    mirabo::test::PrivateBus bus;
    Process terminal({TERMINAL_DRIVER, "--channel", "1=" + channelFile_});
    ASSERT_EQ(terminal.readLine(), "ready");
    // readLine's empty result on timeout becomes "no answer", so a silent driver fails the EXPECT
    // instead of throwing.
    auto ask = [&](const std::string& request) {
        EXPECT_TRUE(terminal.write(request + "\n"));
        return terminal.readLine(std::chrono::seconds(40)).value_or("no answer");
    };
    EXPECT_EQ(ask("state 1"), "Idle");
    EXPECT_EQ(ask("click 1 Connect"), "clicked");
    EXPECT_EQ(ask("until 1 Prompt found"), "seen");
    EXPECT_EQ(ask("click 1 Release"), "clicked");
    EXPECT_EQ(ask("until 1 Released"), "seen");
    EXPECT_EQ(ask("click 1 Connect"), "clicked");
    EXPECT_EQ(ask("until 1 Connected"), "seen");
    EXPECT_EQ(ask("type 1 DISPSUB:DN=2001;"), "typed");
    // The spaces in the awaited text have to match the columns of the exchange's answer.
    EXPECT_EQ(ask("wait 1 2001        ACTIVE"), "seen");
    EXPECT_EQ(ask("until 1 Prompt found"), "seen");
    EXPECT_EQ(ask("click 1 Close"), "clicked");
    EXPECT_EQ(ask("until 1 Port closed"), "seen");
    // A command opens the channel again and gets its answer.
    EXPECT_EQ(ask("type 1 DISPTIME;"), "typed");
    EXPECT_EQ(ask("wait 1 EXCHANGE TIME DISPLAYED"), "seen");
}

// A log that cannot be imported whole leaves the sequence file as it was.
TEST_F(Recording, MiraboSeqImportWritesNothingUnlessEveryLogIsWhole)
{
    const std::string sequence = seqdir_.toStdString() + "/START.SEQ";
    // Snapshot of the sequence file, used to show that failed imports leave it unchanged.
    const std::string before = mirabo::test::readFile(sequence);
    const std::string good = dir_.file("GOOD.LOG");
    mirabo::test::writeFile(good, "<ABCD;\r\n");
    const std::string longLine = dir_.file("LONG.LOG");
    mirabo::test::writeFile(longLine, "<A;\r\n<" + std::string(70000, 'X') + ";\r\n");
    const std::string empty = dir_.file("EMPTY.LOG");
    // A log without any "<" line has no commands to import.
    mirabo::test::writeFile(empty, "NO COMMANDS HERE\r\n");

    struct Case {
        std::vector<std::string> logs;
        const char* message;
    };
    // Each case must exit with status 1, name its problem on stderr and leave START.SEQ as it was,
    // even when a good log comes first.
    for (const Case& c : {Case{{good, longLine}, "LONG.LOG: line 2 is"},
             Case{{good, dir_.file("GONE.LOG")}, "GONE.LOG"}, Case{{empty}, "no commands to import"}}) {
        std::vector<std::string> args{"import", "--into", sequence};
        args.insert(args.end(), c.logs.begin(), c.logs.end());
        const mirabo::test::RunResult result = seqTool(args);
        EXPECT_EQ(result.status, 1) << c.message;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(mirabo::test::readFile(sequence), before) << c.message;
    }
    // Import without --into exits with status 2.
    EXPECT_EQ(seqTool({"import", good}).status, 2);

    // Importing the same good log twice adds two objects to the start object, giving three.
    const mirabo::test::RunResult appended = seqTool({"import", "--into", sequence, good, good});
    EXPECT_EQ(appended.status, 0) << appended.err;
    const mirabo::test::RunResult check = seqTool({"check", sequence});
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    EXPECT_NE(check.out.find("3 object(s)"), std::string::npos) << check.out;
}

}  // namespace
