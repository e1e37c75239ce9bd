// Turns the resolved syntax tree into executable nodes.
#pragma once

#include "scriptengine/src/engine_impl.h"
#include "scriptengine/src/resolver.h"

namespace mirabo::script {

// Throws SyntaxError.
std::unique_ptr<ProgramCode> generate(Program& prog, const Resolution& res, EngineImpl& engine);

// A watch expression in the frame of the given routine (null: main block).
ENodePtr generateWatch(
    Expr& e, const Resolution& res, ProgramCode& code, const RoutineCode* routine, EngineImpl& engine);

}  // namespace mirabo::script
