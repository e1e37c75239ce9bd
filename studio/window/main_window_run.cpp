// Running from the window: the run buttons, the channel menu, closing the
// channel, the navigation tree and the object listing.
#include <QAction>
#include <QEventLoop>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

#include "studio/runner/listing_pick.h"
#include "studio/runner/sequence_runner.h"
#include "studio/settings/favourites.h"
#include "studio/window/canvas_view.h"
#include "studio/window/main_window.h"
#include "studio/window/studio_actions.h"

namespace mirabo::studio {

namespace {

// Text shown in status panel 2 while closeChannel shuts the channel down.
const QString closingText = QStringLiteral("Mirabo Studio closing up....");
const QString pausedHint = QStringLiteral("Click to continue sequence execution");
// showPauseState picks one of these two tooltips for the Pause action, depending on whether a run
// is paused.
const QString pauseHint = QStringLiteral("Pause the sequence before next object which is executed");

}  // namespace

void MainWindow::highlightObject(int position)
{
    // highlighted_ is the object of the current run step, and rememberScriptError reads it later.
    // The listing is searched only when listingLines_ has more than four entries.
    highlighted_ = position;
    if (listingLines_.size() > 4) {
        const QString number = QString::number(position);
        // Linear search for the first listing line whose object number text equals the position.
        // For example, position 3 matches the line whose number is "3".
        for (int i = 0; i < listingLines_.size(); ++i) {
            if (listingObjectNumber(listingLines_, i) == number) {
                // The listing's signals are blocked while its cursor moves, so this move made by
                // the code is not taken as a pick by the user.
                const QSignalBlocker quiet(listing_);
                QTextCursor cursor(listing_->document()->findBlockByNumber(i));
                listing_->setTextCursor(cursor);
                break;
            }
        }
    }
    canvas_->setHighlight(position);
    const ObjectList& objects = shownObjects();
    // Only a position inside shownObjects() scrolls the canvas, so -1 clears the highlight without
    // scrolling.
    if (position >= 0 && position < objects.count()) {
        const QPoint at = canvas_->toWidget(
            QPoint(objects.at(position).TOPLEFTX_.toInt(), objects.at(position).TOPLEFTY_.toInt()));
        // Scrolls the canvas area so the object's top-left corner, converted to widget
        // coordinates, is visible with an 80-pixel margin around it.
        canvasArea_->ensureVisible(at.x(), at.y(), 80, 80);
    }
    // Emitted for every position, including ones out of range.
    emit objectHighlighted(position);
}

void MainWindow::blinkObject(int position, bool white)
{
    canvas_->setBlink(position, white);
}

void MainWindow::markNoConnection(int position)
{
    canvas_->setNoConnection(position);
}

// Locks the editing and run-start actions during a run. Pause, Stop and Play are not in the list,
// so they stay usable while the run goes on.
void MainWindow::setRunActive(bool active)
{
    StudioActions& a = *actions_;
    for (QAction* action : a.tools->actions())
        action->setEnabled(!active);
    for (QAction* action : {a.newSequence, a.save, a.saveAs, a.copy, a.paste, a.select, a.undo, a.redo,
             a.record, a.recordButton, a.insertCommand, a.insertAnalyze, a.insertSequenceObject,
             a.runFromStart, a.runFromSelected, a.navigate})
        action->setEnabled(!active);
    sequenceList_->setEnabled(!active);
    listing_->setEnabled(!active);
    canvas_->setRunActive(active);
    editor_.setRunActive(active);
    // On start, old run marks are cleared, the listing is rebuilt and the printout is raised. On
    // end, the pause and HTTP controls are brought up to date and runFinished is emitted.
    if (active) {
        canvas_->clearRunMarks();
        refreshListing();
        bringToFront(printout_);
    } else {
        showPauseState();
        showHttpState();
        emit runFinished();
    }
}

void MainWindow::runFromStart()
{
    // The call does nothing during a run. Otherwise the old highlight is dropped, and the runner
    // call is wrapped in lendToSession and takeFromSession, as every runner and navigation call in
    // this file is.
    if (session_->runner.running())
        return;
    highlighted_ = -1;
    lendToSession();
    session_->runner.runFromStart();
    takeFromSession();
}

void MainWindow::runFromSelected()
{
    if (session_->runner.running())
        return;
    // selected_ below zero means no object is selected, so an error box is shown instead of
    // starting a run.
    if (selected_ < 0) {
        QMessageBox::critical(this, QStringLiteral("Error"), QStringLiteral("No object selected"));
        return;
    }
    highlighted_ = -1;
    lendToSession();
    session_->runner.runFromSelected(selected_);
    takeFromSession();
}

void MainWindow::play()
{
    // Play during a run does not start a new run. Calling runFromStart is refused by the runner
    // but releases a pause, and the Pause button is then brought up to date.
    if (session_->runner.running()) {
        // A second run is refused; the refusal also releases a pause.
        session_->runner.runFromStart();
        showPauseState();
        return;
    }
    runFromStart();
}

void MainWindow::stop()
{
    // Stop ends a recording first, then the run, and finally updates the pause controls.
    stopRecording();
    session_->runner.stop();
    showPauseState();
}

void MainWindow::pause()
{
    // Pressing Pause with no run going only clears the check mark that Qt has just set.
    if (!session_->runner.running()) {
        actions_->pause->setChecked(false);
        return;
    }
    session_->runner.pause();
    showPauseState();
}

void MainWindow::showPauseState()
{
    // Paused counts only while a run is going. During a pause, Play and the Record button are
    // disabled; Play is also disabled while the HTTP server is on.
    const bool paused = session_->runner.running() && session_->state.PausedFlag;
    actions_->pause->setChecked(paused);
    actions_->pause->setToolTip(paused ? pausedHint : pauseHint);
    actions_->play->setEnabled(!paused && !httpServerOn());
    actions_->recordButton->setEnabled(!paused);
}

// The call does nothing without a channel menu. If choose throws a LinkError, the facade's status
// text and an error box are shown. Either way, each channel action's check mark is then read back
// from the menu, so a failed choice shows no false mark.
void MainWindow::chooseChannel(int number)
{
    if (!channelMenu_)
        return;
    try {
        channelMenu_->choose(number, options_.channelSettle);
    } catch (const LinkError& e) {
        setStatusPanel(0, session_->facade()->statusPanel());
        QMessageBox::critical(this, QStringLiteral("Error"), QString::fromUtf8(e.what()));
    }
    for (QAction* channel : actions_->channels)
        channel->setChecked(channelMenu_->isChecked(channel->data().toInt()));
    statusPanel(0);
}

void MainWindow::closeChannel()
{
    // The call does nothing unless a facade exists and is connected.
    ChannelFacade* facade = session_->facade();
    if (!facade || !facade->connected())
        return;
    // The whole window is disabled during the close and re-enabled afterwards, whether the close
    // worked or threw a LinkError.
    setStatusPanel(2, closingText);
    setEnabled(false);
    try {
        facade->sendCommand(QStringLiteral("[Send(EXIT;)]]"));
        // A moment for the command to leave before the channel goes.
        QEventLoop wait;
        // A local event loop waits 100 ms before the channel is closed. Events are still processed
        // during the wait, but input is blocked because the window is disabled.
        QTimer::singleShot(100, &wait, &QEventLoop::quit);
        wait.exec();
        facade->closeChannel();
    } catch (const LinkError& e) {
        setStatusPanel(0, QString::fromUtf8(e.what()));
    }
    setEnabled(true);
}

void MainWindow::navigate()
{
    // The earlier visibility is kept so the sequence list is raised only when the tree was visible
    // before and is now hidden. navigate is told true when the document has no unsaved changes.
    const bool wasVisible = navigation_.visible();
    lendToSession();
    navigation_.navigate(!isModified());
    navigationTree_->clear();
    navigationTree_->addItems(navigation_.lines);
    if (navigation_.visible()) {
        bringToFront(navigationTree_);
        // When the tree has lines, its first row is made current.
        if (navigationTree_->count() > 0)
            navigationTree_->setCurrentRow(0);
    } else if (wasVisible) {
        bringToFront(sequenceList_);
    }
    takeFromSession();
}

void MainWindow::openFromTree()
{
    QListWidgetItem* item = navigationTree_->currentItem();
    if (!item)
        return;
    // The sequence name is taken from the line text and cut to 240 characters. The row is stored
    // in NavigationItem only after openSequence returns.
    const QString name = Navigation::sequenceOfLine(item->text()).left(240);
    openSequence(name, QStringLiteral("Navigating!"));
    session_->state.NavigationItem = navigationTree_->currentRow();
}

void MainWindow::continueAt()
{
    // Row -1 means no tree line is current, and then nothing happens.
    const int line = navigationTree_->currentRow();
    if (line < 0)
        return;
    lendToSession();
    navigation_.continueAt(line, !isModified());
    takeFromSession();
}

void MainWindow::listingClicked()
{
    // The line the cursor is on gives an object number. An empty number means the line belongs to
    // no object, so the call does nothing.
    const int line = listing_->textCursor().blockNumber();
    const QString number = listingObjectNumber(listingLines_, line);
    if (number.isEmpty())
        return;
    setStatusPanel(0, number);
    const ObjectList& objects = document_.objects();
    // Selects the first object whose FOBJECT_NUMBER_ text equals the listing's number exactly.
    for (int i = 0; i < objects.count(); ++i) {
        if (objects.at(i).FOBJECT_NUMBER_ == number) {
            selectObject(i);
            return;
        }
    }
}

}  // namespace mirabo::studio
