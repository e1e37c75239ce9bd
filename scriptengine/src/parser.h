// Builds the syntax tree of a whole script.
#pragma once

#include "scriptengine/src/ast.h"

namespace mirabo::script {

struct SyntaxError {
    std::string message;
    int line;
    int column;
};

// Throws SyntaxError. Nesting is bounded so hostile input cannot exhaust
// the stack.
Program parseProgram(std::string_view source, Interner& interner);
// A single expression, for debugger watches.
ExprPtr parseExpression(std::string_view source, Interner& interner);

}  // namespace mirabo::script
