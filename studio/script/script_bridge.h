#pragma once

// Runs the script of the object the walk has reached in the program's one
// script engine, and ends the run when the script does not compile.

#include "scriptengine/include/mirabo_script.h"
#include "studio/runner/host_ui.h"
#include "studio/runner/object_scripts.h"
#include "studio/runner/run_state.h"
#include "studio/sequence/sequence_object.h"

namespace mirabo::studio {

// Told around every object script the bridge runs and when the operator
// resets the engine; the debugger stops such scripts at their breakpoints.
class ScriptRunWatcher {
public:
    virtual ~ScriptRunWatcher() = default;
    // The script compiled and is about to run.
    virtual void scriptStarting(const SequenceObject& object) = 0;
    virtual void scriptEnded() = 0;
    virtual void resetRequested() = 0;
};

class ScriptBridge : public ObjectScripts {
public:
    ScriptBridge(script::Engine& engine, RunState& state, HostUi& ui);

    // Compiles and runs the object's script. A compile error ends the run
    // and is thrown on; so is a run-time error, which leaves through the
    // runner to the operator.
    void executeScript(const SequenceObject& object) override;
    void stopSequenceOnCompileError();

    // The paused state holds the script before its next statement while
    // the program's events go on; a reset abandons the script there.
    void setPaused(bool paused) override { engine_.setPaused(paused); }
    void reset() override;
    script::Engine& engine() { return engine_; }
    void setWatcher(ScriptRunWatcher* watcher) { watcher_ = watcher; }

private:
    script::Engine& engine_;
    RunState& state_;
    HostUi& ui_;
    ScriptRunWatcher* watcher_ = nullptr;
};

}  // namespace mirabo::studio
