// The node kinds of compiled code. Hot paths (integer arithmetic and
// comparisons, slot access, calls) are inline here; everything else goes to
// the generic routines of the run-time.
#pragma once

#include "scriptengine/src/builtins.h"
#include "scriptengine/src/engine_impl.h"
#include "scriptengine/src/vm.h"

namespace mirabo::script {

// Generic operations on values (run-time).
Value arith(Tok op, const Value& a, const Value& b);
// Returns a value whose sign gives the order of a and b: CompareNode tests it against 0 for <, <=,
// > and >=.
int compareValues(const Value& a, const Value& b);
bool equalValues(const Value& a, const Value& b);
// Reads base at the n index values starting at idx, for example the two values of a[i, j].
Value indexValue(Vm& vm, const Value& base, Value* idx, std::size_t n);
Value& elementRef(Value& base, const Value& index);
void storeIndexed(Vm& vm, Value& base, Value* idx, std::size_t n, Value v);
// Both sym and name are passed, so the host side can look a member up by either.
Value hostGet(Vm& vm, const Value& obj, uint32_t sym, const std::string& name, Value* idx, std::size_t n);
void hostSet(
    Vm& vm, const Value& obj, uint32_t sym, const std::string& name, Value* idx, std::size_t n, Value v);
Value hostCall(Vm& vm, const Value& obj, uint32_t sym, const std::string& name, Value* args, std::size_t n);
Value invokeHandler(
    Vm& vm, const MemberInfo& m, const Handler& h, ObjectRef self, ClassId cls, Value* args, std::size_t n);

template <class F> inline auto guarded(const Node* n, F&& f) -> decltype(f())
{
    try {
        return f();
    } catch (RuntimeError& e) {
        if (e.line == 0) {
            e.line = n->line;
            e.column = n->column;
        }
        throw;
    }
}

// ---- expressions

struct ConstNode : ENode {
    // Each eval returns a copy of v.
    Value v;
    Value eval(Vm&) const override { return v; }
};

struct LocalNode : ENode {
    // Index into vm.locals. ref hands out the slot's address, so assignments and var arguments
    // write the local itself.
    uint32_t slot;
    Value eval(Vm& vm) const override { return vm.locals[slot]; }
    Value* ref(Vm& vm) const override { return &vm.locals[slot]; }
};

// A var parameter: its slot holds a Reference to the caller's storage.
struct RefLocalNode : ENode {
    uint32_t slot;
    // The slot holds a Reference, so both reads and writes go through it to the caller's variable,
    // not to the slot.
    Value eval(Vm& vm) const override { return *vm.locals[slot].rawReference(); }
    Value* ref(Vm& vm) const override { return vm.locals[slot].rawReference(); }
};

struct GlobalNode : ENode {
    uint32_t slot;
    Value eval(Vm& vm) const override { return vm.globals[slot]; }
    Value* ref(Vm& vm) const override { return &vm.globals[slot]; }
};

struct HostVarNode : ENode {
    // Points at storage outside vm; reads and writes through ref go straight to it.
    Value* storage;
    Value eval(Vm&) const override { return *storage; }
    Value* ref(Vm&) const override { return storage; }
};

// Integer operands are handled inline; mixed int and double operands are handled inline for + - *
// /; every other case goes to the run-time arith.
template <Tok OP> struct ArithNode : ENode {
    ENodePtr a, b;
    Value eval(Vm& vm) const override
    {
        Value l = a->eval(vm);
        Value r = b->eval(vm);
        if (l.isInt() && r.isInt()) [[likely]] {
            // Plus, minus and times are done in uint64_t so that overflow wraps instead of being
            // undefined: 9223372036854775807 + 1 gives -9223372036854775808.
            int64_t x = l.rawInt(), y = r.rawInt();
            if constexpr (OP == Tok::Plus)
                return Value(int64_t(uint64_t(x) + uint64_t(y)));
            else if constexpr (OP == Tok::Minus)
                return Value(int64_t(uint64_t(x) - uint64_t(y)));
            else if constexpr (OP == Tok::Star)
                return Value(int64_t(uint64_t(x) * uint64_t(y)));
            else if constexpr (OP == Tok::KwMod) {
                // A divisor of 0 or -1 falls through to arith, since x mod 0 is undefined in C++
                // and the lowest int64 mod -1 overflows.
                if (y != 0 && y != -1)
                    return Value(x % y);
            } else if constexpr (OP == Tok::KwDiv) {
                // Same rule as mod: div by 0 or by -1 is left to arith.
                if (y != 0 && y != -1)
                    return Value(x / y);
            } else if constexpr (OP == Tok::Slash) {
                // / always gives a double, even for two integers: 7 / 2 gives 3.5. A zero divisor
                // is left to arith.
                if (y != 0)
                    return Value(double(x) / double(y));
            }
        } else if constexpr (OP == Tok::Plus || OP == Tok::Minus || OP == Tok::Star || OP == Tok::Slash) {
            // A mixed pair is done in double: 1 + 2.5 gives 3.5. div and mod with a double operand
            // are not handled here.
            if (l.isNumber() && r.isNumber()) {
                double x = l.isInt() ? double(l.rawInt()) : l.rawDouble();
                double y = r.isInt() ? double(r.rawInt()) : r.rawDouble();
                if constexpr (OP == Tok::Plus)
                    return Value(x + y);
                else if constexpr (OP == Tok::Minus)
                    return Value(x - y);
                else if constexpr (OP == Tok::Star)
                    return Value(x * y);
                else if (y != 0.0)
                    return Value(x / y);
            }
        }
        // Strings, other kinds, zero divisors and the cases above that did not return all end
        // here. guarded adds this node's position to any error arith raises.
        return guarded(this, [&] { return arith(OP, l, r); });
    }
};

template <Tok OP> struct CompareNode : ENode {
    ENodePtr a, b;
    // x OP y for two operands of one type: numbers, or compareValues'
    // result against 0.
    template <typename T> static bool holds(T x, T y)
    {
        if constexpr (OP == Tok::Eq)
            return x == y;
        else if constexpr (OP == Tok::Ne)
            return x != y;
        else if constexpr (OP == Tok::Lt)
            return x < y;
        else if constexpr (OP == Tok::Le)
            return x <= y;
        else if constexpr (OP == Tok::Gt)
            return x > y;
        else
            return x >= y;
    }
    bool evalBool(Vm& vm) const override
    {
        Value l = a->eval(vm);
        Value r = b->eval(vm);
        // Two integers compare exactly as int64_t; only a mixed pair is widened to double below,
        // as in 2 < 2.5.
        if (l.isInt() && r.isInt()) [[likely]] {
            int64_t x = l.rawInt(), y = r.rawInt();
            return holds(x, y);
        }
        if (l.isNumber() && r.isNumber()) {
            double x = l.isInt() ? double(l.rawInt()) : l.rawDouble();
            double y = r.isInt() ? double(r.rawInt()) : r.rawDouble();
            return holds(x, y);
        }
        // = and <> use equalValues; the ordering operators test the sign of compareValues, so
        // compareValues(l, r) < 0 means l < r.
        return guarded(this, [&] {
            if constexpr (OP == Tok::Eq)
                return equalValues(l, r);
            else if constexpr (OP == Tok::Ne)
                return !equalValues(l, r);
            else
                return holds(compareValues(l, r), 0);
        });
    }
    // Boolean contexts call evalBool directly and skip building a Value.
    Value eval(Vm& vm) const override { return Value(evalBool(vm)); }
};

// and/or/xor: both operands are always evaluated.
template <Tok OP> struct LogicNode : ENode {
    ENodePtr a, b;
    Value eval(Vm& vm) const override
    {
        Value l = a->eval(vm);
        Value r = b->eval(vm);
        // Only a pair of Booleans is computed inline; any other pair, such as two integers, goes
        // to arith.
        if (l.kind() == ValueKind::Boolean && r.kind() == ValueKind::Boolean) {
            // A Boolean keeps its state in the integer payload; any nonzero payload counts as
            // true.
            bool x = l.rawInt() != 0, y = r.rawInt() != 0;
            if constexpr (OP == Tok::KwAnd)
                return Value(x && y);
            else if constexpr (OP == Tok::KwOr)
                return Value(x || y);
            else
                return Value(x != y);
        }
        return guarded(this, [&] { return arith(OP, l, r); });
    }
    // Goes through eval, so a non-Boolean result from arith is reduced with toBool.
    bool evalBool(Vm& vm) const override { return eval(vm).toBool(); }
};

struct NotNode : ENode {
    ENodePtr a;
    Value eval(Vm& vm) const override
    {
        Value v = a->eval(vm);
        // A Boolean is negated; an integer gets its bits complemented, so not 5 gives -6.
        if (v.kind() == ValueKind::Boolean)
            return Value(v.rawInt() == 0);
        if (v.isInt())
            return Value(~v.rawInt());
        return guarded(this, [&] {
            // Strings and empty values are negated as truth values; any other kind is converted
            // with toInt and complemented.
            if (v.isString() || v.isEmpty())
                return Value(!v.toBool());
            return Value(~v.toInt());
        });
    }
};

struct NegNode : ENode {
    ENodePtr a;
    Value eval(Vm& vm) const override
    {
        Value v = a->eval(vm);
        if (v.isInt())
            return Value(int64_t(0 - uint64_t(v.rawInt())));
        return guarded(this, [&] { return arith(Tok::Minus, Value(int64_t(0)), v); });
    }
};

struct SetNode : ENode {
    // Each item is either a single value or a RangeNode whose lo and hi bound a run of members.
    std::vector<ENodePtr> items;  // ranges are RangeNode
    Value eval(Vm& vm) const override;
};

struct RangeNode : ENode {
    ENodePtr lo, hi;
    // A range only has meaning as a set item; evaluating one as an ordinary expression raises a
    // runtime error.
    Value eval(Vm&) const override { runtimeError("Range not allowed here"); }
};

struct InNode : ENode {
    ENodePtr item;
    ENodePtr set;
    bool evalBool(Vm& vm) const override;
    Value eval(Vm& vm) const override { return Value(evalBool(vm)); }
};

struct IndexNode : ENode {
    ENodePtr base;
    std::vector<ENodePtr> indexes;
    Value eval(Vm& vm) const override;
    Value* ref(Vm& vm) const override;
    Value* place(Vm& vm, Value& keep) const override;
    // Stores into an element that has no storage of its own (a character of
    // a text, an indexed default property).
    void store(Vm& vm, Value v) const;
};

struct MemberNode : ENode {
    ENodePtr object;
    uint32_t sym;
    std::string name;
    // Empty for a plain property; otherwise the index values of an indexed property read.
    std::vector<ENodePtr> indexes;  // indexed property
    Value eval(Vm& vm) const override;
};

struct MemberCallNode : ENode {
    ENodePtr object;
    uint32_t sym;
    std::string name;
    std::vector<ENodePtr> args;
    Value eval(Vm& vm) const override;
};

// Arguments of a call. A script routine gets a Reference to the storage of
// each var argument; a built-in gets its value and it is written back after
// the call (built-ins run no script code, so nobody can tell the difference).
struct ArgList {
    std::vector<ENodePtr> args;
    // Marks which arguments are var arguments, and so are passed by Reference or written back
    // after the call.
    std::vector<bool> byRef;
};

struct RoutineCallNode : ENode {
    const RoutineCode* routine;
    ArgList list;
    Value eval(Vm& vm) const override;
};

struct HostCallNode : ENode {
    const MemberInfo* member;
    bool property = false;  // getter of a default-instance property
    bool useDefault = false;
    std::vector<ENodePtr> args;
    Value eval(Vm& vm) const override;
};

struct BuiltinNode : ENode {
    const BuiltinInfo* info;
    ArgList list;
    Value eval(Vm& vm) const override;
};

struct ExceptionCreateNode : ENode {
    ExceptionClass cls;
    ENodePtr message;
    Value eval(Vm& vm) const override;
};

// ---- statements

struct ExprStmt : SNode {
    // The value is discarded; the expression runs only for its side effects, such as a call.
    ENodePtr e;
    Flow exec(Vm& vm) const override
    {
        e->eval(vm);
        return Flow::Normal;
    }
};

struct AssignLocal : SNode {
    uint32_t slot;
    ENodePtr value;
    Flow exec(Vm& vm) const override
    {
        // Stores the result as it is, with no type conversion.
        vm.locals[slot] = value->eval(vm);
        return Flow::Normal;
    }
};

// Whether a value already has the representation of a declared type.
inline bool fits(const Value& v, BaseType t)
{
    switch (t) {
    case BaseType::Variant:
        return true;
    case BaseType::Integer:
    case BaseType::Int64:
        return v.isInt();
    case BaseType::Double:
        return v.isDouble();
    case BaseType::Boolean:
        return v.kind() == ValueKind::Boolean;
    case BaseType::String:
        return v.isString();
    default:
        return false;
    }
}

struct AssignRef : SNode {
    ENodePtr target;  // names a variable
    ENodePtr value;
    TypeRef type;
    bool typed = false;
    Flow exec(Vm& vm) const override
    {
        // The value is evaluated before target->ref is called, so the target's address is taken
        // only after any code the value runs.
        Value v = value->eval(vm);
        Value* dst = target->ref(vm);
        // Untyped targets, and values already in the declared form, are stored without calling
        // coerce.
        if (typed && !fits(v, type.base))
            *dst = guarded(this, [&] { return coerce(std::move(v), type); });
        else
            *dst = std::move(v);
        return Flow::Normal;
    }
};

// Integer-typed local: integers go straight in, anything else converts.
struct AssignLocalInt : SNode {
    uint32_t slot;
    ENodePtr value;
    TypeRef type;
    Flow exec(Vm& vm) const override
    {
        Value v = value->eval(vm);
        // Only Integer and Int64 take an integer as is. Other declared types, and non-integer
        // values, are converted by coerce.
        if (v.isInt() && (type.base == BaseType::Integer || type.base == BaseType::Int64))
            vm.locals[slot] = std::move(v);
        else
            vm.locals[slot] = guarded(this, [&] { return coerce(std::move(v), type); });
        return Flow::Normal;
    }
};

struct AssignIndexStmt : SNode {
    ENodePtr base;  // has ref(), or evaluates to an object
    std::vector<ENodePtr> indexes;
    ENodePtr value;
    Flow exec(Vm& vm) const override;
};

struct AssignMemberStmt : SNode {
    ENodePtr object;
    uint32_t sym;
    std::string name;
    std::vector<ENodePtr> indexes;
    ENodePtr value;
    Flow exec(Vm& vm) const override;
};

struct AssignDefaultProperty : SNode {
    const MemberInfo* member;
    std::vector<ENodePtr> indexes;
    ENodePtr value;
    Flow exec(Vm& vm) const override;
};

struct BlockStmt : SNode {
    BlockStmt() { stoppable = false; }
    std::vector<SNodePtr> body;
    Flow exec(Vm& vm) const override
    {
        for (const auto& s : body) {
            // The first Break, Continue or Exit stops the block and is passed on to the enclosing
            // statement.
            Flow f = run(vm, s.get());
            if (f != Flow::Normal) [[unlikely]]
                return f;
        }
        return Flow::Normal;
    }
};

struct IfStmt : SNode {
    ENodePtr cond;
    SNodePtr thenS, elseS;
    Flow exec(Vm& vm) const override
    {
        // A missing branch counts as an empty statement.
        if (cond->evalBool(vm))
            return thenS ? run(vm, thenS.get()) : Flow::Normal;
        return elseS ? run(vm, elseS.get()) : Flow::Normal;
    }
};

struct WhileStmt : SNode {
    ENodePtr cond;
    SNodePtr body;
    Flow exec(Vm& vm) const override
    {
        // The head is marked on every pass, so even a loop without a body
        // can be paused and reset.
        for (bool first = true;; first = false) {
            // The first pass skips mark; each later pass marks the head before testing the
            // condition again.
            if (!first)
                mark(vm, this);
            if (!cond->evalBool(vm))
                break;
            // A loop with no body keeps re-testing the condition.
            if (!body)
                continue;
            Flow f = run(vm, body.get());
            // Break ends the loop normally; Continue just starts the next pass; Exit leaves the
            // loop and is passed on.
            if (f == Flow::Break)
                break;
            if (f == Flow::Exit)
                return f;
        }
        return Flow::Normal;
    }
};

struct RepeatStmt : SNode {
    std::vector<SNodePtr> body;
    ENodePtr cond;
    Flow exec(Vm& vm) const override
    {
        for (;;) {
            // The body always runs at least once. Continue stops the current pass and goes on to
            // the until test, Break ends the loop normally, and Exit is passed on.
            for (const auto& s : body) {
                Flow f = run(vm, s.get());
                if (f == Flow::Break)
                    return Flow::Normal;
                if (f == Flow::Exit)
                    return f;
                if (f == Flow::Continue)
                    break;
            }
            // The condition is tested after each pass; the loop ends when it is true.
            mark(vm, this);
            if (cond->evalBool(vm))
                return Flow::Normal;
        }
    }
};

struct ForStmt : SNode {
    ENodePtr var;  // has ref()
    ENodePtr from, to;
    bool downto = false;
    TypeRef type;
    SNodePtr body;
    Flow exec(Vm& vm) const override;
};

struct CaseStmt : SNode {
    ENodePtr selector;
    struct Branch {
        std::vector<std::pair<ENodePtr, ENodePtr>> labels;
        SNodePtr body;
    };
    std::vector<Branch> branches;
    std::vector<SNodePtr> elseBody;
    Flow exec(Vm& vm) const override;
};

struct FlowStmt : SNode {
    // Returns the stored flow, such as Break or Continue, for the enclosing loop or routine to act
    // on.
    Flow flow;
    Flow exec(Vm&) const override { return flow; }
};

struct ExitStmt : SNode {
    ENodePtr value;
    // Local slot that holds the function result.
    uint32_t resultSlot = 0;
    TypeRef type;
    Flow exec(Vm& vm) const override
    {
        if (value) {
            Value v = value->eval(vm);
            // The value is always passed through coerce to the result type, and then Exit leaves
            // the routine.
            vm.locals[resultSlot] = guarded(this, [&] { return coerce(std::move(v), type); });
        }
        return Flow::Exit;
    }
};

struct TryExceptStmt : SNode {
    std::vector<SNodePtr> body;
    struct Handler {
        ExceptionClass cls = ExceptionClass::Exception;
        bool hasVar = false;
        bool global = false;
        bool reference = false;  // the name is a var parameter
        uint32_t slot = 0;
        SNodePtr body;
    };
    std::vector<Handler> handlers;
    std::vector<SNodePtr> elseBody;  // the else part, or the whole except part without handlers
    // When false, an exception that matches no handler is not caught here.
    bool catchAll = true;            // an exception no handler matches goes to elseBody, not on
    Flow exec(Vm& vm) const override;
};

struct TryFinallyStmt : SNode {
    std::vector<SNodePtr> body;
    std::vector<SNodePtr> finallyBody;
    Flow exec(Vm& vm) const override;
};

struct RaiseStmt : SNode {
    ENodePtr value;
    Flow exec(Vm& vm) const override;
};

struct WriteStmt : SNode {
    struct Item {
        ENodePtr value;
        ENodePtr width;
        ENodePtr decimals;
    };
    std::vector<Item> items;
    bool newline = false;
    Flow exec(Vm& vm) const override;
};

struct ReadStmt : SNode {
    // Each target gets the value converted to the type at the same position in types.
    std::vector<ENodePtr> targets;  // have ref()
    std::vector<TypeRef> types;
    Flow exec(Vm& vm) const override;
};

}  // namespace mirabo::script
