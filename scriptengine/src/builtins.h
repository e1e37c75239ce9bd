// The engine's own library: string, number, conversion and dialog routines.
#pragma once

#include "scriptengine/src/vm.h"

namespace mirabo::script {

using BuiltinFn = Value (*)(Vm& vm, Value* args, int count);

struct BuiltinInfo {
    const char* name;  // folded
    int minArgs;
    int maxArgs;
    uint32_t refMask;  // bit i: argument i is a var parameter
    BaseType result;
    BuiltinFn fn;
    // What the editor's completion and call tips and the manual show.
    const char* spelled;
    const char* parameters;
    const char* description;
};

const BuiltinInfo* findBuiltin(std::string_view folded);
const BuiltinInfo& builtinAt(uint32_t index);
uint32_t builtinIndex(const BuiltinInfo& b);

// Text of a value as write/writeln print it, with optional width and
// decimals (negative when absent).
std::string writeText(const Value& v, BaseType stype, int64_t width, int64_t decimals);

}  // namespace mirabo::script
