// The main window's side of the script editor: opening it from the canvas,
// storing what it hands back as undo steps of the sequence, Record to
// Object's timer ticks, the last run's script error, and the MouseCode
// palette that works on the editor's text.

#include <QPlainTextEdit>

#include "studio/debugger/script_breakpoints.h"
#include "studio/debugger_window/debugger_window.h"
#include "studio/mousecode_window/mousecode_window.h"
#include "studio/window/main_window.h"
#include "studio/window/sequence_path_dialog.h"
#include "studio/window/studio_actions.h"
#include "studio/workbench/command_generators.h"
#include "studio/workbench/script_store_command.h"
#include "studio/workbench_window/script_editor_window.h"

namespace mirabo::studio {

void MainWindow::connectScriptEditor()
{
    scriptEditor_ = new ScriptEditorWindow(session_->engine, this);
    connect(&editor_, &CanvasEditor::scriptEditRequested, this, &MainWindow::openScriptEditor);
    connect(scriptEditor_, &ScriptEditorWindow::storeRequested, this,
        [this](int position, const QStringList& script) {
            storeScript(document_, position, script, scriptEditorOpening_);
        });
    connect(
        scriptEditor_, &ScriptEditorWindow::accepted, this, [this](int position, const QStringList& script) {
            if (!storeScript(document_, position, script, scriptEditorOpening_))
                document_.markModified();
            closeScriptEditor();
        });
    connect(scriptEditor_, &ScriptEditorWindow::cancelled, this, &MainWindow::closeScriptEditor);
    connect(scriptEditor_, &ScriptEditorWindow::printoutClearRequested, printout_, &QPlainTextEdit::clear);
    connect(scriptEditor_, &ScriptEditorWindow::createdByChanged, this, [this](const QString& name) {
        settings_.defUser = name;
        writeStudioSettings(settings_);
    });
    connect(scriptEditor_, &ScriptEditorWindow::recordTick, this, &MainWindow::recordToObject);
    connect(scriptEditor_, &ScriptEditorWindow::helpRequested, this, &MainWindow::openManual);
    connectScriptEditorToDebugger();

    mouseCode_ = new mousecode_window::MouseCodeWindow(*scriptEditor_);
    // Import and creation of a function directory choose it with the
    // window's own directory dialog.
    mouseCode_->setDirectoryChooser([this](const QString& title, const QString& start) {
        SequencePathDialog dialog(mouseCode_);
        dialog.setWindowTitle(title);
        dialog.setScanVisible(false);
        dialog.setPath(start);
        return dialog.exec() == QDialog::Accepted ? dialog.path() : QString();
    });
}

// The editor shows and sets the breakpoints the debugger stops runs at, and
// the line a run is paused at in the script it shows; its Debug command
// opens the debugger on its text.
void MainWindow::connectScriptEditorToDebugger()
{
    connect(scriptEditor_, &ScriptEditorWindow::objectLoaded, this, [this](int position) {
        scriptEditorKey_ = ScriptBreakpoints::key(document_.name(), position);
        scriptEditor_->setBreakpointLines(breakpoints_.lines(scriptEditorKey_));
    });
    connect(scriptEditor_, &ScriptEditorWindow::breakpointsChanged, this,
        [this] { breakpoints_.setLines(scriptEditorKey_, scriptEditor_->breakpointLines()); });
    connect(&breakpoints_, &ScriptBreakpoints::changed, scriptEditor_, [this](const QString& key) {
        if (key == scriptEditorKey_)
            scriptEditor_->setBreakpointLines(breakpoints_.lines(key));
    });
    connect(debuggerWindow_, &DebuggerWindow::pausedLineChanged, scriptEditor_, [this](int line) {
        if (debuggerWindow_->key() == scriptEditorKey_)
            scriptEditor_->markPausedLine(line);
    });
    connect(scriptEditor_, &ScriptEditorWindow::debugRequested, debuggerWindow_,
        [this](const QString& source) { debuggerWindow_->openOn(source, scriptEditorKey_); });
}

void MainWindow::openScriptEditor(int position)
{
    if (position < 0 || position >= document_.objects().count())
        return;
    ++scriptEditorOpening_;
    scriptEditor_->setCreatedBy(settings_.defUser);
    scriptEditor_->move(pos());
    scriptEditor_->open(document_.objects(), position);
    const ScriptErrorPlace& error = scriptError_;
    if (error.position == position && error.script == document_.objects().at(position).SCRIPT_EXEC_)
        scriptEditor_->showScriptError(error.message, error.line, error.column);
    hide();
}

void MainWindow::closeScriptEditor()
{
    editor_.setTool(EditTool::Idle);
    show();
    activateWindow();
}

void MainWindow::rememberScriptError(const QString& message, int line, int column)
{
    const ObjectList& objects = shownObjects();
    if (highlighted_ < 0 || highlighted_ >= objects.count())
        return;
    scriptError_ = {highlighted_, objects.at(highlighted_).SCRIPT_EXEC_, message, line, column};
}

void MainWindow::recordToObject()
{
    QStringList& printout = session_->channel().printout();
    const QString text
        = printout.isEmpty() ? QString() : printout.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    if (!recordablePrintout(text))
        return;
    showPrintout(text);
    printout.clear();
    const QString command = recordedCommand(text, actions_->fromLogFile->isChecked());
    if (!command.isEmpty())
        scriptEditor_->insertCommandBlock(command);
}

}  // namespace mirabo::studio
