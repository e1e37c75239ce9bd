// A private stack for running scripts. Script calls nest on the C stack, so
// the depth a script may reach would otherwise depend on the stack the host
// happens to call from; on a stack of our own it is the same everywhere.
#pragma once

#include <cstddef>
#include <functional>

namespace mirabo::script {

class ScriptStack {
public:
    ScriptStack() = default;
    ~ScriptStack();
    ScriptStack(const ScriptStack&) = delete;
    ScriptStack& operator=(const ScriptStack&) = delete;

    // Runs fn on this stack and returns when it does; an exception fn throws
    // comes out here. Falls back to the caller's stack when no memory can
    // be reserved.
    void run(const std::function<void()>& fn);
    // Lowest address a script may reach while running on this stack, or
    // null when it runs on the caller's.
    const char* limit() const { return limit_; }

private:
    char* base_ = nullptr;
    const char* limit_ = nullptr;
};

}  // namespace mirabo::script
