// Recording, listening mode, the import of log files and of the clipboard,
// and the printout window's command line.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "studio/recording/log_import.h"
#include "studio/recording/record_edits.h"
#include "studio/recording/recorder.h"
#include "studio/runner/sequence_runner.h"
#include "studio/window/canvas_view.h"
#include "studio/window/main_window.h"
#include "studio/window/studio_actions.h"

namespace mirabo::studio {

namespace {

// Status text that toggleImportItem puts in status panel 0 while the log file import item is on;
// the clipboard text below works the same way for its own item.
const QString logFileStatus = QStringLiteral("Ins.From LogFile Mode...");
const QString clipboardStatus = QStringLiteral("Ins.From Clipb.Mode...");
// Every import, whether from a file or from the clipboard, is stored under this one step name by
// addRecordedCommands.
const QString importStep = QStringLiteral("Import commands");

// The printout window shows lines, not carriage returns.
QString shownText(QString text)
{
    // Converts each CRLF pair to a plain newline, then drops one trailing newline so the editor
    // shows no empty last line. For example, "A\r\nB\r\n" becomes "A\nB", but "A\n\n" only becomes
    // "A\n".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

}  // namespace

QWidget* MainWindow::buildPrintoutPage()
{
    // The page is the parent of both widgets, so it owns them. It holds the read-only printout
    // above a one-line command entry. connectRecording connects to commandLine_ and writes into
    // printout_, so this page has to be built before that runs.
    auto* page = new QWidget(this);
    printout_ = new QPlainTextEdit(page);
    printout_->setObjectName(QStringLiteral("printoutWindow"));
    printout_->setReadOnly(true);
    // Both the printout and the command line use the system's fixed-width font.
    printout_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    commandLine_ = new QLineEdit(page);
    commandLine_->setObjectName(QStringLiteral("printoutCommandLine"));
    commandLine_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    commandLine_->setPlaceholderText(QStringLiteral("MML command, Enter sends it"));
    auto* layout = new QVBoxLayout(page);
    // The page has no margins. The printout gets stretch factor 1, so it takes all the spare
    // height while the command line keeps its natural height.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(printout_, 1);
    layout->addWidget(commandLine_);
    return page;
}

void MainWindow::connectRecording()
{
    StudioActions& a = *actions_;
    // The recorder is parented to the window, so Qt deletes it with the window. It works on the
    // same document and editor settings as the canvas and talks through the session's channel
    // facade.
    recorder_ = new Recorder(document_, editorSettings_, this);
    recorder_->setChannel(session_->facade());
    // The menu item and the toolbar button share one slot, and showRecording keeps the check marks
    // of both in step.
    connect(a.record, &QAction::triggered, this, &MainWindow::record);
    connect(a.recordButton, &QAction::triggered, this, &MainWindow::record);
    connect(a.listeningMode, &QAction::triggered, this, &MainWindow::listeningMode);
    connect(a.fromLogFile, &QAction::triggered, this, &MainWindow::fromLogFile);
    connect(a.fromClipboard, &QAction::triggered, this, &MainWindow::fromClipboard);
    // What is recorded is seen where it was picked from.
    connect(recorder_, &Recorder::printoutShown, this, [this](const QString& text) {
        printout_->setPlainText(shownText(text));
        bringToFront(printout_);
    });
    // Recorder errors are shown in a modal error box, using the caption and text the recorder
    // supplies.
    connect(recorder_, &Recorder::errorMessage, this,
        [this](const QString& caption, const QString& text) { QMessageBox::critical(this, caption, text); });
    // Enter in the command line sends the typed command, through sendTypedCommand.
    connect(commandLine_, &QLineEdit::returnPressed, this, &MainWindow::sendTypedCommand);
}

void MainWindow::showRecording(bool recording)
{
    StudioActions& a = *actions_;
    // While recording, the Stop action's tooltip says that it ends the recording.
    a.stop->setToolTip(recording ? recording_text::stopRecordingHint : recording_text::stopHint);
    // Every tool action and every action listed below is disabled while recording and re-enabled
    // afterwards. Stop and Listening Mode are not in the list, so Stop stays usable to end the
    // recording.
    for (QAction* action : a.tools->actions())
        action->setEnabled(!recording);
    for (QAction* action : {a.newSequence, a.save, a.saveAs, a.select, a.copy, a.paste, a.insertCommand,
             a.insertAnalyze, a.insertSequenceObject, a.play, a.record, a.recordButton, a.pause,
             a.runFromStart, a.runFromSelected, a.fromLogFile, a.fromClipboard})
        action->setEnabled(!recording);
    a.sequencesMenu->setEnabled(!recording);
    // Qt flips the check mark of whichever of the two actions was triggered. Setting both here
    // makes them show the real state.
    a.record->setChecked(recording);
    a.recordButton->setChecked(recording);
    canvas_->update();
}

void MainWindow::record()
{
    // A second trigger while recording, or any trigger during a run, starts nothing. It only
    // resets both check marks to the real recording state, so a click during a run leaves Record
    // unchecked.
    if (recorder_->recording() || session_->runner.running()) {
        showRecording(recorder_->recording());
        return;
    }
    // The window is locked before the recorder starts. If record() fails, the lock is lifted again
    // and nothing else changes.
    showRecording(true);
    if (!recorder_->record()) {
        showRecording(false);
        return;
    }
    // A recording that has started switches listening mode off and unchecks the log file import
    // item.
    session_->state.ListenMode = false;
    actions_->fromLogFile->setChecked(false);
    setStatusPanel(2, recording_text::recording);
}

void MainWindow::stopRecording()
{
    // Returns at once when nothing is being recorded, so stop() can call this on every press.
    if (!recorder_->recording())
        return;
    recorder_->stop();
    showRecording(false);
    setStatusPanel(2, QString());
}

void MainWindow::listeningMode()
{
    // The printout is raised only when listen() reports success.
    if (recorder_->listen())
        bringToFront(printout_);
}

// Qt has already toggled the chosen item. First pick: it is now checked, so the status text is
// shown, the insert actions are disabled and the other import item is unchecked. Second pick: it
// is now unchecked, so the status is cleared and the inserts are enabled again. In both cases the
// item ends up checked.
void MainWindow::toggleImportItem(QAction* item, QAction* other, const QString& status)
{
    // Qt has already flipped the check mark of the item chosen.
    const bool wasChecked = !item->isChecked();
    StudioActions& a = *actions_;
    if (wasChecked) {
        setStatusPanel(0, QString());
        for (QAction* insert : {a.insertCommand, a.insertAnalyze, a.insertSequenceObject})
            insert->setEnabled(true);
    } else {
        setStatusPanel(0, status);
        for (QAction* insert : {a.insertCommand, a.insertAnalyze, a.insertSequenceObject})
            insert->setEnabled(false);
        other->setChecked(false);
    }
    item->setChecked(true);
    // Every pick of an import item also unchecks Insert New Objects.
    a.insertNewObjects->setChecked(false);
}

void MainWindow::fromLogFile()
{
    // The import mode is switched before the dialog opens, so cancelling the dialog leaves the
    // mode changed.
    toggleImportItem(actions_->fromLogFile, actions_->fromClipboard, logFileStatus);
    QFileDialog dialog(this, QStringLiteral("OPEN CMD/LOG FILE"), settings_.sequencePath,
        QStringLiteral("Log file (*.LOG);;Cmd file(*.CMD)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Qt's own file dialog is used instead of the platform's native one.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // A cancelled dialog, or one with no file chosen, leaves the document unchanged.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    importLogFile(dialog.selectedFiles().constFirst());
}

void MainWindow::importLogFile(const QString& path)
{
    // commandsOfFile turns the file into commands and problem texts, and importCommands stores
    // them.
    importCommands(commandsOfFile(path));
}

void MainWindow::fromClipboard()
{
    toggleImportItem(actions_->fromClipboard, actions_->fromLogFile, clipboardStatus);
    // The clipboard text is first placed in the printout and then read back from it. The lines
    // parsed are therefore exactly the lines shown, split at each newline.
    printout_->clear();
    printout_->setPlainText(QApplication::clipboard()->text());
    importCommands(
        commandsOfLines(printout_->toPlainText().split(QLatin1Char('\n')), QStringLiteral("Clipboard")));
    canvas_->update();
}

void MainWindow::importCommands(const ImportedCommands& imported)
{
    // The commands are added even when problems were found. All problems are then shown together
    // in one error box, one per line.
    addRecordedCommands(document_, imported.commands, editorSettings_.maxObjectsInRow, importStep);
    if (!imported.problems.isEmpty())
        QMessageBox::critical(this, QStringLiteral("Error"), imported.problems.join(QLatin1Char('\n')));
}

void MainWindow::sendTypedCommand()
{
    // The command is trimmed. If it is empty, or there is no facade, the call does nothing and the
    // typed text stays in the line.
    const QString command = commandLine_->text().trimmed();
    ChannelFacade* facade = session_->facade();
    if (command.isEmpty() || !facade)
        return;
    // Without a connection an error box is shown, and the typed text is kept so it can be sent
    // later.
    if (!facade->connected()) {
        QMessageBox::critical(this, QStringLiteral("Error"), recording_text::noConnection);
        return;
    }
    // The line is cleared and the recorder is told about the command before sending. If sending
    // throws a LinkError, the command has still been recorded, and the error text goes to status
    // panel 0.
    commandLine_->clear();
    recorder_->commandTyped(command);
    try {
        // The typed text is wrapped as "[Send(" + command + ")]". For example, "ABC" is sent as
        // "[Send(ABC)]".
        facade->sendCommand(QStringLiteral("[Send(") + command + QStringLiteral(")]"));
    } catch (const LinkError& e) {
        setStatusPanel(0, QString::fromUtf8(e.what()));
    }
}

}  // namespace mirabo::studio
