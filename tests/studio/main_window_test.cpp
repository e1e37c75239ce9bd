// The main window driven as an operator drives it: toolbar buttons, menus,
// double-clicks in its lists, on the offscreen platform.
#include <QAction>
#include <QDir>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QSplitter>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include "studio/settings/studio_settings.h"
#include "studio/window/main_window.h"
#include "studio/window/splash_screen.h"
#include "studio/window/studio_actions.h"
#include "tests/studio/window_helpers.h"
#include "tests/support/qt_checks.h"
#include "tests/support/temp_dir.h"

using namespace mirabo::studio;
using namespace mirabo::studio::test;

namespace {

QString str(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

QStringList rows(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Makes the row current, then sends a single click followed by a double-click at the centre of the
// row's rectangle, in viewport coordinates as the list's mouse events expect. The row must lie
// within the list, since its rectangle is looked up through its item.
void doubleClickRow(QListWidget* list, int row)
{
    list->setCurrentRow(row);
    const QRect cell = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
}

// Each case pairs an action with its expected caption, shortcut and visibility. The "&" marks a
// mnemonic letter, an empty QKeySequence means no shortcut, and the last six cases are expected to
// be hidden.
TEST(MainWindow, MenusCarryTheirCaptionsAndShortcutsAndHiddenEntriesAreHidden)
{
    MainWindow window(StudioOptions{});
    StudioActions& a = window.actions();
    struct Case {
        QAction* action;
        const char* text;
        QKeySequence shortcut;
        bool visible;
    } cases[] = {
        {a.newSequence, "New Seq", QKeySequence(Qt::CTRL | Qt::Key_N), true},
        {a.save, "&Save", QKeySequence(Qt::CTRL | Qt::Key_S), true},
        {a.copy, "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C), true},
        {a.paste, "&Paste", QKeySequence(Qt::CTRL | Qt::Key_V), true},
        {a.runFromStart, "Run from Start", QKeySequence(Qt::Key_F9), true},
        {a.programReset, "Program Reset", QKeySequence(Qt::CTRL | Qt::Key_F2), true},
        {a.undo, "&Undo", QKeySequence(Qt::CTRL | Qt::Key_Z), true},
        {a.redo, "&Redo", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), true},
        {a.imageToPaint, "Image to Paint.exe", {}, false},
        {a.sequenceWizard, "Sequense Wisard", {}, false},
        {a.makeInstructions, "Make Instr.", {}, false},
        {a.listeningMode, "Listening Mode", {}, false},
        {a.sequencePath, "SequencePath", {}, false},
        {a.httpServerSettings, "HTTPServerSettings", {}, false},
    };
    // Each failure is streamed with the case's caption so the failing action can be told apart.
    for (const Case& c : cases) {
        EXPECT_EQ(c.action->text(), c.text);
        EXPECT_EQ(c.action->shortcut(), c.shortcut) << c.text;
        EXPECT_EQ(c.action->isVisible(), c.visible) << c.text;
    }
    // Nine channel actions are expected; index 2 is the third, so captions count channels from 1.
    ASSERT_EQ(a.channels.size(), 9);
    EXPECT_EQ(a.channels[2]->text(), "Channel3");
    // No sequence open, no directory: the product's name and no count.
    EXPECT_EQ(window.windowTitle(), "Mirabo Studio");
    EXPECT_EQ(window.countLabel()->text(), "");
}

// The stored settings start in alpha with subdirectory scanning on. DEEP.SEQ lies one level below
// beta, so it would appear only if scanning stayed on after the switch to beta.
TEST(MainWindow, DoubleClickingAFavouriteSwitchesTheDirectoryWithoutSubdirectories)
{
    mirabo::test::TempDir dirs;
    const QString alpha = str(dirs.path() / "alpha");
    const QString beta = str(dirs.path() / "beta");
    QDir().mkpath(alpha);
    QDir().mkpath(beta + "/deeper");
    writeEmptySequence(alpha, "X.SEQ");
    writeEmptySequence(beta, "Y.SEQ");
    writeEmptySequence(beta, "Z.SEQ");
    // Found only while the scan descends.
    writeEmptySequence(beta + "/deeper", "DEEP.SEQ");
    // Favourites and settings are written before the window is built; the single X.SEQ row checked
    // next shows that the window reads them when it starts.
    ASSERT_TRUE(storeFavourite({"alpha", alpha}));
    ASSERT_TRUE(storeFavourite({"beta", beta}));
    StudioSettings settings;
    settings.sequencePath = alpha;
    settings.scanSubDir = true;
    ASSERT_TRUE(writeStudioSettings(settings));

    MainWindow window(StudioOptions{});
    window.show();
    // Alpha holds one sequence, so the count label reads "Seqs:1".
    EXPECT_EQ(rows(window.sequenceList()), QStringList{"X.SEQ"});
    EXPECT_EQ(window.countLabel()->text(), "Seqs:1");

    StudioActions& a = window.actions();
    // While the favourites list is shown, its first row is current, status panel 2 holds the
    // current directory, the tooltip offers hiding, and navigate and the sequences menu are
    // disabled.
    clickButton(window, a.favourites);
    ASSERT_EQ(window.views()->currentWidget(), window.favouritesList());
    EXPECT_EQ(rows(window.favouritesList()), (QStringList{"alpha", "beta"}));
    EXPECT_EQ(window.favouritesList()->currentRow(), 0);
    EXPECT_EQ(window.statusPanel(2), alpha);
    EXPECT_EQ(a.favourites->toolTip(), "Hide Favourite Directorys");
    EXPECT_FALSE(a.navigate->isEnabled());
    EXPECT_FALSE(a.sequencesMenu->isEnabled());

    // Row 1 is "beta", the second stored favourite.
    doubleClickRow(window.favouritesList(), 1);
    // QTRY_COMPARE keeps processing events until the view switches or the wait times out.
    QTRY_COMPARE(window.views()->currentWidget(), window.sequenceList());
    QStringList shown = rows(window.sequenceList());
    // The rows are sorted before comparing, because the test does not fix the order in which the
    // directory is listed.
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"Y.SEQ", "Z.SEQ"}));
    EXPECT_EQ(window.countLabel()->text(), "Seqs:2");
    EXPECT_FALSE(a.favourites->isChecked());
    EXPECT_EQ(a.favourites->toolTip(), "Show Favourite Directorys");
    EXPECT_TRUE(a.navigate->isEnabled());
    // The choice is stored: beta becomes the sequence path and subdirectory scanning is cleared,
    // matching the two rows shown.
    const StudioSettings stored = readStudioSettings();
    EXPECT_EQ(stored.sequencePath, beta);
    EXPECT_FALSE(stored.scanSubDir);
}

TEST(MainWindow, GeometryAndSplitterAreKeptForTheNextStart)
{
    // Filled from the first window and compared against the second.
    QList<int> sizes;
    {
        // The first window lives in its own scope, so it is closed and destroyed before the second
        // one is built from what was kept.
        MainWindow window(StudioOptions{});
        window.show();
        window.resize(900, 620);
        auto* splitter = window.findChild<QSplitter*>("splitter");
        ASSERT_NE(splitter, nullptr);
        splitter->setSizes({300, 580});
        // The sizes are read back rather than taken from the request, because the splitter may
        // adjust requested sizes; the second window is compared against what it actually took.
        sizes = splitter->sizes();
        window.close();
    }
    MainWindow again(StudioOptions{});
    again.show();
    EXPECT_EQ(again.size(), QSize(900, 620));
    EXPECT_EQ(again.findChild<QSplitter*>("splitter")->sizes(), sizes);
}

// The splash goes at a click or a key, long before its time is up; a
// missing picture is no error.
TEST(Splash, AClickOrAKeyClosesIt)
{
    // The same check runs once with a mouse click and once with a key.
    for (const bool byKey : {false, true}) {
        // Allocated on the heap and never deleted by the test, because it deletes itself. The
        // picture path does not exist and the timeout is large, so only the click or key can end
        // it during the test.
        auto* splash = new SplashScreen("/no/such/Mirabo1.bmp", 600000);
        // Both spies are attached before show so that no emission is missed.
        QSignalSpy finished(splash, &SplashScreen::finished);
        QSignalSpy destroyed(splash, &QObject::destroyed);
        splash->show();
        if (byKey)
            QTest::keyClick(splash, Qt::Key_Space);
        else
            QTest::mouseClick(splash, Qt::LeftButton);
        EXPECT_EQ(finished.size(), 1) << byKey;
        // Closed, it deletes itself.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(destroyed.size(), 1) << byKey;
    }
}

// Copies the demo example into a temporary directory, so the tests can change files without
// touching the source tree, and opens MAIN.SEQ there in a shown and activated window.
class Navigating : public ::testing::Test {
protected:
    void SetUp() override
    {
        seqDir_ = str(dir_.path() / "demo");
        copyDirectory(MIRABO_SOURCE_DIR "/examples/demo", seqDir_);
        StudioOptions options;
        options.sequenceDirectory = seqDir_;
        options.sequence = "MAIN.SEQ";
        window_ = std::make_unique<MainWindow>(options);
        window_->show();
        // Shortcuts reach the active window only.
        ASSERT_TRUE(activate(*window_));
    }

    // Declared before window_, so the window is destroyed first and the directory is removed after
    // it.
    mirabo::test::TempDir dir_;
    QString seqDir_;
    std::unique_ptr<MainWindow> window_;
};

// The tree lists the call levels of the walk: MAIN.SEQ, the SUB.SEQ it calls, then MAIN.SEQ again,
// which gives three rows.
TEST_F(Navigating, TheTreeShowsTheCalledSequenceAndOpensALineOnDoubleClick)
{
    MainWindow& window = *window_;
    ASSERT_EQ(window.windowTitle(), "MAIN.SEQ");
    clickButton(window, window.actions().navigate);
    ASSERT_EQ(window.views()->currentWidget(), window.navigationTree());
    EXPECT_EQ(rows(window.navigationTree()),
        (QStringList{"--Level 1 :MAIN.SEQ", "----Level 2 :SUB.SEQ", "--Level 1 :MAIN.SEQ"}));
    // The walk sent nothing and left the open sequence as it was.
    EXPECT_EQ(window.windowTitle(), "MAIN.SEQ");
    EXPECT_FALSE(window.isModified());

    // Row 1 is the "Level 2 :SUB.SEQ" row.
    doubleClickRow(window.navigationTree(), 1);
    QTRY_COMPARE(window.windowTitle(), QString("SUB.SEQ"));
    EXPECT_EQ(window.document().name(), "SUB.SEQ");

    // Pressed again, the tree is emptied and the list comes back.
    clickButton(window, window.actions().navigate);
    EXPECT_EQ(window.navigationTree()->count(), 0);
    EXPECT_EQ(window.views()->currentWidget(), window.sequenceList());
}

TEST_F(Navigating, AModifiedSequenceIsNotNavigatedAndAsksBeforeLeaving)
{
    MainWindow& window = *window_;
    DialogAnswerer answers;
    // Toggling simulation is the change that marks the open sequence as modified.
    window.actions().toggleSimulation->trigger();
    ASSERT_TRUE(window.isModified());
    clickButton(window, window.actions().navigate);
    EXPECT_EQ(window.navigationTree()->count(), 0);
    // DialogAnswerer records the text of each message box shown; navigating is refused with
    // exactly this one box.
    EXPECT_EQ(answers.boxes, QStringList{"Error: Sequence is not saved"});
    // Undo gives back the saved state; navigating works again.
    EXPECT_TRUE(window.actions().undo->isEnabled());
    // Activated again before the shortcut, because shortcuts reach only the active window.
    ASSERT_TRUE(activate(window));
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(window.isModified());
    clickButton(window, window.actions().navigate);
    // With the sequence back in its saved state, the tree shows the same three rows as in the test
    // above.
    EXPECT_EQ(window.navigationTree()->count(), 3);

    // Opening a line while modified asks first, captioned for navigating.
    window.actions().toggleSimulation->trigger();
    // Cleared so that only the boxes from this second round are counted.
    answers.boxes.clear();
    doubleClickRow(window.navigationTree(), 1);
    QTRY_COMPARE(window.windowTitle(), QString("SUB.SEQ"));
    // Exactly one box is shown, and the title still moves to SUB.SEQ after it.
    ASSERT_EQ(answers.boxes.size(), 1);
    EXPECT_TRUE(answers.boxes[0].startsWith("Navigating!: File MAIN.SEQ is changed."))
        << answers.boxes[0].toStdString();
}

TEST_F(Navigating, AClickInTheListingSelectsTheObjectOfItsEntry)
{
    MainWindow& window = *window_;
    // Making instructions switches the view to the object listing.
    window.actions().makeInstructions->trigger();
    ASSERT_EQ(window.views()->currentWidget(), window.objectListing());
    QTextEdit* listing = window.objectListing();
    const QString text = listing->toPlainText();
    const int entry = text.indexOf("COMMAND OBJECT: ");
    ASSERT_GE(entry, 0) << text.toStdString();
    // Takes the number that follows "COMMAND OBJECT: ", which is 16 characters long. Up to six
    // characters are read, cut at the first line break and trimmed; for example, "COMMAND OBJECT:
    // 12\n..." gives "12\n...", then "12".
    const QString number = text.mid(entry + 16, 6).section('\n', 0, 0).trimmed();
    // A click a line below the heading: the entry's object is selected.
    QTextCursor cursor(listing->document());
    // The cursor is placed at the start of the line below the heading; its rectangle gives the
    // viewport point to click.
    cursor.setPosition(text.indexOf('\n', entry) + 1);
    const QRect where = listing->cursorRect(cursor);
    QTest::mouseClick(listing->viewport(), Qt::LeftButton, {}, where.center());
    QTRY_VERIFY(window.selectedObject() >= 0);
    // The selected object carries the number read from the listing, is flagged as selected, and
    // its number appears in status panel 0.
    EXPECT_EQ(window.document().objects().at(window.selectedObject()).FOBJECT_NUMBER_, number);
    EXPECT_EQ(window.document().objects().at(window.selectedObject()).SELECTED__, "1");
    EXPECT_EQ(window.statusPanel(0), number);
}

TEST_F(Navigating, FindObjectSelectsTheNextObjectNamingTheText)
{
    MainWindow& window = *window_;
    DialogAnswerer answers;
    // Every QInputDialog that opens is answered with "disp" and accepted; other dialogs are left
    // alone.
    answers.handler = [](QWidget* dialog) {
        if (auto* input = qobject_cast<QInputDialog*>(dialog)) {
            input->setTextValue("disp");
            input->accept();
        }
    };
    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(window.selectedObject() >= 0);
    const int first = window.selectedObject();
    // The lowercase search text is expected to find an object whose command contains "DISP".
    EXPECT_TRUE(window.document().objects().at(first).GIVEN_COMMAND_.join(' ').contains("DISP"));
    // Again: the search moves on past the object found.
    ASSERT_TRUE(activate(window));
    // The shortcut is pressed again on the reactivated window; the answerer supplies the same text
    // again.
    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
    // The second search has to land on a different object from the first.
    QTRY_VERIFY(window.selectedObject() != first);
    EXPECT_TRUE(
        window.document().objects().at(window.selectedObject()).GIVEN_COMMAND_.join(' ').contains("DISP"));
}

}  // namespace
