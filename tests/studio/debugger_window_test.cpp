// The debugger window over a run from the main window against mml-sim: a
// breakpoint set with a click in the window's margin stops the demo's script
// at that line, the watch shows the variable, Step Over advances one line,
// Continue lets the run end as usual and Reset abandons the script as
// Program Reset does.
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include "studio/debugger_window/debugger_window.h"
#include "studio/window/canvas_view.h"
#include "studio/window/main_window.h"
#include "studio/window/studio_actions.h"
#include "studio/workbench_window/script_editor_window.h"
#include "tests/studio/window_helpers.h"
#include "tests/support/channel_file.h"
#include "tests/support/process.h"
#include "tests/support/qt_checks.h"
#include "tests/support/temp_dir.h"

using namespace mirabo::studio;
using namespace mirabo::studio::test;

namespace {

constexpr int runTimeoutMs = 60000;

// Lines of the demo's script that files the subscriber's category.
constexpr int categoryAssigned = 2;  // C := getpar(3);
constexpr int categoryFiled = 3;     // writetolist(1, 'category ' + C);

class DebuggedWindowRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string channel
            = mirabo::test::writeLoopbackChannelFile(dir_.file("demo.chn"), sim_.port());
        StudioOptions options;
        options.sequenceDirectory = MIRABO_SOURCE_DIR "/examples/demo";
        options.channelFile = QString::fromStdString(channel);
        options.sequence = "MAIN.SEQ";
        options.channelSettle = std::chrono::milliseconds(0);
        window_ = std::make_unique<MainWindow>(options);
        window_->show();
        ASSERT_TRUE(activate(*window_));
        window_->actions().channels[0]->trigger();
        ASSERT_TRUE(QTest::qWaitFor([this] { return window_->session().facade()->connected(); }, 20000));
        const ObjectList& objects = window_->document().objects();
        for (int i = 0; i < objects.count(); ++i)
            if (objects.at(i).SCRIPT_EXEC_.join('\n').contains("category of 2001"))
                position_ = i;
        ASSERT_GE(position_, 0);
        script_ = objects.at(position_).SCRIPT_EXEC_.join('\n');
        key_ = ScriptBreakpoints::key("MAIN.SEQ", position_);
    }

    // Shows the object's script in the debugger window and clicks its
    // breakpoint margin at the line.
    void clickBreakpoint(int line)
    {
        DebuggerWindow& debugger = *window_->debuggerWindow();
        debugger.showScript(script_, key_);
        debugger.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&debugger));
        QsciScintilla* view = debugger.view();
        const long position = view->positionFromLineIndex(line - 1, 0);
        const int y
            = static_cast<int>(view->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, position))
            + view->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, line - 1) / 2;
        const int x = view->marginWidth(0) + view->marginWidth(1) / 2;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(x, y));
    }

    // Clicks the debugger window's toolbar button of the action.
    void clickTool(QAction* action)
    {
        for (QToolBar* bar : window_->debuggerWindow()->findChildren<QToolBar*>())
            if (QWidget* button = bar->widgetForAction(action)) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no button for " << action->text().toStdString();
    }

    QString watchValue(int row) const
    {
        QTreeWidgetItem* item = window_->debuggerWindow()->watchList()->topLevelItem(row);
        return item ? item->text(1) : QString();
    }

    mirabo::test::TempDir dir_;
    mirabo::test::Simulator sim_{{"--table", MIRABO_SOURCE_DIR "/examples/demo.tbl"}};
    std::unique_ptr<MainWindow> window_;
    int position_ = -1;
    QString script_;
    QString key_;
};

// What the window showed at one stop.
struct Seen {
    int line = 0;
    bool visible = false;
    QString key;
    QString text;
    QString watch;
    QString stack;
};

TEST_F(DebuggedWindowRun, ABreakpointStopsTheRunWhereStepOverAndContinueTakeIt)
{
    MainWindow& window = *window_;
    DebuggerWindow& debugger = *window.debuggerWindow();
    DialogAnswerer answers;
    QSignalSpy finished(&window, &MainWindow::runFinished);

    clickBreakpoint(categoryAssigned);
    EXPECT_EQ(window.breakpoints().lines(key_), QList<int>{categoryAssigned});
    EXPECT_EQ(debugger.markedBreakpoints(), QList<int>{categoryAssigned});
    QTest::keyClicks(debugger.watchName(), "C");
    QTest::keyClick(debugger.watchName(), Qt::Key_Return);
    debugger.hide();

    // The operator's part, at every stop while the run waits in it: Step
    // Over at the first, Continue at the second.
    QList<Seen> seen;
    bool running = false;
    QObject::connect(&debugger, &DebuggerWindow::pausedLineChanged, [&](int line) {
        if (line == 0)
            return;
        QTimer::singleShot(0, &debugger, [&, line] {
            QListWidgetItem* top = debugger.callStack()->item(0);
            seen << Seen{line, debugger.isVisible(), debugger.key(), debugger.view()->text(), watchValue(0),
                top ? top->text() : QString()};
            running = window.session().runner.running();
            // The look of a stop, for the design notes.
            if (seen.size() == 1 && !qEnvironmentVariable("MIRABO_SCREENSHOT_DIR").isEmpty())
                debugger.grab().save(qEnvironmentVariable("MIRABO_SCREENSHOT_DIR") + "/debugger.png");
            if (seen.size() > 1) {
                clickTool(debugger.actions().continueRun);
            } else if (activate(debugger)) {
                QTest::keyClick(&debugger, Qt::Key_F8);
            }
        });
    });

    ASSERT_TRUE(activate(window));
    QTest::keyClick(&window, Qt::Key_F9);
    ASSERT_TRUE(finished.wait(runTimeoutMs));

    ASSERT_EQ(seen.size(), 2);
    // The window opened by itself on the object's script at that line.
    EXPECT_EQ(seen[0].line, categoryAssigned);
    EXPECT_TRUE(seen[0].visible);
    EXPECT_EQ(seen[0].key, key_);
    EXPECT_EQ(seen[0].text, script_);
    EXPECT_EQ(seen[0].stack, QString("main program (line %1)").arg(categoryAssigned));
    EXPECT_NE(seen[0].watch, "ORDINARY");
    EXPECT_TRUE(running);
    // Step Over went one line on, where the watch has the printout's value.
    EXPECT_EQ(seen[1].line, categoryFiled);
    EXPECT_EQ(seen[1].watch, "ORDINARY");
    EXPECT_EQ(seen[1].stack, QString("main program (line %1)").arg(categoryFiled));
    // Continue: the script and the run went on to their ends.
    EXPECT_EQ(debugger.pausedLine(), 0);
    EXPECT_EQ(answers.boxes.filter("category of 2001: ORDINARY").size(), 1)
        << answers.boxes.join('\n').toStdString();
    EXPECT_TRUE(answers.boxes.filter("Error").isEmpty()) << answers.boxes.join('\n').toStdString();
    EXPECT_EQ(window.statusPanel(2), "Session Finished...");
    EXPECT_TRUE(window.session().state.OkFlag);
}

// The script editor and the debugger share the breakpoints: one set with F5
// in the editor stops the run from the main window, and the editor shows it
// again when it opens on that object.
TEST_F(DebuggedWindowRun, ABreakpointSetInTheScriptEditorStopsTheRun)
{
    MainWindow& window = *window_;
    ScriptEditorWindow& editor = *window.scriptEditor();
    auto openEditor = [&] {
        window.actions().editScriptTool->trigger();
        const SequenceObject& o = window.document().objects().at(position_);
        const QPoint centre((o.TOPLEFTX_.toInt() + o.BOTTOMRIGHTX_.toInt()) / 2,
            (o.TOPLEFTY_.toInt() + o.BOTTOMRIGHTY_.toInt()) / 2);
        QTest::mouseClick(window.canvas(), Qt::LeftButton, {}, window.canvas()->toWidget(centre));
        return QTest::qWaitForWindowExposed(&editor) && activate(editor);
    };
    ASSERT_TRUE(openEditor());
    editor.textArea()->setFocus();
    editor.textArea()->setCursorPosition(categoryAssigned - 1, 0);
    QTest::keyClick(editor.textArea(), Qt::Key_F5);
    EXPECT_EQ(window.breakpoints().lines(key_), QList<int>{categoryAssigned});
    editor.close();
    QTRY_VERIFY(window.isVisible());

    QList<int> stops;
    DebuggerWindow& debugger = *window.debuggerWindow();
    QObject::connect(&debugger, &DebuggerWindow::pausedLineChanged, [&](int line) {
        if (line == 0)
            return;
        stops << line;
        QTimer::singleShot(0, &debugger, [&] { clickTool(debugger.actions().continueRun); });
    });
    DialogAnswerer answers;
    QSignalSpy finished(&window, &MainWindow::runFinished);
    ASSERT_TRUE(activate(window));
    QTest::keyClick(&window, Qt::Key_F9);
    ASSERT_TRUE(finished.wait(runTimeoutMs));
    EXPECT_EQ(stops, QList<int>{categoryAssigned});
    EXPECT_TRUE(window.session().state.OkFlag);

    EXPECT_EQ(window.breakpoints().lines(key_), QList<int>{categoryAssigned});
    ASSERT_TRUE(openEditor());
    EXPECT_EQ(editor.position(), position_);
    EXPECT_EQ(editor.breakpointLines(), QList<int>{categoryAssigned});
    editor.close();
}

TEST_F(DebuggedWindowRun, F5TogglesTheBreakpointAtTheCaret)
{
    DebuggerWindow& debugger = *window_->debuggerWindow();
    debugger.showScript(script_, key_);
    debugger.show();
    ASSERT_TRUE(activate(debugger));
    debugger.view()->setFocus();
    debugger.view()->setCursorPosition(categoryFiled - 1, 0);
    QTest::keyClick(debugger.view(), Qt::Key_F5);
    EXPECT_EQ(window_->breakpoints().lines(key_), QList<int>{categoryFiled});
    EXPECT_EQ(debugger.markedBreakpoints(), QList<int>{categoryFiled});
    QTest::keyClick(debugger.view(), Qt::Key_F5);
    EXPECT_TRUE(window_->breakpoints().lines(key_).isEmpty());
    EXPECT_TRUE(debugger.markedBreakpoints().isEmpty());

    // Ctrl+F5 with no name typed watches the word at the caret.
    debugger.view()->setCursorPosition(categoryFiled - 1, 5);
    QTest::keyClick(debugger.view(), Qt::Key_F5, Qt::ControlModifier);
    ASSERT_EQ(debugger.watchList()->topLevelItemCount(), 1);
    EXPECT_EQ(debugger.watchList()->topLevelItem(0)->text(0), "writetolist");
    EXPECT_EQ(window_->debugger().watches(), QStringList{"writetolist"});
}

TEST_F(DebuggedWindowRun, ResetAbandonsTheScriptAsProgramResetDoes)
{
    MainWindow& window = *window_;
    DebuggerWindow& debugger = *window.debuggerWindow();
    DialogAnswerer answers;
    QSignalSpy finished(&window, &MainWindow::runFinished);
    clickBreakpoint(categoryFiled);
    debugger.hide();

    QList<int> stops;
    QObject::connect(&debugger, &DebuggerWindow::pausedLineChanged, [&](int line) {
        if (line == 0)
            return;
        stops << line;
        QTimer::singleShot(0, &debugger, [&] { clickTool(debugger.actions().reset); });
    });
    ASSERT_TRUE(activate(window));
    QTest::keyClick(&window, Qt::Key_F9);
    ASSERT_TRUE(finished.wait(runTimeoutMs));
    EXPECT_EQ(stops, QList<int>{categoryFiled});
    // The rest of the script never ran; the walk went on to its end.
    EXPECT_TRUE(answers.boxes.filter("category of 2001").isEmpty()) << answers.boxes.join('\n').toStdString();
    EXPECT_EQ(window.statusPanel(2), "Session Finished...");
    EXPECT_FALSE(window.session().runner.running());
}

}  // namespace
