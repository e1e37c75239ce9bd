// State of one engine instance, shared by its stages.
#pragma once

#include "scriptengine/src/fiber.h"
#include "scriptengine/src/host.h"
#include "scriptengine/src/resolver.h"
#include "scriptengine/src/vm.h"

#include <functional>
#include <map>
#include <set>

namespace mirabo::script {

enum class StepMode { None, Into, Over, Out };

// Key of the handlers map. The defaulted three-way comparison orders keys by slot, then
// generation, then sym, which gives std::map its ordering. Keying on generation as well as slot
// keeps entries for different generations of one object slot apart.
struct EventKey {
    uint32_t slot;
    uint32_t generation;
    uint32_t sym;
    auto operator<=>(const EventKey&) const = default;
};

struct EngineImpl {
    // api is a reference, so the Engine passed in must outlive this state.
    explicit EngineImpl(Engine& owner)
        : api(owner)
    {
    }

    Engine& api;
    Interner interner;
    HostRegistry host;
    std::string source;
    std::unique_ptr<ProgramCode> program;
    // Kept after compiling: watches are resolved against them.
    std::unique_ptr<Program> ast;
    Resolution resolution;
    std::vector<Value> globals;
    Vm vm;
    ScriptStack scriptStack;
    std::atomic<int> runDepth{0};

    std::function<void(const std::string&, int, int)> compileErrorHandler;
    std::function<void()> idle;
    std::function<void(std::string_view)> out;
    std::function<bool(std::string&)> in;
    std::function<void(const std::string&)> showMessage;
    std::function<bool(const std::string&, const std::string&, std::string&)> inputQuery;
    std::function<int(const std::string&, int, int)> messageDlg;

    bool replaceHandlers = true;
    std::map<EventKey, std::vector<uint32_t>> handlers;

    // A set, so setting the same breakpoint line twice keeps a single entry.
    std::set<int> breakpoints;
    std::function<DebugAction(int)> debugHandler;
    StepMode step = StepMode::None;
    std::size_t stepDepth = 0;
    bool stepIntoStart = false;

    void refreshDebugBit();
    void debugStop(const SNode* s);
    void attachHandler(ObjectRef obj, uint32_t sym, const Value& handler);
    // Output goes only to the out callback; when none is set the text is dropped without error.
    void write(std::string_view text)
    {
        if (out)
            out(text);
    }
};

}  // namespace mirabo::script
