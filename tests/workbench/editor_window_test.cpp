// The script editor opened from the canvas of a real sequence: typing,
// completion and call tips, templates from the menus, OK and Cancel against
// the sequence's undo stack, Syntax Check and the breakpoint gutter.
#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QUndoStack>
#include <QUrl>

#include "studio/editor/document_edits.h"
#include "studio/window/studio_actions.h"
#include "studio/workbench/script_text.h"
#include "studio/workbench_window/script_editor_actions.h"
#include "tests/support/qt_checks.h"
#include "tests/workbench/editor_window_fixture.h"

namespace mirabo::studio::test {
namespace {

// Searches the menu and its submenus depth-first for an exact text. It returns the first match, or
// null when none matches.
QAction* actionNamed(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
        if (action->menu()) {
            if (QAction* inner = actionNamed(action->menu(), text))
                return inner;
        }
    }
    return nullptr;
}

TEST_F(EditorWindowTest, OpensOnTheClickedObjectsScript)
{
    openEditorOn(demoCommand);
    // The title counts objects from 1, so demoCommand, which is 1, shows as object 2.
    EXPECT_EQ(editor().windowTitle(), QStringLiteral("Write code to object: 2"));
    const QStringList stored = object(demoCommand).SCRIPT_EXEC_;
    // A blank stored script opens as the default script instead.
    EXPECT_EQ(editor().script(), isBlankScript(stored) ? defaultScript() : stored);
    EXPECT_EQ(editor().trees()->currentIndex(), 0);
    EXPECT_EQ(editor().objectTree()->topLevelItemCount(), 5);
    // Status field 0 shows the caret line counted from 0 and the column counted from 1.
    QTRY_COMPARE(editor().statusField(0), QStringLiteral("0:1"));
}

TEST_F(EditorWindowTest, TypedTextIsStoredByOkAsOneUndoStep)
{
    openEditorOn(demoCommand);
    const QStringList before = object(demoCommand).SCRIPT_EXEC_;
    const int steps = window_->document().undoStack()->count();
    setText(QStringLiteral("begin\nend;"), 1);
    QTest::keyClicks(editor().textArea(), QStringLiteral("i:=1;"));
    QTest::keyClick(editor().textArea(), Qt::Key_Return);
    EXPECT_EQ(editor().script(), (QStringList{"begin", "i:=1;", "end;"}));
    QTRY_COMPARE(editor().statusField(0), QStringLiteral("2:1"));

    // OK stores the text in the object, hides the editor, shows the main window, adds exactly one
    // undo step and returns the tool to Idle.
    QTest::mouseClick(editor().okButton(), Qt::LeftButton);
    QTRY_VERIFY(window_->isVisible());
    EXPECT_FALSE(editor().isVisible());
    EXPECT_EQ(object(demoCommand).SCRIPT_EXEC_, (QStringList{"begin", "i:=1;", "end;"}));
    EXPECT_TRUE(window_->isModified());
    EXPECT_EQ(window_->document().undoStack()->count(), steps + 1);
    EXPECT_EQ(window_->editor().tool(), EditTool::Idle);

    // Undoing that step restores the old script and clears the modified flag.
    window_->document().undoStack()->undo();
    EXPECT_EQ(object(demoCommand).SCRIPT_EXEC_, before);
    EXPECT_FALSE(window_->isModified());
}

TEST_F(EditorWindowTest, CancelAndCloseStoreNothing)
{
    const QStringList before = object(demoCommand).SCRIPT_EXEC_;
    // Both Cancel and closing the window are tried, and the undo stack must stay empty across
    // both.
    for (bool close : {false, true}) {
        openEditorOn(demoCommand);
        QTest::keyClicks(editor().textArea(), QStringLiteral("i:=2;"));
        if (close)
            editor().close();
        else
            QTest::mouseClick(editor().cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(window_->isVisible());
        EXPECT_EQ(object(demoCommand).SCRIPT_EXEC_, before);
        EXPECT_FALSE(window_->isModified());
        EXPECT_EQ(window_->document().undoStack()->count(), 0);
    }
}

TEST_F(EditorWindowTest, ALibraryNameIsCompletedAndItsCallTipShown)
{
    openEditorOn(demoCommand);
    // The completion list is prepared in the background, so this waits before typing.
    QTRY_VERIFY(editor().completionReady());
    setText(QStringLiteral("begin\n\nend;"), 1);
    QTest::keyClicks(editor().textArea(), QStringLiteral("SendCom"));
    QTRY_VERIFY(editor().textArea()->isListActive());
    QTest::keyClick(editor().textArea(), Qt::Key_Return);
    EXPECT_EQ(editor().script().at(1), QStringLiteral("SendCommand"));
    // Typing "(" after the name shows its call tip, which SCI_CALLTIPACTIVE reports as non-zero.
    QTest::keyClicks(editor().textArea(), QStringLiteral("("));
    QTRY_VERIFY(editor().textArea()->SendScintilla(QsciScintillaBase::SCI_CALLTIPACTIVE) != 0);
}

TEST_F(EditorWindowTest, TemplatesFromTheMenusGoAboveTheCaretLine)
{
    openEditorOn(demoCommand);
    setText(QStringLiteral("a\nb\nc\nd\ne"), 3);
    editor().textArea()->setCursorPosition(3, 1);
    QAction* setYes = actionNamed(editor().contextMenu(), QStringLiteral("SetYes"));
    ASSERT_NE(setYes, nullptr);
    setYes->trigger();
    // The template goes above the caret line, and the caret follows its line down to 4, keeping
    // column 1.
    EXPECT_EQ(editor().script(), (QStringList{"a", "b", "c", "SetYes;", "d", "e"}));
    int line = 0;
    int column = 0;
    editor().textArea()->getCursorPosition(&line, &column);
    EXPECT_EQ(line, 4);
    EXPECT_EQ(column, 1);

    actionNamed(editor().loopMenu(), QStringLiteral("For Loop"))->trigger();
    // The loop is inserted above the caret line, which is now 4, and its for line lands at 6.
    EXPECT_EQ(editor().script().at(6), QStringLiteral("      for i := start to stop do"));

    // The popup choice changes the context menu; File Routines appends.
    editor().actions().filePopup->trigger();
    actionNamed(editor().contextMenu(), QStringLiteral("FileExist"))->trigger();
    EXPECT_EQ(editor().script().at(11), QStringLiteral("dfileexists(filename);"));

    // The caret is on the empty line inside begin/end;.
    setText(QStringLiteral("\nbegin\n\nend;"), 2);
    actionNamed(editor().formMenu(), QStringLiteral("Create Form and Listbox with Ok Cancel"))->trigger();
    // The form template puts its function definitions at the very top, before begin.
    EXPECT_EQ(editor().script().first(),
        QStringLiteral("function CreateListBox(aparent,aleft,atop,awidth,aheigth);"));
    ASSERT_GE(editor().procedureTree()->topLevelItemCount(), 3);
    EXPECT_EQ(editor().procedureTree()->topLevelItem(2)->text(0), QStringLiteral("CreateForm"));

    // Undo takes the whole template back in one step.
    editor().actions().undo->trigger();
    // Undo removes the whole template, leaving the text set just before it.
    EXPECT_EQ(editor().script(), (QStringList{"", "begin", "", "end;"}));
}

TEST_F(EditorWindowTest, AutoeditScriptOpensTheEditorOnANewCommandObject)
{
    {
        ModalAnswerer answerer;
        answerer.handler = [](QDialog* dialog) {
            // In the setup dialog the AutoeditScript box is ticked and the dialog accepted.
            for (QCheckBox* box : dialog->findChildren<QCheckBox*>()) {
                if (box->text() == QStringLiteral("AutoeditScript"))
                    box->setChecked(true);
            }
            dialog->accept();
        };
        window_->actions().setup->trigger();
    }
    const int count = window_->document().objects().count();
    // With AutoeditScript set, inserting a command opens the editor on the new object. Its
    // position must lie in 0..count, the count taken before the insert.
    window_->actions().insertCommand->trigger();
    QTRY_VERIFY(editor().isVisible());
    const int made = editor().position();
    EXPECT_GE(made, 0);
    EXPECT_LE(made, count);
    EXPECT_EQ(editor().windowTitle(), QStringLiteral("Write code to object: %1").arg(made + 1));
    // The tool stays EditScript while the editor is open and returns to Idle after Cancel.
    EXPECT_EQ(window_->editor().tool(), EditTool::EditScript);
    QTest::mouseClick(editor().cancelButton(), Qt::LeftButton);
    QTRY_VERIFY(window_->isVisible());
    EXPECT_EQ(window_->editor().tool(), EditTool::Idle);
}

TEST_F(EditorWindowTest, SimulateOnIsOfferedForTheStartObjectOnly)
{
    openEditorOn(demoCommand);
    QAction* simulate = actionNamed(editor().contextMenu(), QStringLiteral("SimulateOn"));
    ASSERT_NE(simulate, nullptr);
    // SimulateOn is hidden for the demo command and shown once the editor is reopened on position
    // 0.
    EXPECT_FALSE(simulate->isVisible());
    editor().open(window_->document().objects(), 0);
    EXPECT_TRUE(simulate->isVisible());
}

TEST_F(EditorWindowTest, ASyntaxErrorIsMarkedAtItsLine)
{
    openEditorOn(demoCommand);
    setText(QStringLiteral("begin\n  SetYes;\n  x := ;\nend;"), 0);
    // Ctrl+F9 runs the syntax check. errorLine counts from 1 (3), while the caret line counts from
    // 0 (2).
    QTest::keyClick(&editor(), Qt::Key_F9, Qt::ControlModifier);
    QTRY_COMPARE(editor().errorLine(), 3);
    EXPECT_TRUE(editor().statusField(2).startsWith(QStringLiteral("Syntax Error")))
        << editor().statusField(2).toStdString();
    int line = 0;
    int column = 0;
    editor().textArea()->getCursorPosition(&line, &column);
    EXPECT_EQ(line, 2);
    const long position = editor().textArea()->positionFromLineIndex(line, column);
    // Indicator 8 at the caret position marks the error.
    EXPECT_NE(editor().textArea()->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, 8, position), 0);

    setText(QStringLiteral("begin\n  SetYes;\nend;"), 0);
    QTest::keyClick(&editor(), Qt::Key_F9, Qt::ControlModifier);
    QTRY_COMPARE(editor().statusField(2), QStringLiteral("Syntax Check Ok"));
    // A check that passes resets errorLine to 0.
    EXPECT_EQ(editor().errorLine(), 0);
}

TEST_F(EditorWindowTest, ARunsScriptErrorIsShownWhenTheEditorOpensOnItsObject)
{
    SequenceObject& target = window_->document().objects().at(demoCommand);
    target.SCRIPT_EXEC_ = {"begin", "  SetYes;", "  x := StrToInt('none');", "end;"};
    // A simulated run needs no channel; the script runs all the same.
    ASSERT_TRUE(toggleSimulation(window_->document()));
    // The changed script is saved to the copy of MAIN.SEQ before the run starts.
    ASSERT_TRUE(window_->saveSequenceAs(QString::fromStdString((dir_.path() / "MAIN.SEQ").string())));
    ModalAnswerer answerer;
    window_->actions().runFromStart->trigger();
    QTRY_VERIFY(!answerer.boxes.isEmpty());
    // The run's error box must appear, and the run must end, shown by runFromStart being enabled
    // again.
    QTRY_VERIFY(window_->actions().runFromStart->isEnabled());
    EXPECT_TRUE(answerer.boxes.first().contains(QStringLiteral("none")))
        << answerer.boxes.join(u'|').toStdString();
    openEditorOn(demoCommand);
    // Opening the editor on the object that failed marks the run's error line.
    EXPECT_EQ(editor().errorLine(), 3);
    EXPECT_FALSE(editor().statusField(2).isEmpty());
}

TEST_F(EditorWindowTest, BreakpointsFollowTheTextAndThePausedLineIsMarked)
{
    openEditorOn(demoCommand);
    setText(QStringLiteral("begin\n  SetYes;\n  SetNo;\nend;"), 1);
    QSignalSpy changed(&editor(), &ScriptEditorWindow::breakpointsChanged);
    QTest::keyClick(&editor(), Qt::Key_F5);
    EXPECT_EQ(editor().breakpointLines(), QList<int>{2});
    EXPECT_EQ(changed.count(), 1);

    // A click in the symbol margin beside line 3.
    QsciScintilla* text = editor().textArea();
    // The click lands 4 pixels below the top of line index 2 and 4 pixels into margin 1, just past
    // margin 0, which adds a breakpoint at 3.
    const int y = static_cast<int>(text->SendScintilla(
                      QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, text->positionFromLineIndex(2, 0)))
        + 4;
    const int x = text->marginWidth(0) + 4;
    QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, QPoint(x, y));
    QTRY_COMPARE(editor().breakpointLines(), (QList<int>{2, 3}));

    text->setCursorPosition(0, 0);
    // A new line at the top shifts every breakpoint down by one, {2,3} becoming {3,4}, and each
    // change emits breakpointsChanged.
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(editor().breakpointLines(), (QList<int>{3, 4}));
    EXPECT_GE(changed.count(), 3);

    editor().setBreakpointLines({1});
    EXPECT_EQ(editor().breakpointLines(), QList<int>{1});
    // markPausedLine takes a line counted from 1, so 2 marks index 1, and -1 clears the mark.
    editor().markPausedLine(2);
    EXPECT_NE(text->markersAtLine(1), 0u);
    editor().markPausedLine(-1);
    EXPECT_EQ(text->markersAtLine(1), 0u);

    QSignalSpy debug(&editor(), &ScriptEditorWindow::debugRequested);
    editor().actions().debug->trigger();
    ASSERT_EQ(debug.count(), 1);
    // Debug emits debugRequested carrying the editor's whole text.
    EXPECT_EQ(debug.at(0).at(0).toString(), text->text());
}

// F1 opens the manual at the function under the caret; away from any word
// it opens the reference's start. Both pages are there in the build tree.
TEST_F(EditorWindowTest, F1AsksForTheManualEntryOfTheFunctionAtTheCaret)
{
    openEditorOn(demoCommand);
    setText(QStringLiteral("begin\n  S := SendCommand('DISPTIME;');\n\nend;"), 1);
    // The page is only asked for here: opening it would start the desktop's
    // browser.
    QObject::disconnect(&editor(), &ScriptEditorWindow::helpRequested, nullptr, nullptr);
    QSignalSpy asked(&editor(), &ScriptEditorWindow::helpRequested);
    editor().textArea()->setCursorPosition(1, 9);
    QTest::keyClick(editor().textArea(), Qt::Key_F1);
    editor().textArea()->setCursorPosition(2, 0);
    QTest::keyClick(editor().textArea(), Qt::Key_F1);
    ASSERT_EQ(asked.count(), 2);
    const QUrl entry = asked.at(0).at(0).toUrl();
    EXPECT_EQ(entry.fragment(), QStringLiteral("sendcommand"));
    EXPECT_EQ(entry.fileName(), QStringLiteral("functions.html"));
    const QUrl start = asked.at(1).at(0).toUrl();
    EXPECT_EQ(start.fileName(), QStringLiteral("functions.html"));
    EXPECT_TRUE(start.fragment().isEmpty());
    // The entry's URL is a local file, and that page holds the anchor for the function.
    QFile page(entry.toLocalFile());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << entry.toString().toStdString();
    EXPECT_TRUE(page.readAll().contains("id=\"sendcommand\""));
}

// QScintilla prepares the completion list on a thread of its own; an editor
// closed before that thread is done must wait for it instead of leaving it to
// read a lexer that is already gone (the studio crashed when a window with
// the editor was closed early on a busy machine).
TEST(EditorWindowLifetime, AnEditorClosedWhileItsCompletionListIsPreparedEndsCleanly)
{
    script::Engine engine;
    // Each editor is destroyed at the end of its own iteration, right after it is built, while its
    // list may still be in preparation. The test passes if the process ends without crashing.
    for (int i = 0; i < 40; ++i)
        ScriptEditorWindow editor(engine);
}

}  // namespace
}  // namespace mirabo::studio::test
