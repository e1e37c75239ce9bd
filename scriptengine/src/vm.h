// Run-time form of a compiled script: a tree of resolved nodes that
// evaluate themselves against a frame of slots, and the machine state they
// share (frames, value stack, interrupt word).
#pragma once

#include "scriptengine/src/ast.h"
#include "scriptengine/src/internal.h"

#include <atomic>
#include <memory>
#include <vector>

namespace mirabo::script {

struct EngineImpl;
struct Vm;
struct RoutineCode;

enum class Flow : uint8_t { Normal, Break, Continue, Exit };

struct Node {
    int line = 0;
    int column = 0;
    virtual ~Node() = default;
};

struct ENode : Node {
    BaseType stype = BaseType::Variant;  // what the compiler knows of the result
    virtual Value eval(Vm& vm) const = 0;
    virtual bool evalBool(Vm& vm) const { return eval(vm).toBool(); }
    // Storage of a variable, for nodes that name one; null otherwise.
    virtual Value* ref(Vm&) const { return nullptr; }
    // Storage a var argument refers to for the length of a call; `keep`
    // receives whatever must stay alive meanwhile (the array holding an
    // element: arrays never resize in place, so the element stays put).
    virtual Value* place(Vm& vm, Value&) const { return ref(vm); }
};
using ENodePtr = std::unique_ptr<ENode>;

struct SNode : Node {
    int stopLine = 0;       // line of the statement's first token
    bool stoppable = true;  // the debugger never stops on begin/end
    virtual Flow exec(Vm& vm) const = 0;
};
using SNodePtr = std::unique_ptr<SNode>;

// Interrupt bits: one load of this word at every statement decides whether
// anything but running the statement is needed.
enum : uint32_t { IntPause = 1, IntReset = 2, IntDebug = 4 };

struct ResetSignal { };

struct FrameInfo {
    const RoutineCode* routine;  // null for the main block
    Value* locals;
    const SNode* current;
};

struct Vm {
    EngineImpl* engine = nullptr;
    Value* locals = nullptr;
    Value* globals = nullptr;
    std::atomic<uint32_t> interrupt{0};
    const SNode* current = nullptr;
    // Value stack of the frames of script routines.
    std::unique_ptr<Value[]> stack;
    std::size_t stackSize = 0;
    std::size_t stackTop = 0;
    std::vector<FrameInfo> frames;
    const char* cStackLimit = nullptr;
    void onInterrupt(const SNode* s);
};

// The statement marker: where pause, reset and the debugger get their turn.
inline void mark(Vm& vm, const SNode* s)
{
    vm.current = s;
    if (vm.interrupt.load(std::memory_order_relaxed)) [[unlikely]]
        vm.onInterrupt(s);
}

inline Flow run(Vm& vm, const SNode* s)
{
    mark(vm, s);
    return s->exec(vm);
}

// Coercion of a value stored into a variable of a declared type.
Value coerce(Value v, const TypeRef& type);
Value defaultValue(const TypeRef& type);

struct RoutineCode {
    std::string name;
    bool isFunction = false;
    uint32_t paramCount = 0;
    uint32_t requiredCount = 0;
    uint32_t frameSize = 0;
    uint32_t resultSlot = 0;
    std::vector<bool> byRef;
    bool hasVarParams = false;
    std::vector<TypeRef> slotTypes;                        // every slot's declared type
    std::vector<ENodePtr> defaults;                        // default parameter values (null when none)
    std::vector<std::pair<uint32_t, uint32_t>> slotNames;  // sym, slot, for watches
    SNodePtr body;
    int line = 0;
};

struct ProgramCode {
    std::vector<std::unique_ptr<RoutineCode>> routines;
    std::vector<TypeRef> globalTypes;
    std::vector<std::pair<uint32_t, uint32_t>> globalNames;  // sym, slot
    std::vector<SNodePtr> init;                              // typed defaults and constants
    SNodePtr main;
};

// Calls a script routine with the given arguments; the argument of a var
// parameter is a Reference to the caller's storage.
Value callRoutine(Vm& vm, const RoutineCode& r, Value* args, uint32_t count);

}  // namespace mirabo::script
