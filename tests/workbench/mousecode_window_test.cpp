// The MouseCode palette over the script editor of the studio's main window:
// a script built by double-clicks (a command block, then a stored procedure
// in its not-OK branch) passes Syntax Check and, run from the main window
// against mml-sim, sends the command and takes the not-OK branch. Also the
// palette's Delete Function confirmation, a function directory without its
// index, and adding a selection as a function.
#include <Qsci/qsciscintilla.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include "studio/mousecode/function_directories.h"
#include "studio/mousecode_window/command_dialog.h"
#include "studio/mousecode_window/mousecode_actions.h"
#include "studio/mousecode_window/mousecode_window.h"
#include "studio/mousecode_window/save_function_dialog.h"
#include "studio/mousecode_window/variable_dialog.h"
#include "studio/window/canvas_view.h"
#include "studio/window/main_window.h"
#include "studio/window/sequence_path_dialog.h"
#include "studio/window/studio_actions.h"
#include "studio/workbench_window/script_editor_actions.h"
#include "studio/workbench_window/script_editor_window.h"
#include "tests/studio/window_helpers.h"
#include "tests/support/channel_file.h"
#include "tests/support/process.h"
#include "tests/support/qt_checks.h"
#include "tests/support/qt_printers.h"
#include "tests/support/temp_dir.h"

using namespace mirabo::studio;
using namespace mirabo::studio::test;
using mirabo::mousecode_window::MouseCodeWindow;

namespace {

constexpr int runTimeoutMs = 60000;
// The demo's first command object; its script starts blank.
constexpr int commandObject = 1;
const QString fixtures = QStringLiteral(MIRABO_SOURCE_DIR "/tests/workbench/fixtures/mousecode");

QStringList rows(const QListWidget& list)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts << list.item(i)->text();
    return texts;
}

QListWidgetItem* rowOf(QListWidget& list, const QString& text)
{
    const QList<QListWidgetItem*> found = list.findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

void clickRow(QListWidget& list, const QString& text, bool twice = false)
{
    QListWidgetItem* item = rowOf(list, text);
    ASSERT_TRUE(item) << text.toStdString();
    const QPoint at = list.visualItemRect(item).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
    if (twice)
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
}

void clickTool(QMainWindow& window, QAction* action)
{
    for (QToolBar* bar : window.findChildren<QToolBar*>())
        if (QWidget* button = bar->widgetForAction(action)) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    ADD_FAILURE() << "no button for " << action->text().toStdString();
}

// Opens the menu of the window's menu bar and clicks its item, as the
// operator does with the mouse.
void chooseMenuItem(QMainWindow& window, const char* menuTitle, const char* itemText)
{
    QMenuBar* bar = window.menuBar();
    for (QAction* top : bar->actions()) {
        if (top->text() != QLatin1String(menuTitle))
            continue;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
        QMenu* menu = top->menu();
        QTRY_VERIFY(menu->isVisible());
        for (QAction* item : menu->actions())
            if (item->text() == QLatin1String(itemText)) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
                QTRY_VERIFY(!menu->isVisible());
                return;
            }
        menu->hide();
        ADD_FAILURE() << "no item " << itemText << " in " << menuTitle;
        return;
    }
    ADD_FAILURE() << "no menu " << menuTitle;
}

// Answers the next message box with the button and records it as
// "caption: text".
class BoxAnswer {
public:
    explicit BoxAnswer(QMessageBox::StandardButton button)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            seen << box->windowTitle() + QStringLiteral(": ") + box->text();
            QTest::mouseClick(box->button(button), Qt::LeftButton);
        });
        timer_.start(20);
    }
    QStringList seen;

private:
    QTimer timer_;
};

class MouseCodeWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sequences_ = QString::fromStdString(dir_.path().string()) + QStringLiteral("/seqs");
        functions_ = QString::fromStdString(dir_.path().string()) + QStringLiteral("/Operator");
        copyDirectory(QStringLiteral(MIRABO_SOURCE_DIR "/examples/demo"), sequences_);
        copyDirectory(fixtures + QStringLiteral("/Operator"), functions_);
        // Settings of the test's own, whichever test ran before it.
        qputenv("MIRABO_CONFIG_DIR", QFile::encodeName(QString::fromStdString(dir_.file("config"))));
        // The palette opens the directory FunctionPath names when the
        // studio starts.
        ASSERT_TRUE(mirabo::mousecode::registerFunctionDirectory({QStringLiteral("Operator"), functions_}));
        ASSERT_TRUE(mirabo::mousecode::setCurrentFunctionAlias(QStringLiteral("Operator")));

        StudioOptions options;
        options.sequenceDirectory = sequences_;
        options.channelFile = QString::fromStdString(
            mirabo::test::writeLoopbackChannelFile(dir_.file("demo.chn"), sim_.port()));
        options.sequence = QStringLiteral("MAIN.SEQ");
        options.channelSettle = std::chrono::milliseconds(0);
        window_ = std::make_unique<MainWindow>(options);
        window_->show();
        ASSERT_TRUE(activate(*window_));
    }

    void TearDown() override
    {
        if (window_ && window_->scriptEditor())
            window_->scriptEditor()->hide();
        window_.reset();
    }

    ScriptEditorWindow& editor() { return *window_->scriptEditor(); }
    MouseCodeWindow& palette() { return *window_->mouseCodeWindow(); }

    // Opens the editor on the object as the operator does, with the caret on
    // the default script's empty line between "begin" and "end;", and shows
    // the palette from the editor's toolbar.
    void openEditorAndPalette()
    {
        window_->actions().editScriptTool->trigger();
        const SequenceObject& o = window_->document().objects().at(commandObject);
        const QPoint centre((o.TOPLEFTX_.toInt() + o.BOTTOMRIGHTX_.toInt()) / 2,
            (o.TOPLEFTY_.toInt() + o.BOTTOMRIGHTY_.toInt()) / 2);
        QTest::mouseClick(window_->canvas(), Qt::LeftButton, {}, window_->canvas()->toWidget(centre));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor()));
        ASSERT_TRUE(activate(editor()));
        QTRY_COMPARE(editor().script(), QStringList({"", "begin", "", "end;"}));
        editor().textArea()->setFocus();
        QTest::keyClick(editor().textArea(), Qt::Key_Down);
        QTest::keyClick(editor().textArea(), Qt::Key_Down);
        clickTool(editor(), editor().actions().mouseCode);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&palette()));
    }

    mirabo::test::TempDir dir_;
    const std::string transcript_ = dir_.file("exchange.log");
    mirabo::test::Simulator sim_{
        {"--table", MIRABO_SOURCE_DIR "/examples/demo.tbl", "--transcript", transcript_}};
    QString sequences_;
    QString functions_;
    std::unique_ptr<MainWindow> window_;
};

TEST_F(MouseCodeWindowTest, AScriptBuiltByDoubleClicksChecksAndSendsItsCommandToTheExchange)
{
    ASSERT_NO_FATAL_FAILURE(openEditorAndPalette());
    MouseCodeWindow& mouseCode = palette();
    // Beside the editor's top right, 5 pixels off.
    const QRect editorFrame = editor().frameGeometry();
    EXPECT_EQ(mouseCode.frameGeometry().topLeft(), QPoint(editorFrame.right() + 1 + 5, editorFrame.top()));
    EXPECT_EQ(
        rows(*mouseCode.palette()), QStringList({"*Send Command", "Procedure Notify", "Function Twice"}));
    EXPECT_EQ(mouseCode.statusField(0), "Use by DblClick row...");
    EXPECT_EQ(mouseCode.statusField(1), "Operator");

    // "*Send Command": the command dialog, 100 pixels left of the palette's
    // centre, writes the block at the caret.
    clickRow(*mouseCode.palette(), "*Send Command", true);
    QTRY_VERIFY(mouseCode.commandDialog() && mouseCode.commandDialog()->isVisible());
    mirabo::mousecode_window::CommandDialog& command = *mouseCode.commandDialog();
    EXPECT_NEAR(command.frameGeometry().center().x(), mouseCode.frameGeometry().center().x() - 100, 1);
    QTest::keyClicks(command.commandEdit(), "BLOCKSUB:DN=2002;");
    QTest::mouseClick(command.okButton(), Qt::LeftButton);
    QTRY_COMPARE(mouseCode.statusField(0), "Handling NotOk Code...");
    const QStringList withBlock = editor().script();
    EXPECT_TRUE(withBlock.contains("     Result:=SendCommand('BLOCKSUB:DN=2002;');"))
        << withBlock.join('\n').toStdString();
    EXPECT_TRUE(withBlock.contains("           //Insert NotOk Code Nr 0"));

    // A stored procedure for the not-OK branch, its parameter given by a
    // double-click on a variable of the script.
    clickRow(*mouseCode.palette(), "Procedure Notify", true);
    QTRY_VERIFY(mouseCode.variableDialog() && mouseCode.variableDialog()->isVisible());
    mirabo::mousecode_window::VariableDialog& variables = *mouseCode.variableDialog();
    EXPECT_NEAR(variables.frameGeometry().center().x(), mouseCode.frameGeometry().center().x() - 200, 1);
    EXPECT_EQ(variables.call(), "Notify(Text: string);");
    EXPECT_TRUE(rows(*variables.variableList()).contains("Result"));
    clickRow(*variables.variableList(), "Result", true);
    EXPECT_EQ(variables.call(), "Notify(Result);");
    EXPECT_EQ(variables.parameter(), 1);
    QTest::mouseClick(variables.okButton(), Qt::LeftButton);
    QTRY_COMPARE(mouseCode.statusField(0), "Handling Ok Code...");

    const QStringList built = editor().script();
    const std::string shown = built.join('\n').toStdString();
    // The procedure's source came in at the top, the call in place of the
    // not-OK marker, inside the else branch.
    EXPECT_EQ(built.value(0), "procedure Notify(Text: string);") << shown;
    const int call = built.indexOf(QRegularExpression("^ +Notify\\(Result\\);$"));
    ASSERT_GE(call, 0) << shown;
    EXPECT_GT(call, built.indexOf("     else"));
    EXPECT_FALSE(built.join('\n').contains("Insert NotOk Code")) << shown;
    EXPECT_TRUE(built.contains("           //Insert Ok Code Nr 0")) << shown;

    // The choice was one step of the editor's undo.
    ASSERT_TRUE(activate(editor()));
    clickTool(editor(), editor().actions().undo);
    EXPECT_EQ(editor().script(), withBlock);
    clickTool(editor(), editor().actions().redo);
    EXPECT_EQ(editor().script(), built);

    clickTool(editor(), editor().actions().syntaxCheck);
    EXPECT_EQ(editor().statusField(2), "Syntax Check Ok");

    // OK stores the script; the palette goes with the editor.
    QTest::mouseClick(editor().okButton(), Qt::LeftButton);
    QTRY_VERIFY(window_->isVisible());
    QTRY_VERIFY(!mouseCode.isVisible());
    EXPECT_EQ(window_->document().objects().at(commandObject).SCRIPT_EXEC_, built);

    // Saved and run from the main window against the exchange.
    ASSERT_TRUE(activate(*window_));
    QTest::keyClick(window_.get(), Qt::Key_S, Qt::ControlModifier);
    QTRY_VERIFY(!window_->document().isModified());
    window_->actions().channels[0]->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return window_->session().facade()->connected(); }, 20000));
    DialogAnswerer answers;
    QSignalSpy finished(window_.get(), &MainWindow::runFinished);
    QTest::keyClick(window_.get(), Qt::Key_F9);
    ASSERT_TRUE(finished.wait(runTimeoutMs))
        << answers.boxes.join('\n').toStdString() << window_->statusPanel(2).toStdString();

    // The exchange refused the command, so the not-OK branch called the
    // procedure with the printout.
    const QStringList notAccepted = answers.boxes.filter("Not accepted: ");
    ASSERT_EQ(notAccepted.size(), 1) << answers.boxes.join('\n').toStdString();
    EXPECT_TRUE(notAccepted.first().contains("NOT ACCEPTED")) << notAccepted.first().toStdString();
    EXPECT_TRUE(answers.boxes.filter("Error").isEmpty()) << answers.boxes.join('\n').toStdString();
    // The exchange's transcript has the command as the client sent it.
    EXPECT_TRUE(QTest::qWaitFor(
        [this] {
            QFile log(QString::fromStdString(transcript_));
            if (!log.open(QIODevice::ReadOnly))
                return false;
            for (const QByteArray& line : log.readAll().split('\n'))
                if (line.startsWith("C ") && line.contains("BLOCKSUB:DN=2002"))
                    return true;
            return false;
        },
        10000));
}

// The editor's MouseCode button hides a shown palette and Tools, "Create
// Program" shows it again, however often it is chosen; closing the editor
// takes the palette and an open dialog with it.
TEST_F(MouseCodeWindowTest, ThePaletteGoesWithTheEditor)
{
    ASSERT_NO_FATAL_FAILURE(openEditorAndPalette());
    MouseCodeWindow& mouseCode = palette();
    clickTool(editor(), editor().actions().mouseCode);
    QTRY_VERIFY(!mouseCode.isVisible());
    clickTool(editor(), editor().actions().mouseCode);
    QTRY_VERIFY(mouseCode.isVisible());
    clickTool(editor(), editor().actions().mouseCode);
    QTRY_VERIFY(!mouseCode.isVisible());
    for (int shown = 0; shown < 2; ++shown) {
        ASSERT_NO_FATAL_FAILURE(chooseMenuItem(editor(), "Tools", "Create Program"));
        QTRY_VERIFY(mouseCode.isVisible());
        EXPECT_EQ(mouseCode.frameGeometry().top(), editor().frameGeometry().top());
    }

    clickRow(*mouseCode.palette(), "*Send Command", true);
    QTRY_VERIFY(mouseCode.commandDialog() && mouseCode.commandDialog()->isVisible());
    editor().close();
    QTRY_VERIFY(window_->isVisible());
    EXPECT_FALSE(mouseCode.isVisible());
    EXPECT_EQ(mouseCode.commandDialog(), nullptr);
}

struct DeleteCase {
    const char* name;
    QMessageBox::StandardButton answer;
    bool deleted;
};

class DeleteFunction : public MouseCodeWindowTest, public ::testing::WithParamInterface<DeleteCase> { };

TEST_P(DeleteFunction, AsksBeforeTakingTheFunctionOutOfTheIndexAndTheDirectory)
{
    ASSERT_NO_FATAL_FAILURE(openEditorAndPalette());
    MouseCodeWindow& mouseCode = palette();
    QFile index(functions_ + "/FuncProp.txt");
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QByteArray before = index.readAll();
    index.close();

    clickRow(*mouseCode.palette(), "Function Twice");
    BoxAnswer answer(GetParam().answer);
    mouseCode.actions().deleteFunction->trigger();

    ASSERT_EQ(answer.seen.size(), 1);
    EXPECT_TRUE(
        answer.seen.first().startsWith("Delete Function / Procedure: Are you shure you want to delete "));
    EXPECT_TRUE(answer.seen.first().endsWith("\nFunction Twice?")) << answer.seen.first().toStdString();
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QByteArray after = index.readAll();
    if (GetParam().deleted) {
        EXPECT_EQ(rows(*mouseCode.palette()), QStringList({"*Send Command", "Procedure Notify"}));
        EXPECT_FALSE(QFile::exists(functions_ + "/Twice.pas"));
        EXPECT_FALSE(after.contains("Twice"));
        EXPECT_TRUE(after.contains("Procedure Notify"));
    } else {
        EXPECT_EQ(
            rows(*mouseCode.palette()), QStringList({"*Send Command", "Procedure Notify", "Function Twice"}));
        EXPECT_TRUE(QFile::exists(functions_ + "/Twice.pas"));
        EXPECT_EQ(after, before);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, DeleteFunction,
    ::testing::Values(
        DeleteCase{"Ok", QMessageBox::Ok, true}, DeleteCase{"Cancel", QMessageBox::Cancel, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MouseCodeWindowTest, ADirectoryWithoutItsIndexLeavesThePaletteAsItWasAndNamesTheFile)
{
    const QString empty = QString::fromStdString(dir_.path().string()) + "/Empty";
    ASSERT_TRUE(QDir().mkpath(empty));
    ASSERT_TRUE(mirabo::mousecode::registerFunctionDirectory({"Empty", empty}));
    ASSERT_NO_FATAL_FAILURE(openEditorAndPalette());
    MouseCodeWindow& mouseCode = palette();
    const QStringList before = rows(*mouseCode.palette());

    clickTool(mouseCode, mouseCode.actions().showDirectories);
    QTRY_VERIFY(mouseCode.directoryList()->isVisible());
    EXPECT_EQ(rows(*mouseCode.directoryList()), QStringList({"Empty", "Operator"}));
    EXPECT_EQ(mouseCode.directoryList()->currentItem()->text(), "Operator");
    EXPECT_EQ(mouseCode.statusField(0), "Select by DblClick...");
    clickRow(*mouseCode.directoryList(), "Empty");
    EXPECT_EQ(mouseCode.statusField(0), empty);

    DialogAnswerer answers;
    clickRow(*mouseCode.directoryList(), "Empty", true);
    QTRY_COMPARE(answers.boxes.size(), 1);
    EXPECT_TRUE(answers.boxes.first().contains(empty + "/FuncProp.txt"))
        << answers.boxes.first().toStdString();
    EXPECT_EQ(rows(*mouseCode.palette()), before);
    EXPECT_EQ(mouseCode.statusField(1), "Operator");
    EXPECT_EQ(mirabo::mousecode::currentFunctionAlias(), "Operator");

    // The current directory cannot be removed from the list.
    clickRow(*mouseCode.directoryList(), "Operator");
    mouseCode.actions().removeDirectory->trigger();
    QTRY_COMPARE(answers.boxes.size(), 2);
    EXPECT_TRUE(
        answers.boxes.last().contains("Operator is selected (default) FuncDir which can not deleted."))
        << answers.boxes.last().toStdString();
    EXPECT_EQ(rows(*mouseCode.directoryList()), QStringList({"Empty", "Operator"}));
}

// FuncDir, "Add FuncDir": a folder of Pascal files chosen in the main
// window's directory dialog becomes a function directory of the list, and a
// double-click on it makes it the palette's.
TEST_F(MouseCodeWindowTest, AnImportedFolderOfPascalFilesBecomesAFunctionDirectory)
{
    const QString library = QString::fromStdString(dir_.path().string()) + "/Library";
    copyDirectory(fixtures + "/Library", library);
    ASSERT_NO_FATAL_FAILURE(openEditorAndPalette());
    MouseCodeWindow& mouseCode = palette();
    EXPECT_FALSE(mouseCode.actions().addDirectory->isEnabled());
    clickTool(mouseCode, mouseCode.actions().showDirectories);
    QTRY_VERIFY(mouseCode.directoryList()->isVisible());
    ASSERT_TRUE(mouseCode.actions().addDirectory->isEnabled());

    QString title;
    DialogAnswerer answers;
    answers.handler = [&](QWidget* dialog) {
        if (auto* chooser = qobject_cast<SequencePathDialog*>(dialog)) {
            title = chooser->windowTitle();
            chooser->setPath(library);
            chooser->accept();
        }
    };
    mouseCode.actions().addDirectory->trigger();
    EXPECT_EQ(title, "Import Favourite Directory");
    EXPECT_TRUE(answers.boxes.isEmpty()) << answers.boxes.join('\n').toStdString();
    EXPECT_EQ(rows(*mouseCode.directoryList()), QStringList({"Library", "Operator"}));
    EXPECT_TRUE(QFile::exists(library + "/FuncProp.txt"));
    // The palette stays on the current directory until the new one is chosen.
    EXPECT_EQ(
        rows(*mouseCode.palette()), QStringList({"*Send Command", "Procedure Notify", "Function Twice"}));

    clickRow(*mouseCode.directoryList(), "Library", true);
    QTRY_VERIFY(mouseCode.palette()->isVisible());
    EXPECT_EQ(
        rows(*mouseCode.palette()), QStringList({"*Send Command", "procedure Greet", "function Square"}));
    EXPECT_EQ(mouseCode.statusField(1), "Library");
    EXPECT_EQ(mirabo::mousecode::currentFunctionAlias(), "Library");
    EXPECT_FALSE(mouseCode.actions().addDirectory->isEnabled());
}

// FuncDir, "Create a New FuncDir": the folder chosen in the directory
// dialog gets a subdirectory of the given name; a name taken is refused.
TEST_F(MouseCodeWindowTest, CreateANewFuncDirMakesTheFolderOnce)
{
    const QString parent = QString::fromStdString(dir_.path().string());
    ASSERT_NO_FATAL_FAILURE(openEditorAndPalette());
    MouseCodeWindow& mouseCode = palette();
    clickTool(mouseCode, mouseCode.actions().showDirectories);
    QTRY_VERIFY(mouseCode.directoryList()->isVisible());

    QStringList titles;
    DialogAnswerer answers;
    answers.handler = [&](QWidget* dialog) {
        titles << dialog->windowTitle();
        if (auto* chooser = qobject_cast<SequencePathDialog*>(dialog)) {
            chooser->setPath(parent);
            chooser->accept();
        } else if (auto* name = qobject_cast<QInputDialog*>(dialog)) {
            EXPECT_EQ(name->labelText(), "Give new directory:");
            name->setTextValue("Fresh");
            name->accept();
        }
    };
    mouseCode.actions().createDirectory->trigger();
    EXPECT_EQ(titles, QStringList({"Create New Favourite Directory", "AliasName"}));
    EXPECT_TRUE(QFileInfo(parent + "/Fresh").isDir());
    EXPECT_TRUE(answers.boxes.isEmpty()) << answers.boxes.join('\n').toStdString();

    mouseCode.actions().createDirectory->trigger();
    EXPECT_EQ(answers.boxes, QStringList{"I/O Error: Directory exists"});
}

// The editor's "Add New Function/Procedure for MouseCode" on a selection:
// enabled by the selection, the SaveFunction dialog shows the name and the
// file, and a name the directory holds already is refused without a file.
TEST_F(MouseCodeWindowTest, TheEditorAddsItsSelectionAsAFunctionOfTheCurrentDirectory)
{
    ASSERT_NO_FATAL_FAILURE(openEditorAndPalette());
    MouseCodeWindow& mouseCode = palette();
    QsciScintilla& text = *editor().textArea();
    QAction* add = editor().actions().addFunction;

    struct Case {
        QString source;
        QStringList dialog;  // name and file shown; empty when no dialog opens
        QString refusal;
        QString file;  // written, or empty
    };
    const QList<Case> cases{
        {"function Triple(N: integer): integer;\nbegin\n  Result := N * 3;\nend;", {"Triple", "Triple.pas"},
            {}, "Triple.pas"},
        {"procedure Notify(Text: string);\nbegin\nend;", {"Notify", "Notify.pas"},
            "Function/Procedure Name Exists. Please Rename Function/Procedure and try again", {}},
        {"begin\nend;", {}, "Function Slogan is not allowed to start by '*'", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        const QByteArray notify = [&] {
            QFile f(functions_ + "/Notify.pas");
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        text.setText(c.source);
        text.setFocus();
        QTRY_VERIFY(!add->isEnabled());
        QTest::keyClick(&text, Qt::Key_A, Qt::ControlModifier);
        QTRY_VERIFY(add->isEnabled());

        QStringList shown;
        DialogAnswerer answers;
        answers.handler = [&](QWidget* dialog) {
            if (auto* save = qobject_cast<mirabo::mousecode_window::SaveFunctionDialog*>(dialog)) {
                shown = {save->nameEdit()->text(), save->fileEdit()->text()};
                save->accept();
            }
        };
        clickTool(editor(), add);
        EXPECT_EQ(shown, c.dialog);
        EXPECT_EQ(answers.boxes.size(), c.refusal.isEmpty() ? 0 : 1);
        if (!c.refusal.isEmpty()) {
            EXPECT_TRUE(answers.boxes.value(0).endsWith(c.refusal)) << answers.boxes.value(0).toStdString();
        }
        if (!c.file.isEmpty()) {
            QFile written(functions_ + "/" + c.file);
            ASSERT_TRUE(written.open(QIODevice::ReadOnly));
            EXPECT_EQ(QString::fromLatin1(written.readAll()).remove('\r'), c.source + '\n');
            EXPECT_TRUE(rows(*mouseCode.palette()).contains("Function Triple"));
        }
        QFile same(functions_ + "/Notify.pas");
        ASSERT_TRUE(same.open(QIODevice::ReadOnly));
        EXPECT_EQ(same.readAll(), notify);
    }
    EXPECT_EQ(QDir(functions_).entryList(QDir::Files),
        QStringList({"FuncProp.txt", "Notify.pas", "Triple.pas", "Twice.pas"}));
}

}  // namespace
