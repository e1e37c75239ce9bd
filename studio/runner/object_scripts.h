#pragma once

// What the runner needs from whoever runs object scripts. The script side
// implements it, so the runner never depends on the script engine's host.

namespace mirabo::studio {

class SequenceObject;

class ObjectScripts {
public:
    virtual ~ObjectScripts() = default;
    // Compiles and runs the object's script; a compile or run-time error is
    // thrown on and ends the run.
    virtual void executeScript(const SequenceObject& object) = 0;
    // Holds the running script before its next statement, or lets it go on.
    virtual void setPaused(bool paused) = 0;
    // Abandons the running script where it stands.
    virtual void reset() = 0;
};

}  // namespace mirabo::studio
