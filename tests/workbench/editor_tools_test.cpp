// The editor's tools as the operator uses them: Record to Object, the
// command and description dialogs, Find and Replace, the case and line
// commands, and the two trees.
#include <Qsci/qsciscintilla.h>

#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QUndoStack>

#include "studio/workbench_window/script_editor_actions.h"
#include "studio/workbench_window/script_editor_dialogs.h"
#include "tests/support/qt_checks.h"
#include "tests/workbench/editor_window_fixture.h"

namespace mirabo::studio::test {
namespace {

// Each test starts in the editor on the demo command, with an empty line between begin and end;
// and the caret on it.
class EditorToolsTest : public EditorWindowTest {
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        openEditorOn(demoCommand);
        setText(QStringLiteral("begin\n\nend;"), 1);
    }

    // Looks for exactly one item with the exact text and waits until the viewport is visible and
    // the item has a non-empty rectangle, because the layout can lag. It then scrolls to the item
    // and clicks its centre.
    void doubleClick(QTreeWidget* tree, const QString& text)
    {
        const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        QTRY_VERIFY(tree->viewport()->isVisible());
        tree->scrollToItem(found.first());
        QTRY_VERIFY(!tree->visualItemRect(found.first()).isEmpty());
        const QRect rect = tree->visualItemRect(found.first());
        // A double click follows the press of a first click.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
    }
};

TEST_F(EditorToolsTest, RecordToObjectTurnsARecordedPrintoutIntoACommandBlock)
{
    editor().actions().recordToObject->trigger();
    // Recording shows its state in status field 1 and polls the session channel's printout on each
    // tick.
    EXPECT_EQ(editor().statusField(1), QStringLiteral("Recording to Object..."));
    QStringList& printout = window_->session().channel().printout();
    // Appending to the channel's printout list stands in for an exchange arriving.
    printout << QStringLiteral("<allip;") << QStringLiteral("ALARM LIST") << QStringLiteral("END");
    QTRY_COMPARE(editor().script().value(1), QStringLiteral("     //Handling of command: 'ALLIP;'"));
    EXPECT_TRUE(printout.isEmpty());
    EXPECT_TRUE(window_->printoutWindow()->toPlainText().startsWith(QStringLiteral("<allip;")));

    // A printout still coming in is left for a later tick.
    const QStringList recorded = editor().script();
    printout << QStringLiteral("<alrep;") << QStringLiteral("ALARM");
    // Waiting for one whole recordTick shows that a tick has passed over the unfinished printout.
    QSignalSpy tick(&editor(), &ScriptEditorWindow::recordTick);
    ASSERT_TRUE(tick.wait());
    // Without END the printout stays, both lines of it, and the script is unchanged.
    EXPECT_EQ(printout.size(), 2);
    EXPECT_EQ(editor().script(), recorded);
    // Cancel ends recording: the status field clears and the action is no longer checked.
    QTest::mouseClick(editor().cancelButton(), Qt::LeftButton);
    EXPECT_EQ(editor().statusField(1), QString());
    EXPECT_FALSE(editor().actions().recordToObject->isChecked());
}

TEST_F(EditorToolsTest, CommandWithResultHandlingComesFromItsDialog)
{
    ModalAnswerer answerer;
    // Only the command dialog is filled in; any other dialog is rejected.
    answerer.handler = [](QDialog* dialog) {
        auto* create = qobject_cast<CreateCommandDialog*>(dialog);
        if (!create) {
            dialog->reject();
            return;
        }
        QTest::keyClicks(create->command, QStringLiteral("ALLIP"));
        // List 5 gives WriteToList(5,Result), as in the generator test.
        create->listNumber->setValue(5);
        create->accept();
    };
    editor().actions().resultHandling->trigger();
    const QStringList script = editor().script();
    EXPECT_TRUE(script.contains(QStringLiteral("      Command:='ALLIP;'")));
    EXPECT_TRUE(script.contains(QStringLiteral("      WriteToList(5,Result);")));
    EXPECT_TRUE(script.contains(QStringLiteral("//Main Program")));

    // A cancelled dialog changes nothing.
    const QStringList before = editor().script();
    answerer.handler = [](QDialog* dialog) { dialog->reject(); };
    editor().actions().resultHandling->trigger();
    EXPECT_EQ(editor().script(), before);
}

TEST_F(EditorToolsTest, ScriptDescriptionBoxesTheTextAndKeepsTheName)
{
    ModalAnswerer answerer;
    // The name is kept by clicking the button whose tooltip is "Save Created by Name"; setting the
    // field alone is not what the test relies on.
    answerer.handler = [](QDialog* dialog) {
        auto* description = qobject_cast<ScriptDescriptionDialog*>(dialog);
        if (!description) {
            dialog->reject();
            return;
        }
        QTest::keyClicks(description->description, QStringLiteral("Checks the links"));
        description->createdBy->setText(QStringLiteral("Ann"));
        for (QPushButton* button : description->findChildren<QPushButton*>()) {
            if (button->toolTip() == QStringLiteral("Save Created by Name"))
                button->click();
        }
        description->accept();
    };
    editor().actions().scriptDescription->trigger();
    const QStringList script = editor().script();
    ASSERT_GE(script.size(), 4);
    EXPECT_EQ(script.at(0), QStringLiteral("//") + QString(64, u'*') + QStringLiteral("//"));
    EXPECT_EQ(script.at(1), QStringLiteral("//* Checks the links").leftJustified(65) + QStringLiteral("*//"));
    // Only the start of the name line is checked: the name followed by two spaces.
    EXPECT_TRUE(script.at(2).startsWith(QStringLiteral("//* Created by: Ann  ")));
    EXPECT_EQ(editor().createdBy(), QStringLiteral("Ann"));

    // The name is the DefUser setting the next opening starts with.
    QTest::mouseClick(editor().cancelButton(), Qt::LeftButton);
    editor().setCreatedBy(QString());
    openEditorOn(demoCommand);
    EXPECT_EQ(editor().createdBy(), QStringLiteral("Ann"));
}

TEST_F(EditorToolsTest, FindReplaceCaseAndDeleteLine)
{
    ModalAnswerer answerer;
    setText(QStringLiteral("begin\n  setyes;\n  setyes;\nend;"), 0);
    // The search ignores case: "SETYES" finds "setyes" and selects it.
    EXPECT_TRUE(editor().find(QStringLiteral("SETYES")));
    EXPECT_EQ(editor().textArea()->selectedText(), QStringLiteral("setyes"));
    EXPECT_FALSE(editor().find(QStringLiteral("missing")));
    // A failed search shows one box, recorded as "Find: Text not found".
    EXPECT_EQ(answerer.boxes, QStringList{QStringLiteral("Find: Text not found")});

    // replaceAll returns the number of replacements: 2 here, and 0 when the text is missing.
    EXPECT_EQ(editor().replaceAll(QStringLiteral("setyes"), QStringLiteral("SetNo")), 2);
    EXPECT_EQ(editor().script(), (QStringList{"begin", "  SetNo;", "  SetNo;", "end;"}));
    EXPECT_EQ(editor().replaceAll(QStringLiteral("missing"), QStringLiteral("x")), 0);
    EXPECT_EQ(answerer.boxes.last(), QStringLiteral("Replace: Text not found"));

    // The boxes took the focus; the shortcuts act in the active editor.
    editor().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor()));
    editor().textArea()->setSelection(1, 2, 1, 7);
    QTest::keyClick(&editor(), Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(editor().script().at(1), QStringLiteral("  SETNO;"));
    editor().textArea()->setSelection(1, 2, 1, 7);
    QTest::keyClick(&editor(), Qt::Key_B, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(editor().script().at(1), QStringLiteral("  setno;"));

    editor().textArea()->setCursorPosition(2, 0);
    QTest::keyClick(&editor(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(editor().script(), (QStringList{"begin", "  setno;", "end;"}));
}

TEST_F(EditorToolsTest, TreesJumpToAProcedureAndSwitchObjects)
{
    // The first Form template adds its functions, which gives the procedure tree at least three
    // entries.
    editor().formMenu()->actions().first()->trigger();
    ASSERT_GE(editor().procedureTree()->topLevelItemCount(), 3);
    editor().textArea()->setCursorPosition(0, 0);
    // Double-clicking a procedure moves the caret to the line that defines it.
    doubleClick(editor().procedureTree(), QStringLiteral("CreateForm"));
    int line = 0;
    int column = 0;
    editor().textArea()->getCursorPosition(&line, &column);
    EXPECT_TRUE(editor().script().at(line).startsWith(QStringLiteral("function CreateForm(")));

    // Another object: the edited text is stored first, as one undo step.
    const QStringList edited = editor().script();
    // Tab 1 shows the object tree. "Obj 3" is at position 2, and the title counts from 1.
    editor().trees()->setCurrentIndex(1);
    doubleClick(editor().objectTree(), QStringLiteral("Obj 3"));
    EXPECT_EQ(editor().windowTitle(), QStringLiteral("Write code to object: 3"));
    EXPECT_EQ(editor().position(), 2);
    // The text edited for the demo command is stored in that object before the switch, as a single
    // step on the document's undo stack.
    EXPECT_EQ(object(demoCommand).SCRIPT_EXEC_, edited);
    EXPECT_EQ(window_->document().undoStack()->count(), 1);
    EXPECT_FALSE(editor().script().isEmpty());
}

}  // namespace
}  // namespace mirabo::studio::test
