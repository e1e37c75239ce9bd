// Name resolution. A name that is neither declared nor registered is a
// variable: in the main block it belongs to the script, inside a routine it
// is a local of that routine. Calling such a name is an error.
#include "scriptengine/src/resolver.h"

#include "scriptengine/src/builtins.h"

#include <cstdint>

namespace mirabo::script {

namespace {

// Names the code generator handles itself.
bool isSpecialName(const std::string& n)
{
    // Also true for any name findExceptionClass accepts; cls only receives that lookup's output
    // and is not used afterwards.
    ExceptionClass cls;
    return n == "write" || n == "writeln" || n == "readln" || n == "read" || findExceptionClass(n, cls);
}

// The range of an ordinal type named by a predeclared type name, for
// High(integer) and Low(integer). Integers are 64-bit inside the engine, but
// the declared types keep Pascal's ranges so scripts get Pascal's limits.
struct OrdinalRange {
    const char* name;
    int64_t low;
    int64_t high;
    // Kind of literal the bound becomes: char types give a one-character string literal and
    // boolean a BoolLit, so High(boolean) stays a boolean.
    EK kind;
};

// Linear search by exact name. The pointer refers into the function-local static table, so it
// stays valid after return; a name with no entry, such as one for a real type, gives nullptr.
const OrdinalRange* ordinalRange(const std::string& n)
{
    static const OrdinalRange ranges[] = {
        {"integer", INT32_MIN, INT32_MAX, EK::IntLit},
        {"longint", INT32_MIN, INT32_MAX, EK::IntLit},
        {"smallint", INT16_MIN, INT16_MAX, EK::IntLit},
        {"shortint", INT8_MIN, INT8_MAX, EK::IntLit},
        {"int64", INT64_MIN, INT64_MAX, EK::IntLit},
        {"cardinal", 0, UINT32_MAX, EK::IntLit},
        {"longword", 0, UINT32_MAX, EK::IntLit},
        {"dword", 0, UINT32_MAX, EK::IntLit},
        {"byte", 0, UINT8_MAX, EK::IntLit},
        {"word", 0, UINT16_MAX, EK::IntLit},
        {"char", 0, UINT8_MAX, EK::StrLit},
        {"ansichar", 0, UINT8_MAX, EK::StrLit},
        {"boolean", 0, 1, EK::BoolLit},
    };
    for (const OrdinalRange& r : ranges)
        if (n == r.name)
            return &r;
    return nullptr;
}

// Turns an expression into the literal of an ordinal value of that kind.
void makeLiteral(Expr* e, int64_t value, EK kind)
{
    // Dropping the children turns a call node (callee plus argument) into a leaf. For StrLit the
    // text is the single byte with that value, so High(char) gets ival 255 and a one-byte text.
    e->kids.clear();
    e->kind = kind;
    e->ival = value;
    if (kind == EK::StrLit)
        e->text = std::string(1, char(uint8_t(value)));
}

// Each instance serves one job. run() lays out and binds a whole Program. watch() binds one
// expression against a finished Resolution. current_ and locals_ describe the scope being walked:
// both null in the main block, and both set while a routine body is resolved.
class Resolver {
public:
    Resolver(Program& prog, Interner& in, const HostRegistry& host)
        : prog_(prog)
        , in_(in)
        , host_(host)
        , resultSym_(in.intern("result"))
    {
    }

    Resolution run();
    void watch(Expr& e, const Resolution& res, const std::vector<std::pair<uint32_t, uint32_t>>* locals);

private:
    struct Global {
        uint32_t slot;
        bool isConst;
    };

    // Resolution stops at the first error: the throw leaves res_ partly filled, and no caller gets
    // it.
    [[noreturn]] void fail(const std::string& msg, int line, int column)
    {
        throw SyntaxError{msg, line, column};
    }

    // Returns null when the host has no default instance or that instance is no longer live.
    // Otherwise it looks the symbol up among the members of the instance's class.
    const MemberInfo* defaultMember(uint32_t sym) const
    {
        if (!host_.defaultInstance.valid() || !host_.isLive(host_.defaultInstance))
            return nullptr;
        return host_.findMember(host_.objects[host_.defaultInstance.slot].cls, sym);
    }

    // Slots follow declaration order and globalTypes grows in step. For example, const A then var
    // B gives A slot 0 and B slot 1. A name already used by a global or a routine fails.
    uint32_t addGlobal(
        uint32_t sym, const TypeRef& type, bool isConst, int line, int column, const std::string& name)
    {
        if (globals_.count(sym) || routineIndex_.count(sym))
            fail("Identifier redeclared: '" + name + "'", line, column);
        uint32_t slot = res_.globalCount++;
        res_.globalTypes.push_back(type);
        res_.globalNames.emplace_back(sym, slot);
        globals_[sym] = Global{slot, isConst};
        return slot;
    }

    // i counts arguments from 0, without the callee. The answer decides whether a bare-name
    // argument is bound as a write target.
    bool refParam(const Expr* callee, std::size_t i) const;
    bool typeBound(Expr* call);
    void resolveStmt(Stmt* s);
    void resolveExpr(Expr* e, bool write);
    void resolveName(Expr* e, bool write, bool isCall, bool varArgument = false);

    Program& prog_;
    Interner& in_;
    const HostRegistry& host_;
    // Interned once, so every function frame can register its result slot under this symbol.
    uint32_t resultSym_;
    Resolution res_;
    std::unordered_map<uint32_t, Global> globals_;
    std::unordered_map<uint32_t, uint32_t> routineIndex_;
    Routine* current_ = nullptr;
    // Null in the main block and in a main-block watch. In that case resolveName skips the frame
    // and may create globals instead.
    std::unordered_map<uint32_t, uint32_t>* locals_ = nullptr;
    // Cleared by watch() so an unknown name fails instead of being created.
    bool declareUnknown_ = true;
};

bool Resolver::refParam(const Expr* callee, std::size_t i) const
{
    switch (callee->bind) {
    case Bind::Routine: {
        Routine* r = res_.routines[callee->index];
        return i < r->params.size() && r->params[i].byRef;
    }
    case Bind::Builtin:
        // Special names (see isSpecialName) carry index UINT32_MAX. For them only readln and read
        // take every argument by reference; write and writeln take none.
        if (callee->index == UINT32_MAX) {
            const std::string& n = in_.name(callee->sym);
            return n == "readln" || n == "read";
        }
        // Bit i of refMask marks parameter i. The i < 32 guard keeps the shift inside a 32-bit
        // mask, so later arguments never count as by-ref.
        return i < 32 && (builtinAt(callee->index).refMask >> i) & 1;
    default:
        return false;
    }
}

// High(T) and Low(T) of an ordinal type name become the bound itself.
bool Resolver::typeBound(Expr* call)
{
    Expr* callee = call->kids[0].get();
    // Only applies when the callee resolved to a registered builtin, not a special name, and the
    // single argument is a bare name. A call such as High(arr[0]) is left alone.
    if (callee->kind != EK::Name || callee->bind != Bind::Builtin || callee->index == UINT32_MAX
        || call->kids.size() != 2 || call->kids[1]->kind != EK::Name)
        return false;
    std::string_view fn = builtinAt(callee->index).name;
    if (fn != "high" && fn != "low")
        return false;
    uint32_t sym = call->kids[1]->sym;
    // A local or global with the type's name shadows the type, so High(byte) folds only when no
    // variable is called byte.
    if ((locals_ && locals_->count(sym)) || globals_.count(sym))
        return false;
    const OrdinalRange* r = ordinalRange(in_.name(sym));
    if (!r)
        return false;
    // High(word) becomes IntLit 65535; Low(shortint) becomes IntLit -128.
    makeLiteral(call, fn == "high" ? r->high : r->low, r->kind);
    return true;
}

// Lookup order is: the function's own name as a write target, frame locals, globals, script
// routines, host names, default-instance members, builtins, maxint, special names, then implicit
// declaration. The first match wins, so a local hides a host variable of the same name.
void Resolver::resolveName(Expr* e, bool write, bool isCall, bool varArgument)
{
    uint32_t sym = e->sym;
    const char* notWritable
        = varArgument ? "Variable identifier expected" : "Left side cannot be assigned to";
    if (locals_) {
        // Only assignment redirects the function's name to its result slot. A read of that name
        // falls through to the routine lookup.
        if (write && current_ && current_->isFunction && sym == current_->sym) {
            e->bind = Bind::Local;
            e->index = current_->resultSlot;
            return;
        }
        auto it = locals_->find(sym);
        if (it != locals_->end()) {
            e->bind = Bind::Local;
            e->index = it->second;
            return;
        }
    }
    if (auto it = globals_.find(sym); it != globals_.end()) {
        if (it->second.isConst && write)
            fail(notWritable, e->line, e->column);
        // Constants stay readable and bind as Bind::Constant, which shares the numbering of global
        // slots.
        e->bind = it->second.isConst ? Bind::Constant : Bind::Global;
        e->index = it->second.slot;
        return;
    }
    if (auto it = routineIndex_.find(sym); it != routineIndex_.end()) {
        if (write)
            fail(notWritable, e->line, e->column);
        e->bind = Bind::Routine;
        e->index = it->second;
        return;
    }
    if (auto it = host_.names.find(sym); it != host_.names.end()) {
        switch (it->second.kind) {
        case HostName::Kind::Var:
            e->bind = Bind::HostVar;
            break;
        case HostName::Kind::Const:
            e->bind = Bind::HostConst;
            break;
        case HostName::Kind::Object:
            e->bind = Bind::HostObject;
            break;
        case HostName::Kind::Class:
            e->bind = Bind::HostClass;
            break;
        case HostName::Kind::Function:
            e->bind = Bind::HostFunction;
            break;
        }
        // Of the host kinds, only variables can be written.
        if (write && e->bind != Bind::HostVar)
            fail(notWritable, e->line, e->column);
        e->index = it->second.index;
        return;
    }
    if (defaultMember(sym)) {
        e->bind = Bind::DefaultMember;
        // A default member binds by symbol, not by slot, because the member is looked up on the
        // instance later.
        e->index = sym;
        return;
    }
    if (const BuiltinInfo* b = findBuiltin(in_.name(sym))) {
        if (write)
            fail(notWritable, e->line, e->column);
        e->bind = Bind::Builtin;
        e->index = builtinIndex(*b);
        return;
    }
    // Folds to Pascal's 32-bit limit, 2147483647, even though engine integers are 64-bit.
    if (in_.name(sym) == "maxint") {
        if (write)
            fail(notWritable, e->line, e->column);
        makeLiteral(e, INT32_MAX, EK::IntLit);
        return;
    }
    if (isSpecialName(in_.name(sym))) {
        e->bind = Bind::Builtin;
        e->index = UINT32_MAX;
        return;
    }
    // An unknown name is never created when it is called; a statement such as foo; with foo
    // undeclared fails here. In a watch, any unknown name fails.
    if (isCall || !declareUnknown_)
        fail("Undeclared identifier: '" + e->text + "'", e->line, e->column);
    // Inside a routine the name is appended to the frame. If params a and b gave frameSize 2, the
    // first assignment to x makes x slot 2. In the main block it becomes an untyped global
    // instead.
    if (current_) {
        uint32_t slot = current_->frameSize++;
        current_->slotTypes.push_back(TypeRef{});
        current_->slotNames.emplace_back(sym, slot);
        (*locals_)[sym] = slot;
        e->bind = Bind::Local;
        e->index = slot;
    } else {
        e->bind = Bind::Global;
        e->index = addGlobal(sym, TypeRef{}, false, e->line, e->column, e->text);
    }
}

// Null children are skipped, so optional parts such as a missing initializer need no checks. Only
// a bare-name target receives write=true.
void Resolver::resolveExpr(Expr* e, bool write)
{
    if (!e)
        return;
    switch (e->kind) {
    case EK::Name:
        resolveName(e, write, false);
        return;
    // @name resolves only to script routines, never to host functions or builtins.
    case EK::AddrOf: {
        auto it = routineIndex_.find(e->sym);
        if (it == routineIndex_.end())
            fail("Undeclared identifier: '" + e->text + "'", e->line, e->column);
        e->bind = Bind::Routine;
        e->index = it->second;
        return;
    }
    case EK::Member:
        // Only the object is bound; the member name is left for whatever uses the node next.
        resolveExpr(e->kids[0].get(), false);
        return;
    case EK::Call: {
        Expr* callee = e->kids[0].get();
        // Resolved as a call so that an unknown callee is an error, not a new variable.
        if (callee->kind == EK::Name)
            resolveName(callee, false, true);
        else
            resolveExpr(callee, false);
        // Runs after the callee is bound, because typeBound needs its Bind::Builtin index. On
        // success the node is already a literal with no arguments.
        if (typeBound(e))
            return;
        for (std::size_t i = 1; i < e->kids.size(); ++i) {
            Expr* arg = e->kids[i].get();
            // A bare name passed by reference is a write target, so readln(x) declares x
            // implicitly. A const in that position fails with "Variable identifier expected".
            if (callee->kind == EK::Name && refParam(callee, i - 1) && arg->kind == EK::Name)
                resolveName(arg, true, false, true);
            else
                resolveExpr(arg, false);
        }
        return;
    }
    default:
        for (auto& k : e->kids)
            resolveExpr(k.get(), false);
    }
}

void Resolver::resolveStmt(Stmt* s)
{
    if (!s)
        return;
    switch (s->kind) {
    case SK::Assign:
        // Only a bare-name target is a write. For a[i] := v or o.p := v, the parts are resolved as
        // reads, so the array or object must already exist.
        resolveExpr(s->target.get(), s->target->kind == EK::Name);
        resolveExpr(s->value.get(), false);
        break;
    case SK::For:
        // The loop variable is a write target and can therefore be declared by the loop itself.
        resolveExpr(s->target.get(), true);
        resolveExpr(s->value.get(), false);
        resolveExpr(s->limit.get(), false);
        break;
    case SK::Call:
        // A bare name as a statement is a call.
        if (s->value->kind == EK::Name)
            resolveName(s->value.get(), false, true);
        else
            resolveExpr(s->value.get(), false);
        break;
    default:
        resolveExpr(s->value.get(), false);
        resolveExpr(s->limit.get(), false);
        break;
    }
    for (auto& b : s->body)
        resolveStmt(b.get());
    for (auto& b : s->other)
        resolveStmt(b.get());
    resolveStmt(s->thenStmt.get());
    resolveStmt(s->elseStmt.get());
    // Case labels are pairs; the second expression is null for a single value and skipped by
    // resolveExpr.
    for (auto& br : s->branches) {
        for (auto& l : br.labels) {
            resolveExpr(l.first.get(), false);
            resolveExpr(l.second.get(), false);
        }
        resolveStmt(br.body.get());
    }
    for (auto& h : s->handlers) {
        // The handler's variable is bound through a temporary Name node, exactly like an
        // assignment target, so it can be declared implicitly. It must end up in a local or global
        // slot, which is recorded on the handler.
        if (h.hasVar) {
            Expr name;
            name.kind = EK::Name;
            name.sym = h.varSym;
            name.text = in_.name(h.varSym);
            name.line = s->line;
            name.column = s->column;
            resolveName(&name, true, false);
            if (name.bind != Bind::Local && name.bind != Bind::Global)
                fail("Variable required", s->line, s->column);
            h.varGlobal = name.bind == Bind::Global;
            h.varSlot = name.index;
        }
        resolveStmt(h.body.get());
    }
}

Resolution Resolver::run()
{
    // Globals are declared before routines are indexed, so a routine sharing a global's name fails
    // in the loop below.
    for (auto& c : prog_.consts)
        addGlobal(c.sym, TypeRef{}, true, c.line, c.column, c.name);
    for (auto& v : prog_.vars)
        addGlobal(v.sym, v.type, false, v.line, v.column, v.name);
    for (auto& r : prog_.routines) {
        if (globals_.count(r->sym))
            fail("Identifier redeclared: '" + r->name + "'", r->line, r->column);
        // A repeated name is a forward declaration. The declaration with a body takes over the
        // index, and it inherits the parameter list and result when it repeats none. Two bodies
        // fail, and a bodiless repeat is ignored.
        auto it = routineIndex_.find(r->sym);
        if (it != routineIndex_.end()) {
            Routine* prev = res_.routines[it->second];
            if (prev->body && r->body)
                fail("Identifier redeclared: '" + r->name + "'", r->line, r->column);
            if (r->body) {
                if (r->params.empty() && !prev->params.empty()) {
                    r->params = std::move(prev->params);
                    r->resultType = prev->resultType;
                    r->isFunction = prev->isFunction;
                }
                res_.routines[it->second] = r.get();
            }
            continue;
        }
        routineIndex_[r->sym] = uint32_t(res_.routines.size());
        res_.routines.push_back(r.get());
    }
    // Every index must end up on a declaration with a body, or resolution fails.
    for (Routine* r : res_.routines)
        if (!r->body)
            fail("Unsatisfied forward declaration: '" + r->name + "'", r->line, r->column);

    // Resolved in main scope, with locals_ null. An unknown name written here would become a
    // global.
    for (auto& c : prog_.consts)
        resolveExpr(c.value.get(), false);
    for (auto& v : prog_.vars)
        resolveExpr(v.init.get(), false);

    // Routines first: the main block's implicit variables are its own.
    std::unordered_map<uint32_t, uint32_t> locals;
    // Frame layout is params, result slot if a function, consts, then vars. For function f(a, b)
    // with const c and var v: a=0, b=1, result=2, c=3, v=4, and frameSize is 5.
    for (Routine* r : res_.routines) {
        locals.clear();
        uint32_t next = 0;
        auto declare = [&](uint32_t sym, const TypeRef& type, int line, int column, const std::string& name) {
            // Duplicates are checked only within this routine; a local may shadow a global. Params
            // carry no position, so their errors point at the routine.
            if (locals.count(sym))
                fail("Identifier redeclared: '" + name + "'", line, column);
            locals[sym] = next;
            r->slotTypes.push_back(type);
            r->slotNames.emplace_back(sym, next);
            ++next;
        };
        for (auto& p : r->params)
            declare(p.sym, p.type, r->line, r->column, p.name);
        if (r->isFunction) {
            r->resultSlot = next++;
            r->slotTypes.push_back(r->resultType);
            locals[resultSym_] = r->resultSlot;
            r->slotNames.emplace_back(resultSym_, r->resultSlot);
        }
        for (auto& c : r->consts)
            declare(c.sym, TypeRef{}, c.line, c.column, c.name);
        for (auto& v : r->vars)
            declare(v.sym, v.type, v.line, v.column, v.name);
        // Set before the body is walked, so implicit locals continue numbering from here.
        r->frameSize = next;
        current_ = r;
        locals_ = &locals;
        // Defaults and initializers see this routine's frame, so they may name earlier params or
        // locals.
        for (auto& p : r->params)
            resolveExpr(p.defaultValue.get(), false);
        for (auto& c : r->consts)
            resolveExpr(c.value.get(), false);
        for (auto& v : r->vars)
            resolveExpr(v.init.get(), false);
        resolveStmt(r->body.get());
    }
    current_ = nullptr;
    locals_ = nullptr;
    resolveStmt(prog_.main.get());
    return std::move(res_);
}

void Resolver::watch(Expr& e, const Resolution& res, const std::vector<std::pair<uint32_t, uint32_t>>* locals)
{
    declareUnknown_ = false;
    // Every global is rebuilt as a writable variable, so a script constant binds as Bind::Global
    // here. Routine indices match res.routines.
    for (auto& [sym, slot] : res.globalNames)
        globals_[sym] = Global{slot, false};
    for (std::size_t i = 0; i < res.routines.size(); ++i)
        routineIndex_[res.routines[i]->sym] = uint32_t(i);
    res_.routines = res.routines;
    std::unordered_map<uint32_t, uint32_t> frame;
    // locals lists a frame's (symbol, slot) pairs. Without it the watch sees only globals,
    // routines and host names, and current_ stays null, so a function's name never maps to its
    // result slot.
    if (locals) {
        for (auto& [sym, slot] : *locals)
            frame[sym] = slot;
        locals_ = &frame;
    }
    resolveExpr(&e, false);
}

}  // namespace

Resolution resolveProgram(Program& prog, Interner& interner, const HostRegistry& host)
{
    Resolver r(prog, interner, host);
    return r.run();
}

void resolveWatch(Expr& e, Interner& interner, const HostRegistry& host, const Resolution& res,
    const std::vector<std::pair<uint32_t, uint32_t>>* locals)
{
    // Empty because watch() never reads the program; all names come from res.
    Program dummy;
    Resolver r(dummy, interner, host);
    r.watch(e, res, locals);
}

}  // namespace mirabo::script
