#include "studio/script/script_bridge.h"

#include "studio/runner/event_wait.h"
#include "studio/runner/sequence_runner.h"

namespace mirabo::studio {

namespace {
constexpr int idleSliceMs = 10;
}

ScriptBridge::ScriptBridge(script::Engine& engine, RunState& state, HostUi& ui)
    : engine_(engine)
    , state_(state)
    , ui_(ui)
{
    engine_.setIdleHandler([] { processEventsFor(idleSliceMs); });
}

void ScriptBridge::executeScript(const SequenceObject& object)
{
    // A handler a previous script attached must not fire in this one.
    engine_.setReplaceHandlers(true);
    engine_.detachAllHandlers();
    engine_.setSource(object.SCRIPT_EXEC_.join(u'\n').toStdString());
    try {
        engine_.compile();
    } catch (const script::Error&) {
        stopSequenceOnCompileError();
        // Running what did not compile could only report that it is not
        // compiled; the operator is better served by the compile error.
        engine_.clearSource();
        throw;
    }
    if (!watcher_) {
        engine_.execute();
        engine_.clearSource();
        return;
    }
    watcher_->scriptStarting(object);
    try {
        engine_.execute();
    } catch (...) {
        watcher_->scriptEnded();
        throw;
    }
    watcher_->scriptEnded();
    engine_.clearSource();
}

void ScriptBridge::reset()
{
    engine_.reset();
    if (watcher_)
        watcher_->resetRequested();
}

void ScriptBridge::stopSequenceOnCompileError()
{
    ui_.setRunActive(false);
    state_.StopFlag = true;
    state_.PausedFlag = false;
    ui_.setStatus(2, sessionFinished);
}

}  // namespace mirabo::studio
