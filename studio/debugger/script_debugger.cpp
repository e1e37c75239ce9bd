/*
 * Registers with the bridge and the engine, so the runner's script start and end and every engine
 * stop come here. begin and end bracket each debugged script and load its stored lines into the
 * engine. stopAt fills stop_, emits paused, and runs a nested wait until a choice, Stop or reset
 * arrives. It then turns the choice into the engine's DebugAction.
 */
#include "studio/debugger/script_debugger.h"

#include "studio/debugger/script_breakpoints.h"
#include "studio/runner/event_wait.h"
#include "studio/session/session.h"

namespace mirabo::studio {

using script::DebugAction;

ScriptDebugger::ScriptDebugger(Session& session, ScriptBreakpoints& breakpoints)
    : session_(session)
    , breakpoints_(breakpoints)
{
    // The destructor undoes both registrations, so neither calls back into a destroyed debugger.
    session_.bridge.setWatcher(this);
    session_.engine.setDebugHandler([this](int line) { return stopAt(line); });
    connect(&breakpoints_, &ScriptBreakpoints::changed, this, &ScriptDebugger::breakpointsChanged);
}

ScriptDebugger::~ScriptDebugger()
{
    session_.bridge.setWatcher(nullptr);
    session_.engine.setDebugHandler({});
}

void ScriptDebugger::addWatch(const QString& expression)
{
    const QString trimmed = expression.trimmed();
    if (trimmed.isEmpty() || watches_.contains(trimmed))
        return;
    watches_ << trimmed;
    // A watch added while paused is evaluated at once, and paused() is emitted again so views show
    // it.
    if (paused_) {
        evaluateWatches();
        emit paused(stop_);
    }
}

void ScriptDebugger::removeWatch(int index)
{
    if (index < 0 || index >= watches_.size())
        return;
    watches_.removeAt(index);
    // While paused, stop_.watches matches watches_ index for index, so the same entry goes from
    // both.
    if (paused_)
        stop_.watches.removeAt(index);
}

void ScriptDebugger::stepOver()
{
    choose(Choice::StepOver);
}

void ScriptDebugger::stepInto()
{
    choose(Choice::StepInto);
}

void ScriptDebugger::runToCursor(int line)
{
    cursorLine_ = line;
    choose(Choice::RunToCursor);
}

void ScriptDebugger::continueRun()
{
    choose(Choice::Continue);
}

void ScriptDebugger::reset()
{
    choose(Choice::Reset);
}

void ScriptDebugger::choose(Choice choice)
{
    // A choice made while running is ignored; stopAt clears choice_ before each wait.
    if (paused_)
        choice_ = choice;
}

bool ScriptDebugger::runSource(const QString& source, const QString& key)
{
    // Only one script is debugged at a time, never beside a runner run; false means nothing
    // started.
    if (active_ || session_.runner.running())
        return false;
    script::Engine& engine = session_.engine;
    QString error;
    engine.setSource(source.toStdString());
    try {
        engine.compile();
        begin(key, source);
        // A source run ignores StopFlag; only sequence runs end on Stop.
        fromRun_ = false;
        engine.setStepIntoStart(true);
        engine.execute();
    } catch (const script::Error& e) {
        error = QString::fromStdString(e.what());
    }
    // Reached after success and after an error alike, so the engine never keeps the start stop,
    // the breakpoints or the source.
    engine.setStepIntoStart(false);
    end();
    engine.clearSource();
    emit finished(error);
    return true;
}

void ScriptDebugger::scriptStarting(const SequenceObject& object)
{
    // Built from the session's current sequence and index, the key the stored breakpoints use.
    const QString key
        = ScriptBreakpoints::key(session_.state.CurrentSequenceName, session_.state.CurrentIndex);
    // A script without breakpoints runs as if there were no debugger.
    if (breakpoints_.lines(key).isEmpty())
        return;
    begin(key, object.SCRIPT_EXEC_.join(u'\n'));
    fromRun_ = true;
}

void ScriptDebugger::scriptEnded()
{
    end();
}

void ScriptDebugger::resetRequested()
{
    resetRequested_ = true;
}

void ScriptDebugger::begin(const QString& key, const QString& source)
{
    stop_ = DebugStop{key, source, 0, {}, {}};
    active_ = true;
    resetRequested_ = false;
    // A run-to-cursor line left over from an earlier script must not stop this one.
    temporaryLine_ = 0;
    loadBreakpoints();
}

void ScriptDebugger::end()
{
    if (!active_)
        return;
    active_ = false;
    session_.engine.clearBreakpoints();
}

void ScriptDebugger::loadBreakpoints()
{
    script::Engine& engine = session_.engine;
    engine.clearBreakpoints();
    for (const int line : breakpoints_.lines(stop_.key))
        engine.setBreakpoint(line);
    // The temporary line is set beside the stored ones, since reloading clears every engine
    // breakpoint.
    if (temporaryLine_ > 0)
        engine.setBreakpoint(temporaryLine_);
}

void ScriptDebugger::breakpointsChanged(const QString& key)
{
    // Edits to the running script's lines reach the engine at once; other keys wait until their
    // script begins.
    if (active_ && key == stop_.key)
        loadBreakpoints();
}

void ScriptDebugger::evaluateWatches()
{
    stop_.watches.clear();
    for (const QString& expression : watches_) {
        // Each watch starts as failed; an error stores its message, so one bad expression leaves
        // the others evaluated.
        WatchValue watch{expression, {}, false};
        try {
            watch.value = QString::fromStdString(
                script::displayText(session_.engine.evaluate(expression.toStdString())));
            watch.ok = true;
        } catch (const script::Error& e) {
            watch.value = QString::fromStdString(e.message);
        } catch (const std::exception& e) {
            watch.value = QString::fromUtf8(e.what());
        }
        stop_.watches << watch;
    }
}

DebugAction ScriptDebugger::stopAt(int line)
{
    // Only scripts under the debugger stop; a stop after Stop lets the
    // script run out, as the runner's Stop waits for the object to end.
    if (!active_ || (fromRun_ && session_.state.StopFlag))
        return DebugAction::Continue;
    // Any stop after a run to cursor, at its line or an earlier breakpoint, removes the temporary
    // line, so it stops at most once.
    if (temporaryLine_ > 0) {
        temporaryLine_ = 0;
        loadBreakpoints();
    }
    stop_.line = line;
    stop_.stack.clear();
    for (const script::StackEntry& entry : session_.engine.callStack())
        stop_.stack << DebugFrame{QString::fromStdString(entry.routine), entry.line};
    evaluateWatches();
    choice_.reset();
    paused_ = true;
    emit paused(stop_);
    waitUntil(
        [this] { return choice_.has_value() || (fromRun_ && session_.state.StopFlag); }, resetRequested_);
    paused_ = false;
    emit resumed();
    if (resetRequested_)
        return DebugAction::Reset;
    if (!choice_) {
        // Stopped by the main window: no further stops in this script.
        session_.engine.clearBreakpoints();
        return DebugAction::Continue;
    }
    switch (*choice_) {
    case Choice::StepOver:
        return DebugAction::StepOver;
    case Choice::StepInto:
        return DebugAction::StepInto;
    case Choice::RunToCursor:
        // A cursor on a stored breakpoint needs nothing extra: e.g. cursor 12 with no breakpoint
        // there sets temporaryLine_ to 12, and the next stopAt removes it.
        if (cursorLine_ > 0 && !breakpoints_.contains(stop_.key, cursorLine_)) {
            temporaryLine_ = cursorLine_;
            session_.engine.setBreakpoint(temporaryLine_);
        }
        return DebugAction::Continue;
    case Choice::Continue:
        return DebugAction::Continue;
    case Choice::Reset:
        return DebugAction::Reset;
    }
    // Not reached for any listed Choice; it keeps every path returning an action.
    return DebugAction::Continue;
}

}  // namespace mirabo::studio
