// Code generation: every name is already bound, so each node reads a slot,
// calls a known routine or handler, or applies an operator specialised for
// its token.
#include "scriptengine/src/codegen.h"

#include "scriptengine/src/nodes.h"

namespace mirabo::script {

namespace {

bool isIntegral(BaseType t)
{
    // Integer, Int64, Cardinal, Byte and Word count as integral, and arithmetic on any pair of
    // them is typed Int64.
    return t == BaseType::Integer || t == BaseType::Int64 || t == BaseType::Cardinal || t == BaseType::Byte
        || t == BaseType::Word;
}

// Walks a tree whose names are already bound and builds executable nodes, giving each expression
// node a static type in stype that later operators use to pick their result type. routine_ is the
// routine being compiled and is null for the main block, global initialisers and global watches;
// loops_ counts enclosing loops so break and continue can be checked.
class Codegen {
public:
    Codegen(const Resolution& res, ProgramCode& code, EngineImpl& engine)
        : res_(res)
        , code_(code)
        , eng_(engine)
    {
    }

    void program(Program& prog);
    ENodePtr watch(Expr& e, const RoutineCode* r)
    {
        // With r null, the watch is compiled in global scope, so Local bindings get Variant types.
        routine_ = r;
        return expr(&e);
    }

private:
    [[noreturn]] void fail(const std::string& msg, int line, int column)
    {
        throw SyntaxError{msg, line, column};
    }
    // Compile errors are thrown as SyntaxError carrying the position of the offending node.
    [[noreturn]] void fail(const std::string& msg, const Expr* e)
    {
        throw SyntaxError{msg, e->line, e->column};
    }

    template <class N> std::unique_ptr<N> make(const Expr* at)
    {
        auto n = std::make_unique<N>();
        n->line = at->line;
        n->column = at->column;
        return n;
    }
    template <class N> std::unique_ptr<N> makeS(const Stmt* at)
    {
        auto n = std::make_unique<N>();
        n->line = at->line;
        n->column = at->column;
        // stopLine is the statement's first line; makeAssign keeps it even when it moves line and
        // column to a part of the target.
        n->stopLine = at->line;
        return n;
    }
    // Errors of an assignment point at its target, or at the '[' or member
    // name of the target that failed.
    template <class N> std::unique_ptr<N> makeAssign(const Stmt* s, const Expr* at = nullptr)
    {
        auto n = makeS<N>(s);
        if (at) {
            n->line = at->line;
            n->column = at->column;
        }
        return n;
    }

    ENodePtr constant(const Expr* at, Value v, BaseType t)
    {
        auto n = make<ConstNode>(at);
        n->v = std::move(v);
        n->stype = t;
        return n;
    }

    const TypeRef& slotType(Bind b, uint32_t index) const
    {
        static const TypeRef variant;
        if (b == Bind::Local)
            return routine_ ? routine_->slotTypes[index] : variant;
        // Globals and constants share one type table indexed by global slot.
        if (b == Bind::Global || b == Bind::Constant)
            return res_.globalTypes[index];
        return variant;
    }

    // A var parameter's slot holds a reference to the caller's storage.
    bool isReference(uint32_t slot) const
    {
        // Only slots below paramCount are parameters, so only they can hold references; the main
        // program has none.
        return routine_ && slot < routine_->paramCount && routine_->byRef[slot];
    }

    const MemberInfo* defaultMember(uint32_t sym) const
    {
        const HostRegistry& host = eng_.host;
        // The member is looked up in the class of the registered default instance.
        return host.findMember(host.objects[host.defaultInstance.slot].cls, sym);
    }

    void checkCount(const Expr* at, std::size_t given, std::size_t min, std::size_t max)
    {
        if (given < min)
            fail("Not enough actual parameters", at);
        if (given > max)
            fail("Too many actual parameters", at);
    }

    ENodePtr variable(Expr* e);
    ENodePtr expr(Expr* e);
    ENodePtr nameExpr(Expr* e);
    ENodePtr binary(Expr* e);
    ENodePtr call(
        Expr* e, Expr* callee, std::vector<ExprPtr>::iterator first, std::vector<ExprPtr>::iterator last);
    void args(ArgList& list, std::vector<ExprPtr>::iterator first, std::vector<ExprPtr>::iterator last,
        const std::function<bool(std::size_t)>& byRef);

    SNodePtr stmt(Stmt* s);
    SNodePtr assign(Stmt* s);
    SNodePtr callStmt(Stmt* s);
    void list(std::vector<SNodePtr>& out, std::vector<StmtPtr>& in)
    {
        for (auto& s : in)
            out.push_back(stmt(s.get()));
    }

    const Resolution& res_;
    ProgramCode& code_;
    EngineImpl& eng_;
    const RoutineCode* routine_ = nullptr;
    int loops_ = 0;
};

// Only storage gets a node: locals, globals, constants and host variables; everything else gives
// null, which assign, read and for use to reject a target.
ENodePtr Codegen::variable(Expr* e)
{
    switch (e->bind) {
    case Bind::Local: {
        // A var parameter's slot holds a reference to the caller's storage, so it needs
        // RefLocalNode rather than LocalNode.
        if (isReference(e->index)) {
            auto n = make<RefLocalNode>(e);
            n->slot = e->index;
            n->stype = slotType(e->bind, e->index).base;
            return n;
        }
        auto n = make<LocalNode>(e);
        n->slot = e->index;
        n->stype = slotType(e->bind, e->index).base;
        return n;
    }
    case Bind::Global:
    case Bind::Constant: {
        auto n = make<GlobalNode>(e);
        n->slot = e->index;
        n->stype = slotType(e->bind, e->index).base;
        return n;
    }
    case Bind::HostVar: {
        auto n = make<HostVarNode>(e);
        // The host variable's storage is bound into the node here, at compile time.
        n->storage = eng_.host.vars[e->index];
        return n;
    }
    default:
        return nullptr;
    }
}

ENodePtr Codegen::nameExpr(Expr* e)
{
    if (ENodePtr v = variable(e))
        return v;
    HostRegistry& host = eng_.host;
    switch (e->bind) {
    case Bind::HostConst:
        return constant(e, host.consts[e->index], BaseType::Variant);
    case Bind::HostObject:
        return constant(e, Value::object(host.namedObjects[e->index]), BaseType::Variant);
    case Bind::HostClass:
        return constant(e, Value::classRef(e->index), BaseType::Variant);
    case Bind::Routine: {
        const RoutineCode* r = code_.routines[e->index].get();
        // A bare name of a function with no required parameters is a call to it; a procedure, or a
        // function that needs arguments, gives the routine value itself.
        if (r->isFunction && r->requiredCount == 0) {
            auto n = make<RoutineCallNode>(e);
            n->routine = r;
            n->stype = r->slotTypes[r->resultSlot].base;
            return n;
        }
        return constant(e, Value::routine(e->index), BaseType::Variant);
    }
    case Bind::HostFunction:
    case Bind::DefaultMember:
    case Bind::Builtin:
        // Host functions, default members and builtins written without parentheses compile as
        // calls with no arguments, so their argument counts are still checked.
        return call(e, e, {}, {});
    default:
        fail("Undeclared identifier: '" + e->text + "'", e);
    }
}

ENodePtr Codegen::binary(Expr* e)
{
    ENodePtr a = expr(e->kids[0].get());
    // With Tok::KwOf the left operand is tested for membership in the right, and the result is
    // Boolean.
    if (e->op == Tok::KwOf) {
        auto n = make<InNode>(e);
        n->item = std::move(a);
        n->set = expr(e->kids[1].get());
        n->stype = BaseType::Boolean;
        return n;
    }
    // Ranges are handled only in set literals and case labels; anywhere else they raise.
    if (e->op == Tok::DotDot)
        fail("Range not allowed here", e);
    ENodePtr b = expr(e->kids[1].get());
    BaseType ta = a->stype, tb = b->stype;
    // Two integral operands give Int64; a Double with a Double or an integral gives Double;
    // anything else stays Variant and is settled at run time. Integer + Double gives Double, and
    // Integer + String gives Variant.
    BaseType numeric = (isIntegral(ta) && isIntegral(tb)) ? BaseType::Int64
        : ((ta == BaseType::Double && (tb == BaseType::Double || isIntegral(tb)))
              || (tb == BaseType::Double && isIntegral(ta)))
        ? BaseType::Double
        : BaseType::Variant;
    // build moves a and b into the node, so each path calls it exactly once.
    auto build = [&]<class N>(BaseType t) -> ENodePtr {
        auto n = make<N>(e);
        n->a = std::move(a);
        n->b = std::move(b);
        n->stype = t;
        return n;
    };
    switch (e->op) {
    case Tok::Plus: {
        // Plus on two strings or characters is concatenation typed String, so 'a' + 'b' is String,
        // not Char.
        bool strings = (ta == BaseType::String || ta == BaseType::Char)
            && (tb == BaseType::String || tb == BaseType::Char);
        return build.operator()<ArithNode<Tok::Plus>>(strings ? BaseType::String : numeric);
    }
    case Tok::Minus:
        return build.operator()<ArithNode<Tok::Minus>>(numeric);
    case Tok::Star:
        return build.operator()<ArithNode<Tok::Star>>(numeric);
    case Tok::Slash:
        // '/' always yields Double, and div, mod, shl and shr always yield Int64, whatever the
        // operand types.
        return build.operator()<ArithNode<Tok::Slash>>(BaseType::Double);
    case Tok::KwDiv:
        return build.operator()<ArithNode<Tok::KwDiv>>(BaseType::Int64);
    case Tok::KwMod:
        return build.operator()<ArithNode<Tok::KwMod>>(BaseType::Int64);
    case Tok::KwShl:
        return build.operator()<ArithNode<Tok::KwShl>>(BaseType::Int64);
    case Tok::KwShr:
        return build.operator()<ArithNode<Tok::KwShr>>(BaseType::Int64);
    case Tok::KwAnd:
    case Tok::KwOr:
    case Tok::KwXor: {
        // and, or and xor are Boolean on two Booleans, bitwise Int64 on two integrals, and Variant
        // otherwise.
        BaseType t = (ta == BaseType::Boolean && tb == BaseType::Boolean) ? BaseType::Boolean
            : (isIntegral(ta) && isIntegral(tb))                          ? BaseType::Int64
                                                                          : BaseType::Variant;
        if (e->op == Tok::KwAnd)
            return build.operator()<LogicNode<Tok::KwAnd>>(t);
        if (e->op == Tok::KwOr)
            return build.operator()<LogicNode<Tok::KwOr>>(t);
        return build.operator()<LogicNode<Tok::KwXor>>(t);
    }
    case Tok::Eq:
        return build.operator()<CompareNode<Tok::Eq>>(BaseType::Boolean);
    case Tok::Ne:
        return build.operator()<CompareNode<Tok::Ne>>(BaseType::Boolean);
    case Tok::Lt:
        return build.operator()<CompareNode<Tok::Lt>>(BaseType::Boolean);
    case Tok::Le:
        return build.operator()<CompareNode<Tok::Le>>(BaseType::Boolean);
    case Tok::Gt:
        return build.operator()<CompareNode<Tok::Gt>>(BaseType::Boolean);
    case Tok::Ge:
        return build.operator()<CompareNode<Tok::Ge>>(BaseType::Boolean);
    default:
        fail("Operator not supported", e);
    }
}

// byRef(i) says whether position i is a var parameter; each argument is compiled, and a var
// position must be a variable.
void Codegen::args(ArgList& list, std::vector<ExprPtr>::iterator first, std::vector<ExprPtr>::iterator last,
    const std::function<bool(std::size_t)>& byRef)
{
    std::size_t i = 0;
    bool anyRef = false;
    for (auto it = first; it != last; ++it, ++i) {
        Expr* a = it->get();
        // The x:w:d form is accepted only in write statements, so here it raises.
        if (a->kind == EK::Formatted)
            fail("Illegal format specifier", a);
        ENodePtr n = expr(a);
        bool ref = byRef(i);
        if (ref) {
            // Only plain locals, globals, host variables and indexed expressions can be passed by
            // reference; constants, calls, members and operators are refused.
            bool isVar
                = (a->kind == EK::Name
                      && (a->bind == Bind::Local || a->bind == Bind::Global || a->bind == Bind::HostVar))
                || a->kind == EK::Index;
            if (!isVar) {
                const Expr* first = a;
                // The error points at the leftmost part of the expression, so passing a + b as a
                // var argument marks a.
                while (!first->kids.empty()
                    && (first->kind == EK::Binary || first->kind == EK::Index || first->kind == EK::Member
                        || first->kind == EK::Call))
                    first = first->kids[0].get();
                fail("Variable identifier expected", first);
            }
            anyRef = true;
        }
        list.args.push_back(std::move(n));
        list.byRef.push_back(ref);
    }
    // When no argument is by reference, byRef is emptied, so an empty byRef means every argument
    // is passed by value.
    if (!anyRef)
        list.byRef.clear();
}

ENodePtr Codegen::call(
    Expr* e, Expr* callee, std::vector<ExprPtr>::iterator first, std::vector<ExprPtr>::iterator last)
{
    std::size_t count = std::size_t(last - first);
    HostRegistry& host = eng_.host;
    if (callee->kind == EK::Member) {
        Expr* object = callee->kids[0].get();
        ExceptionClass cls;
        // A builtin name with index UINT32_MAX that names a known exception class, followed by
        // .Create, builds the exception directly and takes exactly one message argument.
        if (object->kind == EK::Name && object->bind == Bind::Builtin && object->index == UINT32_MAX
            && findExceptionClass(eng_.interner.name(object->sym), cls)
            && eng_.interner.name(callee->sym) == "create") {
            checkCount(e, count, 1, 1);
            auto n = make<ExceptionCreateNode>(e);
            n->cls = cls;
            n->message = expr(first->get());
            return n;
        }
        // Other member calls are resolved by name at run time, so their arguments get neither
        // count nor var checks here; errors point at the member name.
        auto n = make<MemberCallNode>(callee);
        n->object = expr(object);
        n->sym = callee->sym;
        n->name = eng_.interner.name(callee->sym);
        for (auto it = first; it != last; ++it)
            n->args.push_back(expr(it->get()));
        return n;
    }
    if (callee->kind != EK::Name)
        fail("Procedure or function expected", callee);
    switch (callee->bind) {
    case Bind::Routine: {
        const RoutineCode* r = code_.routines[callee->index].get();
        // The count must lie between the parameters without defaults and all parameters.
        checkCount(e, count, r->requiredCount, r->paramCount);
        auto n = make<RoutineCallNode>(e);
        n->routine = r;
        // Procedures have no result slot, so their calls are typed Variant.
        n->stype = r->isFunction ? r->slotTypes[r->resultSlot].base : BaseType::Variant;
        args(n->list, first, last, [&](std::size_t i) { return r->byRef[i]; });
        return n;
    }
    case Bind::HostFunction:
    case Bind::DefaultMember: {
        const MemberInfo* m = callee->bind == Bind::HostFunction ? host.functions[callee->index].get()
                                                                 : defaultMember(callee->sym);
        // Events cannot be called, only assigned.
        if (m->kind == MemberInfo::Kind::Event)
            fail("'" + callee->text + "' is an event", callee);
        // A negative argCount means the host member accepts any number of arguments.
        if (m->argCount >= 0)
            checkCount(e, count, std::size_t(m->argCount), std::size_t(m->argCount));
        auto n = make<HostCallNode>(e);
        n->member = m;
        n->property = m->kind == MemberInfo::Kind::Property;
        n->useDefault = callee->bind == Bind::DefaultMember;
        // Host result kinds map Integer to Int64 and Text to String; any other kind is Variant.
        n->stype = m->result == ResultKind::Integer ? BaseType::Int64
            : m->result == ResultKind::Text         ? BaseType::String
                                                    : BaseType::Variant;
        for (auto it = first; it != last; ++it)
            n->args.push_back(expr(it->get()));
        return n;
    }
    case Bind::Builtin: {
        // Index UINT32_MAX marks names such as write and readln that callStmt handles only as
        // statements, so using one in an expression raises.
        if (callee->index == UINT32_MAX)
            fail("Expression expected but '" + callee->text + "' found", callee);
        const BuiltinInfo& b = builtinAt(callee->index);
        checkCount(e, count, std::size_t(b.minArgs), std::size_t(b.maxArgs));
        auto n = make<BuiltinNode>(e);
        n->info = &b;
        n->stype = b.result;
        // Bit i of refMask marks argument i as var: SetLength's mask 1 makes only its first
        // argument a reference.
        args(n->list, first, last, [&](std::size_t i) { return (b.refMask >> i) & 1; });
        return n;
    }
    default:
        fail("Procedure or function expected", callee);
    }
}

ENodePtr Codegen::expr(Expr* e)
{
    switch (e->kind) {
    case EK::IntLit:
        // Literals in the 32-bit range are typed Integer and larger ones Int64; both hold 64-bit
        // values.
        return constant(e, Value(e->ival),
            (e->ival >= INT32_MIN && e->ival <= INT32_MAX) ? BaseType::Integer : BaseType::Int64);
    case EK::FloatLit:
        return constant(e, Value(e->dval), BaseType::Double);
    case EK::StrLit:
        // A one-character literal is typed Char, so 'a' is Char and 'ab' is String.
        return constant(e, Value(e->text), e->text.size() == 1 ? BaseType::Char : BaseType::String);
    case EK::BoolLit:
        return constant(e, Value(e->ival != 0), BaseType::Boolean);
    case EK::Nil:
        return constant(e, Value::null(), BaseType::Variant);
    case EK::Name:
        return nameExpr(e);
    case EK::AddrOf:
        return constant(e, Value::routine(e->index), BaseType::Variant);
    case EK::Unary: {
        ENodePtr a = expr(e->kids[0].get());
        // Unary plus adds no node and returns its operand.
        if (e->op == Tok::Plus)
            return a;
        if (e->op == Tok::Minus) {
            BaseType t = a->stype;
            auto n = make<NegNode>(e);
            n->a = std::move(a);
            // Negation keeps integral operands as Int64 and doubles as Double; anything else is
            // Variant.
            n->stype = isIntegral(t)    ? BaseType::Int64
                : t == BaseType::Double ? BaseType::Double
                                        : BaseType::Variant;
            return n;
        }
        // Any other unary operator is compiled as not: Boolean on a Boolean, bitwise Int64 on an
        // integral.
        BaseType t = a->stype;
        auto n = make<NotNode>(e);
        n->a = std::move(a);
        n->stype = t == BaseType::Boolean ? BaseType::Boolean
            : isIntegral(t)               ? BaseType::Int64
                                          : BaseType::Variant;
        return n;
    }
    case EK::Binary:
        return binary(e);
    case EK::Call: {
        Expr* callee = e->kids[0].get();
        return call(e, callee, e->kids.begin() + 1, e->kids.end());
    }
    case EK::Index: {
        Expr* base = e->kids[0].get();
        // Indexing a member, as in obj.Items[i], becomes one MemberNode carrying the indexes,
        // positioned at the member name.
        if (base->kind == EK::Member) {
            auto n = make<MemberNode>(base);
            n->object = expr(base->kids[0].get());
            n->sym = base->sym;
            n->name = eng_.interner.name(base->sym);
            for (auto it = e->kids.begin() + 1; it != e->kids.end(); ++it)
                n->indexes.push_back(expr(it->get()));
            return n;
        }
        if (base->kind == EK::Name && base->bind == Bind::DefaultMember) {
            const MemberInfo* m = defaultMember(base->sym);
            // An indexed default property is a call with the indexes as its arguments; other
            // default members fall through to plain indexing.
            if (m->kind == MemberInfo::Kind::Property)
                return call(e, base, e->kids.begin() + 1, e->kids.end());
        }
        auto n = make<IndexNode>(e);
        n->base = expr(base);
        BaseType bt = n->base->stype;
        for (auto it = e->kids.begin() + 1; it != e->kids.end(); ++it)
            n->indexes.push_back(expr(it->get()));
        // A single index into a String gives a Char.
        if (bt == BaseType::String && n->indexes.size() == 1)
            n->stype = BaseType::Char;
        if (base->kind == EK::Name && (base->bind == Bind::Local || base->bind == Bind::Global)) {
            const TypeRef* t = &slotType(base->bind, base->index);
            std::size_t depth = 0;
            // For a declared array variable each index peels one element type, and only when every
            // index is matched does the node take that type: with a: array of array of Integer,
            // a[i, j] is Integer, while a[i, j, k] keeps the earlier stype.
            while (depth < n->indexes.size() && t->base == BaseType::Array && t->element) {
                t = t->element.get();
                ++depth;
            }
            if (depth == n->indexes.size())
                n->stype = t->base;
        }
        return n;
    }
    case EK::Member: {
        auto n = make<MemberNode>(e);
        n->object = expr(e->kids[0].get());
        n->sym = e->sym;
        n->name = eng_.interner.name(e->sym);
        return n;
    }
    case EK::SetLit: {
        auto n = make<SetNode>(e);
        for (auto& k : e->kids) {
            // A lo..hi item in a set literal becomes a RangeNode; other items are single values.
            if (k->kind == EK::Binary && k->op == Tok::DotDot) {
                auto r = make<RangeNode>(k.get());
                r->lo = expr(k->kids[0].get());
                r->hi = expr(k->kids[1].get());
                n->items.push_back(std::move(r));
            } else {
                n->items.push_back(expr(k.get()));
            }
        }
        return n;
    }
    case EK::Formatted:
        // The x:w:d form is allowed only as a write item, which callStmt handles.
        fail("Illegal format specifier", e);
    }
    fail("Expression expected", e);
}

SNodePtr Codegen::assign(Stmt* s)
{
    Expr* t = s->target.get();
    if (t->kind == EK::Name) {
        // A default member can be a target only if it is a property.
        if (t->bind == Bind::DefaultMember) {
            const MemberInfo* m = defaultMember(t->sym);
            if (m->kind != MemberInfo::Kind::Property)
                fail("Left side cannot be assigned to", t);
            auto n = makeAssign<AssignDefaultProperty>(s, t);
            n->member = m;
            n->value = expr(s->value.get());
            return n;
        }
        ENodePtr target = variable(t);
        // Only storage can be assigned; routines, host constants and other bindings raise.
        if (!target)
            fail("Left side cannot be assigned to", t);
        const TypeRef& type = slotType(t->bind, t->index);
        ENodePtr value = expr(s->value.get());
        // A plain local is one that is not a var parameter, so its slot holds the value itself.
        bool plainLocal = t->bind == Bind::Local && !isReference(t->index);
        // An untyped plain local takes the value as it is through AssignLocal.
        if (plainLocal && type.base == BaseType::Variant) {
            auto n = makeAssign<AssignLocal>(s);
            n->slot = t->index;
            n->value = std::move(value);
            return n;
        }
        // An integral plain local gets AssignLocalInt, which carries the declared TypeRef.
        if (plainLocal && isIntegral(type.base)) {
            auto n = makeAssign<AssignLocalInt>(s);
            n->slot = t->index;
            n->value = std::move(value);
            n->type = type;
            return n;
        }
        // Everything else, including globals, constants, host variables, var parameters and typed
        // non-integral locals, goes through AssignRef; typed is false only for a Variant slot.
        auto n = makeAssign<AssignRef>(s);
        n->target = std::move(target);
        n->value = std::move(value);
        n->type = type;
        n->typed = type.base != BaseType::Variant;
        return n;
    }
    if (t->kind == EK::Index) {
        Expr* base = t->kids[0].get();
        if (base->kind == EK::Member) {
            // Errors point at the member name of an indexed property target.
            auto n = makeAssign<AssignMemberStmt>(s, base);
            n->object = expr(base->kids[0].get());
            n->sym = base->sym;
            n->name = eng_.interner.name(base->sym);
            for (auto it = t->kids.begin() + 1; it != t->kids.end(); ++it)
                n->indexes.push_back(expr(it->get()));
            n->value = expr(s->value.get());
            return n;
        }
        if (base->kind == EK::Name && base->bind == Bind::DefaultMember) {
            const MemberInfo* m = defaultMember(base->sym);
            if (m->kind != MemberInfo::Kind::Property)
                fail("Left side cannot be assigned to", t);
            // An indexed default property is assigned with its indexes compiled in order before
            // the value.
            auto n = makeAssign<AssignDefaultProperty>(s, t);
            n->member = m;
            for (auto it = t->kids.begin() + 1; it != t->kids.end(); ++it)
                n->indexes.push_back(expr(it->get()));
            n->value = expr(s->value.get());
            return n;
        }
        // Errors of an indexed target point at the target expression.
        auto n = makeAssign<AssignIndexStmt>(s, t);
        n->base = expr(base);
        for (auto it = t->kids.begin() + 1; it != t->kids.end(); ++it)
            n->indexes.push_back(expr(it->get()));
        n->value = expr(s->value.get());
        return n;
    }
    if (t->kind == EK::Member) {
        auto n = makeAssign<AssignMemberStmt>(s, t);
        n->object = expr(t->kids[0].get());
        n->sym = t->sym;
        n->name = eng_.interner.name(t->sym);
        Expr* v = s->value.get();
        // An event takes the routine itself, never its result.
        if (v->kind == EK::Name && v->bind == Bind::Routine)
            n->value = constant(v, Value::routine(v->index), BaseType::Variant);
        else
            n->value = expr(v);
        return n;
    }
    fail("Left side cannot be assigned to", t);
}

SNodePtr Codegen::callStmt(Stmt* s)
{
    Expr* e = s->value.get();
    Expr* callee = e->kind == EK::Call ? e->kids[0].get() : e;
    // write, writeln, read and readln are builtins with index UINT32_MAX that become statements
    // here; any other such name raises.
    if (callee->kind == EK::Name && callee->bind == Bind::Builtin && callee->index == UINT32_MAX) {
        const std::string& name = eng_.interner.name(callee->sym);
        // A bare writeln without parentheses has first equal to last, so it has no items.
        auto first = e->kind == EK::Call ? e->kids.begin() + 1 : e->kids.end();
        auto last = e->kids.end();
        if (name == "write" || name == "writeln") {
            auto n = makeS<WriteStmt>(s);
            n->newline = name == "writeln";
            for (auto it = first; it != last; ++it) {
                Expr* a = it->get();
                WriteStmt::Item item;
                if (a->kind == EK::Formatted) {
                    item.value = expr(a->kids[0].get());
                    // The width is required and decimals are optional: x:8 has two kids and x:8:2
                    // has three.
                    item.width = expr(a->kids[1].get());
                    if (a->kids.size() > 2)
                        item.decimals = expr(a->kids[2].get());
                } else {
                    item.value = expr(a);
                }
                n->items.push_back(std::move(item));
            }
            return n;
        }
        if (name == "readln" || name == "read") {
            auto n = makeS<ReadStmt>(s);
            for (auto it = first; it != last; ++it) {
                Expr* a = it->get();
                // Each read target must be storage, and its declared type is stored at the same
                // position as the target.
                ENodePtr v = variable(a);
                if (!v)
                    fail("Variable required", a);
                n->types.push_back(slotType(a->bind, a->index));
                n->targets.push_back(std::move(v));
            }
            return n;
        }
        fail("Statement expected", callee);
    }
    auto n = makeS<ExprStmt>(s);
    // A bare routine name as a statement is always a call, even for a function, unlike nameExpr;
    // checkCount with 0 refuses routines that need arguments.
    if (e->kind == EK::Name && e->bind == Bind::Routine) {
        const RoutineCode* r = code_.routines[e->index].get();
        checkCount(e, 0, r->requiredCount, r->paramCount);
        auto c = make<RoutineCallNode>(e);
        c->routine = r;
        n->e = std::move(c);
        return n;
    }
    // A bare variable or constant name is not a statement.
    if (e->kind == EK::Name
        && (e->bind == Bind::Local || e->bind == Bind::Global || e->bind == Bind::HostVar
            || e->bind == Bind::Constant || e->bind == Bind::HostConst))
        fail("Statement expected", e);
    n->e = expr(e);
    return n;
}

SNodePtr Codegen::stmt(Stmt* s)
{
    switch (s->kind) {
    case SK::Empty:
        // An empty statement compiles to an empty block.
        return makeS<BlockStmt>(s);
    case SK::Block: {
        auto n = makeS<BlockStmt>(s);
        list(n->body, s->body);
        return n;
    }
    case SK::Assign:
        return assign(s);
    case SK::Call:
        return callStmt(s);
    case SK::If: {
        auto n = makeS<IfStmt>(s);
        n->cond = expr(s->value.get());
        if (s->thenStmt)
            n->thenS = stmt(s->thenStmt.get());
        if (s->elseStmt)
            n->elseS = stmt(s->elseStmt.get());
        return n;
    }
    case SK::While: {
        auto n = makeS<WhileStmt>(s);
        n->cond = expr(s->value.get());
        // loops_ is raised only around the body, so the condition does not count as inside the
        // loop.
        ++loops_;
        if (s->thenStmt)
            n->body = stmt(s->thenStmt.get());
        --loops_;
        return n;
    }
    case SK::Repeat: {
        auto n = makeS<RepeatStmt>(s);
        ++loops_;
        list(n->body, s->body);
        --loops_;
        // The repeat condition is compiled after loops_ is lowered, so a break in it is refused.
        n->cond = expr(s->value.get());
        return n;
    }
    case SK::For: {
        auto n = makeS<ForStmt>(s);
        Expr* v = s->target.get();
        n->var = variable(v);
        if (!n->var)
            fail("Variable required", v);
        n->type = slotType(v->bind, v->index);
        n->from = expr(s->value.get());
        n->to = expr(s->limit.get());
        n->downto = s->downto;
        ++loops_;
        if (s->thenStmt)
            n->body = stmt(s->thenStmt.get());
        --loops_;
        return n;
    }
    case SK::Case: {
        auto n = makeS<CaseStmt>(s);
        n->selector = expr(s->value.get());
        for (auto& b : s->branches) {
            CaseStmt::Branch br;
            for (auto& [lo, hi] : b.labels)
                br.labels.emplace_back(expr(lo.get()), hi ? expr(hi.get()) : nullptr);
            if (b.body)
                br.body = stmt(b.body.get());
            n->branches.push_back(std::move(br));
        }
        list(n->elseBody, s->other);
        return n;
    }
    case SK::Break:
    case SK::Continue: {
        // Break and continue are checked against enclosing loops only as written.
        if (loops_ == 0)
            fail(s->kind == SK::Break ? "BREAK outside of a loop" : "CONTINUE outside of a loop", s->line,
                s->column);
        auto n = makeS<FlowStmt>(s);
        n->flow = s->kind == SK::Break ? Flow::Break : Flow::Continue;
        return n;
    }
    case SK::Exit: {
        auto n = makeS<ExitStmt>(s);
        if (s->value) {
            // Exit with a value stores into the result slot with the result's declared type, so
            // only functions allow it.
            if (!routine_ || !routine_->isFunction)
                fail("Exit with a value is only allowed in a function", s->line, s->column);
            n->value = expr(s->value.get());
            n->resultSlot = routine_->resultSlot;
            n->type = routine_->slotTypes[routine_->resultSlot];
        }
        return n;
    }
    case SK::TryExcept: {
        auto n = makeS<TryExceptStmt>(s);
        list(n->body, s->body);
        for (auto& h : s->handlers) {
            TryExceptStmt::Handler out;
            // Each handler's class must be a known exception class; the error points at the class
            // name as written.
            if (!findExceptionClass(eng_.interner.name(h.classSym), out.cls))
                fail("Undeclared identifier: '" + h.className + "'", h.classLine, h.classColumn);
            out.hasVar = h.hasVar;
            out.global = h.varGlobal;
            out.slot = h.varSlot;
            // Only a local slot can be a var parameter, so a global handler variable is never a
            // reference.
            out.reference = !h.varGlobal && isReference(h.varSlot);
            if (h.body)
                out.body = stmt(h.body.get());
            n->handlers.push_back(std::move(out));
        }
        list(n->elseBody, s->other);
        // The handler catches everything when it has no on clauses or has an else part.
        n->catchAll = s->handlers.empty() || s->hasElse;
        return n;
    }
    case SK::TryFinally: {
        auto n = makeS<TryFinallyStmt>(s);
        list(n->body, s->body);
        list(n->finallyBody, s->other);
        return n;
    }
    case SK::Raise: {
        auto n = makeS<RaiseStmt>(s);
        if (s->value)
            n->value = expr(s->value.get());
        return n;
    }
    }
    fail("Statement expected", s->line, s->column);
}

void Codegen::program(Program& prog)
{
    // The first pass creates every RoutineCode before any body is compiled, so calls can refer to
    // routines declared later.
    for (Routine* r : res_.routines) {
        auto rc = std::make_unique<RoutineCode>();
        rc->name = r->name;
        rc->isFunction = r->isFunction;
        rc->paramCount = uint32_t(r->params.size());
        rc->requiredCount = rc->paramCount;
        // requiredCount counts back from the last parameter while defaults continue: for (a; b =
        // 1; c = 2) it is 1, and a default before a parameter without one does not lower it.
        for (std::size_t i = r->params.size(); i-- > 0;) {
            if (!r->params[i].defaultValue)
                break;
            rc->requiredCount = uint32_t(i);
        }
        rc->frameSize = r->frameSize;
        rc->resultSlot = r->resultSlot;
        for (auto& p : r->params) {
            rc->byRef.push_back(p.byRef);
            // hasVarParams is set when any parameter is by reference.
            rc->hasVarParams = rc->hasVarParams || p.byRef;
        }
        rc->slotTypes = r->slotTypes;
        rc->slotNames = r->slotNames;
        rc->line = r->line;
        code_.routines.push_back(std::move(rc));
    }
    code_.globalTypes = res_.globalTypes;
    code_.globalNames = res_.globalNames;

    // Each global constant or initialised variable becomes an AssignRef into its global slot,
    // found by a linear search of globalNames; constants are queued before variables.
    auto initGlobal = [&](uint32_t sym, Expr* value, int line, int column) {
        Expr name;
        name.kind = EK::Name;
        name.sym = sym;
        name.line = line;
        name.column = column;
        auto n = std::make_unique<AssignRef>();
        n->line = line;
        n->column = column;
        for (auto& [s, slot] : res_.globalNames) {
            if (s == sym) {
                auto g = std::make_unique<GlobalNode>();
                g->slot = slot;
                n->target = std::move(g);
                n->type = res_.globalTypes[slot];
                n->typed = n->type.base != BaseType::Variant;
                break;
            }
        }
        // Initialisers are compiled while routine_ is still null, so they see global scope.
        n->value = expr(value);
        code_.init.push_back(std::move(n));
    };
    for (auto& c : prog.consts)
        initGlobal(c.sym, c.value.get(), c.line, c.column);
    for (auto& v : prog.vars)
        if (v.init)
            initGlobal(v.sym, v.init.get(), v.line, v.column);

    for (std::size_t i = 0; i < res_.routines.size(); ++i) {
        Routine* r = res_.routines[i];
        RoutineCode* rc = code_.routines[i].get();
        // routine_ is set first, so defaults and body see this routine's slot types and var
        // parameters.
        routine_ = rc;
        rc->defaults.resize(rc->paramCount);
        for (std::size_t p = 0; p < r->params.size(); ++p) {
            if (!r->params[p].defaultValue)
                continue;
            // A var parameter cannot take a default value.
            if (r->params[p].byRef)
                fail("Default parameter '" + r->params[p].name + "' must be by-value or const", r->line,
                    r->column);
            rc->defaults[p] = expr(r->params[p].defaultValue.get());
        }
        auto body = makeS<BlockStmt>(r->body.get());
        // Local constants and initialised variables are set on entry.
        auto localInit = [&](uint32_t sym, Expr* value, int line, int column) {
            // The slot is found by a linear search of the routine's sym-to-slot pairs.
            for (auto& [s, slot] : r->slotNames) {
                if (s != sym)
                    continue;
                auto n = std::make_unique<AssignRef>();
                n->line = line;
                n->column = column;
                auto l = std::make_unique<LocalNode>();
                l->slot = slot;
                n->target = std::move(l);
                n->type = r->slotTypes[slot];
                n->typed = n->type.base != BaseType::Variant;
                n->value = expr(value);
                body->body.push_back(std::move(n));
                return;
            }
        };
        for (auto& c : r->consts)
            localInit(c.sym, c.value.get(), c.line, c.column);
        for (auto& v : r->vars)
            if (v.init)
                localInit(v.sym, v.init.get(), v.line, v.column);
        // Statements are appended after the initialisers, so those run first on each entry.
        for (auto& st : r->body->body)
            body->body.push_back(stmt(st.get()));
        rc->body = std::move(body);
    }
    // routine_ is reset so the main block compiles in global scope.
    routine_ = nullptr;
    code_.main = stmt(prog.main.get());
}

}  // namespace

// All routines, initialisers and the main block are compiled into a fresh ProgramCode, and any
// SyntaxError propagates out.
std::unique_ptr<ProgramCode> generate(Program& prog, const Resolution& res, EngineImpl& engine)
{
    auto code = std::make_unique<ProgramCode>();
    Codegen g(res, *code, engine);
    g.program(prog);
    return code;
}

ENodePtr generateWatch(
    Expr& e, const Resolution& res, ProgramCode& code, const RoutineCode* routine, EngineImpl& engine)
{
    // The watch compiles against an existing ProgramCode, so its routine indexes refer to routines
    // already generated.
    Codegen g(res, code, engine);
    return g.watch(e, routine);
}

}  // namespace mirabo::script
