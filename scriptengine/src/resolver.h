// Binds every name of a parsed script to a frame slot, a global slot, a
// script routine, a host entity or a built-in, and declares the names that
// scripts create by assigning to them.
#pragma once

#include "scriptengine/src/ast.h"
#include "scriptengine/src/host.h"
#include "scriptengine/src/parser.h"

#include <unordered_map>

namespace mirabo::script {

struct Resolution {
    uint32_t globalCount = 0;
    std::vector<TypeRef> globalTypes;
    std::vector<std::pair<uint32_t, uint32_t>> globalNames;
    std::vector<Routine*> routines;  // by index; the defining declaration
};

// Throws SyntaxError.
Resolution resolveProgram(Program& prog, Interner& interner, const HostRegistry& host);

// Resolves a watch expression in the scope of a routine (null: main block).
void resolveWatch(Expr& e, Interner& interner, const HostRegistry& host, const Resolution& res,
    const std::vector<std::pair<uint32_t, uint32_t>>* locals);

}  // namespace mirabo::script
