// Syntax tree the parser builds and the resolver annotates.
#pragma once

#include "scriptengine/src/lexer.h"

#include <memory>
#include <string>
#include <vector>

namespace mirabo::script {

enum class BaseType : uint8_t {
    Variant,
    Integer,
    Int64,
    Cardinal,
    Byte,
    Word,
    Double,
    Boolean,
    Char,
    String,
    Array
};

struct TypeRef {
    BaseType base = BaseType::Variant;
    bool isStatic = false;  // array[low..high]
    int64_t low = 0;
    int64_t high = -1;
    std::shared_ptr<TypeRef> element;
};

// What a name stands for once the resolver has seen it.
enum class Bind : uint8_t {
    Unresolved,
    Local,     // slot in the routine's frame
    Global,    // slot in the program's globals
    HostVar,   // index of a bound host variable
    Constant,  // global slot of a script constant
    HostConst,
    Routine,  // index of a script routine
    HostObject,
    HostClass,
    DefaultMember,  // method or property of the default instance
    HostFunction,
    Builtin,
};

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

enum class EK : uint8_t {
    IntLit,
    FloatLit,
    StrLit,
    BoolLit,
    Nil,
    Name,
    Unary,
    Binary,
    Call,
    Index,
    Member,
    AddrOf,
    SetLit,
    Formatted
};

struct Expr {
    EK kind;
    int line = 0;
    int column = 0;
    Tok op = Tok::End;
    int64_t ival = 0;
    double dval = 0;
    std::string text;  // string literal, or the name as written
    uint32_t sym = 0;
    bool parens = false;  // call written with ( )
    std::vector<ExprPtr> kids;
    Bind bind = Bind::Unresolved;
    uint32_t index = 0;
    uint32_t height = 1;
};

struct Stmt;
using StmtPtr = std::unique_ptr<Stmt>;

enum class SK : uint8_t {
    Empty,
    Block,
    Assign,
    Call,
    If,
    While,
    Repeat,
    For,
    Case,
    Break,
    Continue,
    Exit,
    TryExcept,
    TryFinally,
    Raise
};

struct CaseBranch {
    std::vector<std::pair<ExprPtr, ExprPtr>> labels;  // second is null unless lo..hi
    StmtPtr body;
};

struct ExceptHandler {
    uint32_t classSym = 0;  // the class after the colon, or after "on"
    std::string className;  // as written
    int classLine = 0;
    int classColumn = 0;
    uint32_t varSym = 0;  // 0 when no name is bound
    bool hasVar = false;
    uint32_t varSlot = 0;
    bool varGlobal = false;
    StmtPtr body;
};

struct Stmt {
    SK kind;
    int line = 0;  // first token
    int column = 0;
    std::vector<StmtPtr> body;   // Block, Repeat, try bodies
    std::vector<StmtPtr> other;  // else part of case / try second part
    ExprPtr target;
    ExprPtr value;  // condition, selector, assigned value, from
    ExprPtr limit;  // for: to/downto limit
    bool downto = false;
    bool hasElse = false;  // try … except with "on" handlers and an else part
    StmtPtr thenStmt;
    StmtPtr elseStmt;
    std::vector<CaseBranch> branches;
    std::vector<ExceptHandler> handlers;
};

struct VarDecl {
    uint32_t sym;
    std::string name;
    TypeRef type;
    ExprPtr init;
    int line, column;
};

struct ConstDecl {
    uint32_t sym;
    std::string name;
    ExprPtr value;
    int line, column;
};

struct Param {
    uint32_t sym;
    std::string name;
    bool byRef = false;
    TypeRef type;
    ExprPtr defaultValue;
};

struct Routine {
    uint32_t sym;
    std::string name;
    bool isFunction = false;
    std::vector<Param> params;
    TypeRef resultType;
    std::vector<VarDecl> vars;
    std::vector<ConstDecl> consts;
    StmtPtr body;  // null for a forward declaration
    int line, column;
    // Filled in by the resolver.
    uint32_t frameSize = 0;
    std::vector<TypeRef> slotTypes;
    std::vector<std::pair<uint32_t, uint32_t>> slotNames;  // sym, slot
    uint32_t resultSlot = 0;
};

struct Program {
    std::vector<VarDecl> vars;
    std::vector<ConstDecl> consts;
    std::vector<std::unique_ptr<Routine>> routines;
    StmtPtr main;
};

}  // namespace mirabo::script
