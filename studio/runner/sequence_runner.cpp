/*
 * Drives a sequence run. The walk visits objects from a start position and sends each command
 * object's lines to the exchange, waiting for the answer. Analysis objects are evaluated against
 * the last printout shown, and the walk follows the connection slot that the OkFlag selects. A
 * call loads another sequence into the shared ObjectList and pushes a return point onto CallStack,
 * with the calling object's position kept in callers_; a return pops both. stop and pause set
 * flags in the shared RunState that the waits check, and guardedWalk ends every run through
 * finishRun.
 */
#include "studio/runner/sequence_runner.h"

#include "scriptengine/include/mirabo_script.h"
#include "studio/runner/event_wait.h"
#include "studio/runner/object_scripts.h"
#include "studio/runner/printout_analysis.h"
#include "studio/sequence/sequence_commands.h"
#include "studio/sequence/sequence_error.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

namespace mirabo::studio {

namespace {

const QString crlf = QStringLiteral("\r\n");

// A command object's text shorter than this, line ends included, is no
// command: "A;" with its CR LF is exactly this long.
constexpr int shortestCommand = 5;

std::optional<int> target(const ObjectList& objects, int position, int slot)
{
    const QString& field = objects.at(position).connTo(slot);
    if (field.isEmpty())
        return std::nullopt;
    const int to = toNumber(field, position, SequenceObject::connectionFieldName(slot));
    if (to < 0 || to >= objects.count())
        throw SequenceError(QStringLiteral("Object %1 is connected to object %2, which does not exist")
                                .arg(position)
                                .arg(to));
    return to;
}

bool hasWayOn(const SequenceObject& object)
{
    // Slot 1 leads out of an analysis only; it does not keep the walk going.
    for (int slot : {0, 2, 3, 4, 5})
        if (!object.connTo(slot).isEmpty())
            return true;
    return false;
}

}  // namespace

bool sequenceSimulation(const QStringList& startScript)
{
    // The joined script is uppercased first, so "simulateon;" is found too.
    return startScript.join(crlf).toUpper().contains(QStringLiteral("SIMULATEON;"));
}

QString commandOf(const QString& text)
{
    const int semicolon = text.indexOf(u';');
    // Keeps the text up to and including the first ';', uppercased: "dispsub;x" gives "DISPSUB;".
    // Text without ';' gives empty, which callers treat as no command.
    return semicolon < 0 ? QString() : text.left(semicolon + 1).toUpper();
}

QStringList simulationMarkerScript()
{
    return QStringList{QStringLiteral("begin"), QStringLiteral("SimulateOn;"), QStringLiteral("end;")};
}

QString substituteParameters(const QString& command, const GlobalParameters& parameters)
{
    static const QString tag = QStringLiteral("<param");
    QString out;
    int from = 0;
    // With parameter 3 holding "X", "<param03>" becomes "X". A tag that fails the check, such as
    // "<param3>", is copied as "<param" and the scan goes on right after it, so the rest passes
    // through unchanged.
    for (int at = command.indexOf(tag); at >= 0; at = command.indexOf(tag, from)) {
        out += QStringView(command).mid(from, at - from);
        const QStringView digits = QStringView(command).mid(at + tag.size(), 2);
        bool ok = false;
        const int n
            = digits.size() == 2 && digits[0].isDigit() && digits[1].isDigit() ? digits.toInt(&ok) : 0;
        if (ok && n >= 1 && n <= parameterCount && command.mid(at + tag.size() + 2, 1) == u">") {
            out += parameters.at(n);
            from = at + tag.size() + 3;
        } else {
            out += tag;
            from = at + tag.size();
        }
    }
    out += QStringView(command).mid(from);
    return out;
}

SequenceRunner::SequenceRunner(RunState& state, ObjectList& objects, SequenceHeader& header,
    const SequenceCache& cache, RunnerChannel& channel, HostUi& ui)
    : state_(state)
    , objects_(objects)
    , header_(header)
    , cache_(cache)
    , channel_(channel)
    , ui_(ui)
{
    promptDelay_.setSingleShot(true);
    promptDelay_.setInterval(1000);
    // The one-shot 1 s delay sets PromptDelayDone, which sendCommandAndWait waits for after each
    // answered command.
    QObject::connect(&promptDelay_, &QTimer::timeout, [this] { state_.PromptDelayDone = true; });
    // Runs from start-up; only listen mode gives it work.
    listenTimer_.setInterval(1000);
    QObject::connect(&listenTimer_, &QTimer::timeout, [this] {
        if (!state_.ListenMode || !channel_.connected())
            return;
        QCoreApplication::processEvents();
        showPrintout(channel_.printout());
    });
    listenTimer_.start();
    blinkTimer_.setInterval(500);
    // Blinking only happens while the current object is a start/stop object; any other object
    // leaves the colour as it is.
    QObject::connect(&blinkTimer_, &QTimer::timeout, [this] {
        const int at = state_.CurrentIndex;
        if (at < 0 || at >= objects_.count() || objects_.at(at).SHAPE_ != kind::startStop)
            return;
        blinkWhite_ = !blinkWhite_;
        ui_.blinkObject(at, blinkWhite_);
    });
}

void SequenceRunner::setListenTimer(bool on)
{
    if (on)
        listenTimer_.start();
    else
        listenTimer_.stop();
}

SequenceObject* SequenceRunner::currentObject()
{
    if (state_.CurrentIndex < 0 || state_.CurrentIndex >= objects_.count())
        return nullptr;
    return &objects_.at(state_.CurrentIndex);
}

void SequenceRunner::runFromStart()
{
    if (channel_.statusText() == statusPortClosed)
        channel_.closeChannel();
    if (objects_.isEmpty()) {
        ui_.showError(QStringLiteral("No Sequence loaded"));
        return;
    }
    // Refuses to start while the sequence is modified or another run is active.
    if (modified_ || active_) {
        // Play pressed during a run releases the pause wait.
        if (active_ && state_.PausedFlag)
            pause();
        ui_.showError(QStringLiteral("Sequence is not saved"));
        return;
    }
    state_.CallStack.clear();
    callers_.clear();
    ui_.setRunActive(true);
    active_ = true;
    state_.PausedFlag = false;
    state_.StopFlag = false;
    state_.OkFlag = true;
    // A shown tree turns its selection into the break point: BreakPointItem becomes one less than
    // the selected item, and the count restarts at 0. Each call and each return adds one to that
    // count.
    if (state_.NavigationItem >= 0) {
        state_.BreakPointItem = state_.NavigationItem - 1;
        state_.NavigationItem = 0;
    }
    ui_.setStatus(2, sessionRunning);
    guardedWalk(objects_.firstObject());
}

void SequenceRunner::requestRunFromStart()
{
    if (QThread::currentThread() == owner_.thread())
        runFromStart();
    else
        QMetaObject::invokeMethod(
            &owner_, [this] { runFromStart(); }, Qt::BlockingQueuedConnection);
}

void SequenceRunner::runFromSelected(int position)
{
    if (channel_.statusText() == statusPortClosed)
        channel_.closeChannel();
    if (modified_ || active_ || position < 0 || position >= objects_.count()) {
        ui_.showError(QStringLiteral("Sequence is not saved"));
        channel_.printout().clear();
        return;
    }
    active_ = true;
    callers_.clear();
    ui_.setRunActive(true);
    state_.OkFlag = true;
    state_.StopFlag = false;
    // Sets a break point at object 1 of navigation item 1. It only takes effect while
    // NavigationItem counts, which means while the tree is shown.
    state_.BreakPointPosition = QStringLiteral("1");
    state_.BreakPointItem = 1;
    ui_.setStatus(2, runningFromSelected);
    guardedWalk(position);
}

void SequenceRunner::guardedWalk(int position)
{
    // An error of a script, of a corrupt sequence or of the channel ends the
    // run; the run still ends as a finished one, so the next run can start.
    // The channel's errors go on to the caller's error display.
    try {
        walk(position);
    } catch (const script::Error& e) {
        // unwindCalls runs before finishRun, so the editor gets back the sequence the run started
        // in before the run is marked finished.
        unwindCalls();
        finishRun();
        ui_.scriptError(QString::fromStdString(e.message), e.line, e.column);
        return;
    } catch (const SequenceError& e) {
        unwindCalls();
        finishRun();
        ui_.showError(e.message());
        return;
    } catch (...) {
        unwindCalls();
        finishRun();
        throw;
    }
    finishRun();
}

void SequenceRunner::finishRun()
{
    // Stopping the delay keeps a pending timeout from setting PromptDelayDone after the run.
    promptDelay_.stop();
    ui_.setRunActive(false);
    active_ = false;
    state_.ListenMode = false;
    state_.StopFlag = true;
    state_.PausedFlag = false;
    if (scripts_)
        scripts_->setPaused(false);
    ui_.setStatus(2, sessionFinished);
    channel_.printout().clear();
}

void SequenceRunner::walk(int position)
{
    // Called sequences and the returns to their callers are steps of this
    // one loop, not nested calls: a sequence that loops through a call of
    // another one (or of itself) costs no stack of its own per round.
    int resumedAt = -1;
    for (;;) {
        state_.SequenceLoaded = true;
        // Recomputed each round, because calls and returns replace the loaded sequence and its
        // start object.
        state_.SequenceSimulation = !objects_.isEmpty() && sequenceSimulation(objects_.at(0).SCRIPT_EXEC_);
        // Objects are walked only with a connection and no pause, or in simulation; otherwise the
        // round goes straight to returning or ending.
        const bool mayWalk
            = position >= 0 && ((channel_.connected() && !state_.PausedFlag) || state_.SequenceSimulation);
        // true means a call loaded a new sequence. Its walk starts at the first object, or at -1
        // under a stop, which skips walking and falls through to unwinding the calls.
        if (mayWalk && walkObjects(position)) {
            position = state_.StopFlag ? -1 : objects_.firstObject();
            resumedAt = -1;
            continue;
        }
        if (state_.CallStack.isEmpty()) {
            // Only when the last step returned to the caller's last object and no caller is left
            // is the run marked stopped.
            if (resumedAt >= 0 && resumedAt == objects_.lastObject())
                state_.StopFlag = true;
            break;
        }
        const int back = returnFromCall();
        // A return point outside the caller, or a stop, unwinds the
        // remaining calls without walking them.
        if (back > 0 && back < objects_.count() && !state_.StopFlag) {
            if (state_.NavigationItem >= 0)
                ++state_.NavigationItem;
            position = back;
            resumedAt = back;
        } else {
            position = -1;
        }
    }
    endOfWalk();
}

bool SequenceRunner::walkObjects(int position)
{
    for (;;) {
        // Pauses when both the navigation count and the position match the break point, before the
        // object runs.
        if (state_.NavigationItem >= 0 && state_.NavigationItem == state_.BreakPointItem
            && QString::number(position) == state_.BreakPointPosition)
            state_.PausedFlag = true;
        waitUntil([this] { return !state_.PausedFlag; }, state_.StopFlag);
        if (!blinkTimer_.isActive())
            blinkTimer_.start();
        state_.CurrentIndex = position;
        ui_.currentObject(position);
        if (!state_.StopFlag) {
            const QString kindCode = objects_.at(position).SHAPE_;
            if (kindCode == kind::command) {
                commandObject(position);
            } else if (kindCode == kind::sequence) {
                if (callSequence(position))
                    return true;
            } else if (kindCode == kind::analyze) {
                analyzeObject(position);
                const SequenceObject& object = objects_.at(position);
                // A failed analysis with neither slot 1 nor slot 2 connected has no exit: it is
                // marked and the walk ends.
                if (!state_.OkFlag && object.CONNTO_1_.isEmpty() && object.CONNTO_2_.isEmpty()) {
                    ui_.markNoConnection(position);
                    return false;
                }
            }
        }
        const int current = state_.CurrentIndex;
        if (current < 0 || current >= objects_.count())
            return false;
        const std::optional<int> next = nextPosition(current);
        if (!hasWayOn(objects_.at(current)) || state_.StopFlag)
            return false;
        // No exit applies, e.g. the only way on is a slot-3 loop: staying
        // at this object would repeat it for ever, so the walk ends here.
        if (!next)
            return false;
        position = *next;
    }
}

std::optional<int> SequenceRunner::nextPosition(int position)
{
    const SequenceObject& object = objects_.at(position);
    const bool analysis = object.SHAPE_ == kind::analyze;
    std::optional<int> next;
    auto take = [&](int slot, bool applies) {
        if (!applies)
            return;
        if (std::optional<int> to = target(objects_, position, slot))
            next = to;
    };
    // A later take overwrites an earlier one. An OK object therefore prefers slot 5, then 4, then
    // 0: with slots 0 and 4 set it goes to slot 4's target. On not OK, an analysis prefers slot 1
    // over slot 2, and any other object prefers slot 0, then 5, then 4.
    if (state_.OkFlag) {
        take(0, true);
        take(4, true);
        take(5, true);
    } else {
        ui_.setStatus(0, QStringLiteral("OBJECT:%1%2").arg(position).arg(object.CONNTO_2_));
        take(2, analysis);
        take(1, analysis);
        take(4, !analysis);
        take(5, !analysis);
        take(0, !analysis);
    }
    return next;
}

int SequenceRunner::returnFromCall()
{
    // "MAIN.SEQ12" gives the name "MAIN.SEQ" and the return position 12. At most 3 digits are
    // read, and digits that do not parse give 0, which walk treats as outside.
    const QString entry = state_.CallStack.takeFirst();
    if (!callers_.isEmpty())
        callers_.removeFirst();
    const int suffix = entry.toUpper().indexOf(QStringLiteral(".SEQ"));
    if (suffix < 0)
        throw SequenceError(QStringLiteral("The return point %1 names no sequence").arg(entry));
    const QString name = entry.left(suffix + 4);
    const int back = entry.mid(suffix + 4, 3).toInt();
    readSequence(cache_, name, objects_, header_);
    state_.CurrentSequenceName = name;
    ui_.setCaption(name);
    return back;
}

void SequenceRunner::unwindCalls()
{
    if (state_.CallStack.isEmpty())
        return;
    // The oldest return point names the sequence the run started in.
    const QString entry = state_.CallStack.last();
    const int suffix = entry.toUpper().indexOf(QStringLiteral(".SEQ"));
    // The caller's object is used only while callers_ matches CallStack entry for entry.
    const int caller = callers_.size() == state_.CallStack.size() ? callers_.last() : -1;
    state_.CallStack.clear();
    callers_.clear();
    if (suffix < 0)
        return;
    const QString name = entry.left(suffix + 4);
    try {
        readSequence(cache_, name, objects_, header_);
    } catch (const SequenceError& e) {
        ui_.showError(e.message());
        return;
    }
    state_.CurrentSequenceName = name;
    ui_.setCaption(name);
    const int back = entry.mid(suffix + 4, 3).toInt();
    // The caller object itself is preferred over the return point, so the display rests on the
    // call.
    state_.CurrentIndex = caller >= 0 ? caller : back;
    if (state_.CurrentIndex >= 0 && state_.CurrentIndex < objects_.count())
        ui_.currentObject(state_.CurrentIndex);
}

void SequenceRunner::endOfWalk()
{
    if (!channel_.connected() && !state_.StopFlag && !simulating())
        ui_.showError(QStringLiteral("No Connection to Corvane"));
    if (simulating())
        state_.SetupSimulation = false;
    if (!state_.SequenceLoaded)
        ui_.showError(QStringLiteral("No Sequence loaded"));
}

bool SequenceRunner::callSequence(int position)
{
    if (state_.NavigationItem >= 0)
        ++state_.NavigationItem;
    // The return point is the target of the first connected slot from 0 to 4, or the last object
    // when no slot is connected.
    int back = objects_.lastObject();
    for (int slot = 0; slot <= 4; ++slot) {
        if (std::optional<int> to = target(objects_, position, slot)) {
            back = *to;
            break;
        }
    }
    if (state_.StopFlag)
        return false;
    const QString called = objects_.at(position).TABLE_NAME_OFF_OBJECT_;
    // A sequence that calls itself, directly or through others, without an
    // end would otherwise nest until memory runs out, with no event
    // processed on the way that could stop it.
    if (state_.CallStack.size() >= maxCallDepth)
        throw SequenceError(
            QStringLiteral("Sequences are nested more than %1 calls deep: %2 object %3 calls %4")
                .arg(maxCallDepth)
                .arg(state_.CurrentSequenceName)
                .arg(position)
                .arg(called));
    // The pushed entry has the form "MAIN.SEQ12", newest first, and is what returnFromCall parses.
    state_.CallStack.prepend(state_.CurrentSequenceName + QString::number(back));
    callers_.prepend(position);
    state_.CurrentSequenceName = called;
    readSequence(cache_, called, objects_, header_);
    ui_.setCaption(called);
    return true;
}

void SequenceRunner::commandObject(int position)
{
    // A script of more than 2 lines runs before the command lines are sent.
    if (objects_.at(position).SCRIPT_EXEC_.size() > 2 && scripts_)
        scripts_->executeScript(objects_.at(position));
    const QStringList lines = objects_.at(position).GIVEN_COMMAND_;
    // The text is measured as if every line ended in CR LF.
    if (lines.join(crlf).size() + crlf.size() < shortestCommand)
        return;
    for (const QString& line : lines) {
        // A line is substituted on its own, so every line of a command is
        // sent once, with its parameters filled in.
        const QString text = line.contains(QStringLiteral("<param"))
            ? substituteParameters(line, state_.data.parameters)
            : line;
        // Once OkFlag is false, for example after a line without ';', the remaining lines are
        // skipped.
        if (text.isEmpty() || !state_.OkFlag)
            continue;
        if (!simulating())
            sendCommandAndWait(text);
        else if (const QString command = commandOf(text); !command.isEmpty())
            ui_.commandSimulated(command);
    }
}

QString SequenceRunner::sendCommandAndWait(const QString& text)
{
    state_.PromptDelayDone = false;
    channel_.setCollectPrintout(true);
    // Everything left over from the previous command is cleared before sending, so the waits below
    // only see this command's answer.
    state_.data.resultMemo.clear();
    channel_.printout().clear();
    channel_.setPrintoutReady(false);
    const QString command = commandOf(text);
    // A line without ';' is not sent, and it turns the walk to the not-OK exits.
    if (command.isEmpty())
        state_.OkFlag = false;
    const bool send = !command.isEmpty() && !simulating();
    if (send)
        channel_.sendCommand(QStringLiteral("[Send(") + command + QStringLiteral(")]"));
    // A connection the exchange ended brings no prompt: the waits end
    // there, and so does the run, since no later command would be answered.
    const auto ended = [this] { return !channel_.connectionEnded().isEmpty(); };
    if (state_.ListenMode)
        waitUntil([&] { return !channel_.printout().isEmpty() || ended(); }, state_.StopFlag);
    // Nothing answers a command that was not sent, so only a sent one is
    // waited for.
    if (send && command != u";")
        waitUntil([&] { return channel_.printoutReady() || ended(); }, state_.StopFlag);
    printoutCut_ = send ? channel_.printoutCut() : QString();
    if (!printoutCut_.isEmpty())
        ui_.printoutIncomplete(QStringLiteral("the printout of %1 was cut after %2 lines: %3")
                                   .arg(command)
                                   .arg(channel_.printout().size())
                                   .arg(printoutCut_));
    if (!state_.ListenMode)
        showPrintout(channel_.printout());
    // No pause at all goes straight on: even a timer of 0 would cost a poll
    // tick of the wait.
    if (promptDelay_.interval() > 0) {
        promptDelay_.start();
        waitUntil([&] { return state_.PromptDelayDone || ended(); }, state_.StopFlag);
    } else {
        state_.PromptDelayDone = true;
    }
    // Waits until the exchange shows its prompt or the connection state again.
    waitUntil(
        [&] {
            const QString status = channel_.statusText();
            return status == statusPromptFound || status == statusConnected || ended();
        },
        state_.StopFlag);
    if (send && ended()) {
        showPrintout(channel_.printout());
        throw ChannelLost(
            channel_.connectionEnded() + QStringLiteral(" (command ") + command + QStringLiteral(")"));
    }
    showPrintout(channel_.printout());
    QString result;
    // The result is the printout window with CR LF after each line.
    for (const QString& line : printoutWindow_)
        result += line + crlf;
    return result;
}

void SequenceRunner::showPrintout(const QStringList& lines)
{
    printoutWindow_ = lines;
    ui_.showPrintout(lines.join(crlf));
}

namespace {

// The run as the printout analysis sees it.
class RunAnalysisHost : public AnalysisHost {
public:
    RunAnalysisHost(RunState& state, const QStringList& printout, ObjectScripts* bridge)
        : state_(state)
        , printout_(printout)
        , scripts_(bridge)
    {
    }
    QStringList printoutLines() override { return printout_; }
    // WaitForMoreEvents blocks until an event arrives, which is what the printout wait loop in the
    // analysis expects.
    void processEvents() override { QEventLoop().processEvents(QEventLoop::WaitForMoreEvents); }
    bool stopRequested() override { return state_.StopFlag; }
    bool listenMode() override { return state_.ListenMode; }
    void runScript(const SequenceObject& object) override
    {
        if (scripts_)
            scripts_->executeScript(object);
    }
    bool okFlag() override { return state_.OkFlag; }

private:
    RunState& state_;
    const QStringList& printout_;
    ObjectScripts* scripts_;
};

}  // namespace

void SequenceRunner::analyzeObject(int position)
{
    // In simulation, analyses can be skipped entirely, leaving the parameters and OkFlag as they
    // were.
    if (passAnalysesWhenSimulating_ && simulating())
        return;
    if (!printoutCut_.isEmpty())
        ui_.printoutIncomplete(QStringLiteral("object %1 analyses a cut printout").arg(position));
    // The host reads printoutWindow_ by reference, so it sees the printout last shown.
    RunAnalysisHost host(state_, printoutWindow_, scripts_);
    analyseObject(objects_.at(position), state_.data, host);
}

void SequenceRunner::stop()
{
    state_.StopFlag = true;
    // Clearing the pause lets a walk that is waiting on PausedFlag see the stop.
    if (active_)
        state_.PausedFlag = false;
    if (scripts_)
        scripts_->setPaused(false);
}

void SequenceRunner::pause()
{
    if (!active_)
        return;
    if (state_.PausedFlag) {
        state_.PausedFlag = false;
        ui_.setStatus(2, sessionRunning);
        if (scripts_)
            scripts_->setPaused(false);
    } else {
        state_.PausedFlag = true;
        ui_.setStatus(2, sessionPaused);
        if (scripts_)
            scripts_->setPaused(true);
    }
}

void SequenceRunner::toggleSimulationMode()
{
    if (objects_.isEmpty())
        return;
    QStringList& script = objects_.at(0).SCRIPT_EXEC_;
    if (state_.SequenceSimulation) {
        // Switching off replaces the start script with an empty begin/end body. modified_ is set
        // either way, so runFromStart refuses to run until modified_ is cleared again.
        script = QStringList{QStringLiteral("begin"), QString(), QStringLiteral("end;")};
        state_.SequenceSimulation = false;
        ui_.setStatus(2, QString());
    } else {
        script = simulationMarkerScript();
        state_.SequenceSimulation = true;
        ui_.setStatus(2, simulationOn);
    }
    modified_ = true;
}

void SequenceRunner::programReset()
{
    if (scripts_)
        scripts_->reset();
}

}  // namespace mirabo::studio
