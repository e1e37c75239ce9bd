// The run-time: generic value operations, calls, control statements, and
// the interrupt word that serves pause, reset and the debugger.
#include "scriptengine/src/nodes.h"

#include <chrono>
#include <cmath>
#include <optional>
#include <thread>

namespace mirabo::script {

namespace {

// Used by both element and character indexing, so every out-of-bounds access raises the same
// message with ERangeError.
[[noreturn]] void rangeError()
{
    runtimeError("Range check error", ExceptionClass::ERangeError);
}

// A handle whose slot is 0 is the nil reference, the same one HostRegistry::live rejects. So Null,
// Unassigned and a nil object all count as nil. Equality and array coercion depend on this.
bool nilish(const Value& v)
{
    return v.kind() == ValueKind::Null || v.kind() == ValueKind::Unassigned
        || (v.kind() == ValueKind::Object && v.rawObject().slot == 0);
}

// A number out of a variant operand: integers stay integers.
Value numeric(const Value& v)
{
    // Integers and doubles pass through unchanged, so integer arithmetic stays exact. For example,
    // '12' parses to Integer 12 and only '1.5' becomes a Double.
    switch (v.kind()) {
    case ValueKind::Integer:
    case ValueKind::Double:
        return v;
    case ValueKind::Boolean:
        // True maps to -1 and False to 0, so True + 1 gives 0 and a Boolean can be combined
        // bitwise with integers.
        return Value(int64_t(v.rawInt() ? -1 : 0));
    case ValueKind::Unassigned:
        return Value(int64_t(0));
    case ValueKind::String: {
        int64_t i;
        // Integer parsing is tried before float parsing, so a numeric string becomes a Double only
        // when it is not a plain integer; text neither parser accepts fails conversion to
        // "Double".
        if (parseInteger(v.rawString(), i))
            return Value(i);
        double d;
        if (parseFloat(v.rawString(), d))
            return Value(d);
        conversionError(v, "Double");
    }
    default:
        conversionError(v, "Double");
    }
}

// Plus, Minus and Star map directly. Every other operator reaches the division branch, which is
// how Slash is served. A zero divisor raises EInvalidOp for 0/0 and EZeroDivide otherwise, so 1/0
// never produces an infinity.
Value doubleOp(Tok op, double x, double y)
{
    switch (op) {
    case Tok::Plus:
        return Value(x + y);
    case Tok::Minus:
        return Value(x - y);
    case Tok::Star:
        return Value(x * y);
    default:
        if (y == 0.0) {
            if (x == 0.0)
                runtimeError("Invalid floating point operation", ExceptionClass::EInvalidOp);
            runtimeError("Floating point division by zero", ExceptionClass::EZeroDivide);
        }
        return Value(x / y);
    }
}

}  // namespace

// Applies a binary operator to two variants. The order of the checks decides the result: logical
// operators first, then Null propagation, string concatenation, shifts, integer div/mod, and
// finally numeric arithmetic through numeric().
Value arith(Tok op, const Value& a, const Value& b)
{
    // Two Booleans give a Boolean, and xor is inequality. A Boolean/string mix is read through
    // toBool. Anything else is bitwise on 64-bit integers, so 6 and 3 gives 2.
    if (op == Tok::KwAnd || op == Tok::KwOr || op == Tok::KwXor) {
        if (a.kind() == ValueKind::Boolean && b.kind() == ValueKind::Boolean) {
            bool x = a.rawInt(), y = b.rawInt();
            return Value(op == Tok::KwAnd ? (x && y) : op == Tok::KwOr ? (x || y) : (x != y));
        }
        if ((a.kind() == ValueKind::Boolean || a.isString())
            && (b.kind() == ValueKind::Boolean || b.isString())) {
            bool x = a.toBool(), y = b.toBool();
            return Value(op == Tok::KwAnd ? (x && y) : op == Tok::KwOr ? (x || y) : (x != y));
        }
        int64_t x = a.toInt(), y = b.toInt();
        return Value(op == Tok::KwAnd ? (x & y) : op == Tok::KwOr ? (x | y) : (x ^ y));
    }
    // Null propagates through every non-logical operator: Null + 1 is Null. Null and True was
    // already settled above.
    if (a.kind() == ValueKind::Null || b.kind() == ValueKind::Null)
        return Value::null();
    if (op == Tok::Plus) {
        // A value for which isEmpty holds joins a concatenation only when the other side really is
        // a string. With two such values nothing is a string, so the operation falls through to
        // numeric addition.
        bool as = a.isString() || a.isEmpty(), bs = b.isString() || b.isEmpty();
        if (as && bs && (a.isString() || b.isString())) {
            // The combined length is checked against maxTextSize before any allocation, so an
            // oversized result raises EOutOfMemory instead of growing the string.
            if (a.rawString().size() + b.rawString().size() > maxTextSize)
                runtimeError("Out of memory", ExceptionClass::EOutOfMemory);
            std::string s;
            s.reserve(a.rawString().size() + b.rawString().size());
            s += a.rawString();
            s += b.rawString();
            return Value(std::move(s));
        }
    }
    // Counts outside 0..63 give 0 rather than reaching an undefined C++ shift. The shift works on
    // the unsigned bit pattern, so shr is logical: -1 shr 60 gives 15.
    if (op == Tok::KwShl || op == Tok::KwShr) {
        int64_t x = a.toInt(), y = b.toInt();
        if (y < 0 || y > 63)
            return Value(int64_t(0));
        return Value(op == Tok::KwShl ? int64_t(uint64_t(x) << y) : int64_t(uint64_t(x) >> y));
    }
    // Both operands go through toInt and use C++ truncating division: -7 div 2 is -3 and -7 mod 2
    // is -1.
    if (op == Tok::KwDiv || op == Tok::KwMod) {
        int64_t x = a.toInt(), y = b.toInt();
        if (y == 0)
            runtimeError("Division by zero", ExceptionClass::EDivByZero);
        // Int64 minimum divided by -1 overflows in C++. Negating through uint64_t wraps instead,
        // so that case gives the minimum itself, and any mod -1 is 0.
        if (y == -1)
            return Value(op == Tok::KwDiv ? int64_t(0 - uint64_t(x)) : int64_t(0));
        return Value(op == Tok::KwDiv ? x / y : x % y);
    }
    Value x = numeric(a), y = numeric(b);
    // Slash always divides as Double, so 7 / 2 gives 3.5 even for two integers.
    if (op == Tok::Slash)
        return doubleOp(op, x.toDouble(), y.toDouble());
    // Integers add, subtract and multiply in uint64_t, so overflow wraps in two's complement:
    // Int64 max + 1 gives Int64 min. The default branch serves Star. A Double on either side sends
    // the operation to doubleOp instead.
    if (x.isInt() && y.isInt()) {
        uint64_t p = uint64_t(x.rawInt()), q = uint64_t(y.rawInt());
        switch (op) {
        case Tok::Plus:
            return Value(int64_t(p + q));
        case Tok::Minus:
            return Value(int64_t(p - q));
        default:
            return Value(int64_t(p * q));
        }
    }
    return doubleOp(op, x.toDouble(), y.toDouble());
}

// Returns -1, 0 or 1. Booleans order False before True, and strings compare bytewise. Null cannot
// be ordered. Everything else is compared numerically, as integers when both sides are integers,
// so large Int64 values keep full precision.
int compareValues(const Value& a, const Value& b)
{
    if (a.kind() == ValueKind::Boolean && b.kind() == ValueKind::Boolean)
        return int(a.rawInt() != 0) - int(b.rawInt() != 0);
    if (a.isString() && (b.isString() || b.isEmpty())) {
        int c = a.rawString().compare(b.rawString());
        // std::string::compare may return any magnitude; this folds it to -1, 0 or 1.
        return c < 0 ? -1 : c > 0;
    }
    // An empty left operand equals only the empty string and sorts before any other string.
    if (a.isEmpty() && b.isString()) {
        return b.rawString().empty() ? 0 : -1;
    }
    // Any ordering against Null raises EVariantError. equalValues settles nil cases itself before
    // delegating here.
    if (a.kind() == ValueKind::Null || b.kind() == ValueKind::Null)
        runtimeError("Invalid variant operation", ExceptionClass::EVariantError);
    Value x = numeric(a), y = numeric(b);
    if (x.isInt() && y.isInt())
        return x.rawInt() < y.rawInt() ? -1 : x.rawInt() > y.rawInt();
    double p = x.toDouble(), q = y.toDouble();
    return p < q ? -1 : p > q;
}

// Reference kinds compare by identity, and two nil values are equal while a nil never equals a
// non-nil. Other values are equal when compareValues gives 0, so '1' = 1 holds through numeric
// parsing. Unassigned against 0 is also equal.
bool equalValues(const Value& a, const Value& b)
{
    auto refKind = [](const Value& v) {
        return v.kind() == ValueKind::Object || v.kind() == ValueKind::Null || v.kind() == ValueKind::Class
            || v.kind() == ValueKind::Routine || v.kind() == ValueKind::Array
            || v.kind() == ValueKind::Exception;
    };
    if (refKind(a) || refKind(b)) {
        if (nilish(a) || nilish(b))
            return nilish(a) && nilish(b);
        if (a.kind() != b.kind())
            return false;
        // Two array values are equal only when they share one representation, not when their items
        // happen to match.
        if (a.kind() == ValueKind::Array)
            return a.rawArray() == b.rawArray();
        return a.rawInt() == b.rawInt();
    }
    if (a.kind() == ValueKind::Boolean && b.kind() == ValueKind::Boolean)
        return (a.rawInt() != 0) == (b.rawInt() != 0);
    return compareValues(a, b) == 0;
}

// Returns a reference into the items vector, valid until that vector is resized or released. The
// index is shifted by the low bound. With low 1 and three items, index 1 maps to items[0] and
// index 4 raises a range error.
Value& elementRef(Value& base, const Value& index)
{
    if (base.kind() != ValueKind::Array)
        runtimeError("Array expected");
    int64_t i = index.toInt() - base.arrayLow();
    auto& items = base.arrayItems();
    if (i < 0 || i >= int64_t(items.size()))
        rangeError();
    return items[std::size_t(i)];
}

// Applies the indexes one after another, each to the previous result. Strings index characters
// from 1 and yield a one-character string, and arrays go through elementRef. An object hands all
// remaining indexes at once to its class's default property getter and returns that result
// directly.
Value indexValue(Vm& vm, const Value& base, Value* idx, std::size_t n)
{
    Value cur = base;
    for (std::size_t k = 0; k < n; ++k) {
        if (cur.isString()) {
            int64_t i = idx[k].toInt();
            const std::string& s = cur.rawString();
            if (i < 1 || i > int64_t(s.size()))
                rangeError();
            cur = Value(std::string_view(&s[std::size_t(i - 1)], 1));
        } else if (cur.kind() == ValueKind::Array) {
            // The element is copied out before cur is overwritten, because elementRef points into
            // the array cur itself holds.
            Value next = elementRef(cur, idx[k]);
            cur = std::move(next);
        } else if (cur.kind() == ValueKind::Object) {
            const HostRegistry& host = vm.engine->host;
            const ObjectSlot& slot = host.live(cur.rawObject());
            const MemberInfo* m = host.findDefaultProperty(slot.cls);
            if (!m)
                runtimeError("Class has no default property");
            // idx + k and n - k pass only the indexes not yet consumed as getter arguments.
            return invokeHandler(vm, *m, m->getter, cur.rawObject(), slot.cls, idx + k, n - k);
        } else {
            runtimeError("Array type required");
        }
    }
    return cur;
}

// Walks the index chain by pointer, so the final assignment lands inside the caller's variable. An
// object at any level gets the remaining indexes plus the value through its default property
// setter. A string at the last level has one character replaced. Otherwise the walk descends
// through elementRef and overwrites the last slot.
void storeIndexed(Vm& vm, Value& base, Value* idx, std::size_t n, Value v)
{
    Value* cur = &base;
    for (std::size_t k = 0; k < n; ++k) {
        if (cur->kind() == ValueKind::Object) {
            const HostRegistry& host = vm.engine->host;
            const ObjectSlot& slot = host.live(cur->rawObject());
            const MemberInfo* m = host.findDefaultProperty(slot.cls);
            if (!m || !m->setter)
                runtimeError("Class has no default property");
            std::vector<Value> args(idx + k, idx + n);
            args.push_back(std::move(v));
            invokeHandler(vm, *m, m->setter, cur->rawObject(), slot.cls, args.data(), args.size());
            return;
        }
        // Only the last index may address a character. The new value's text supplies one
        // character, and empty text stores a NUL byte. The string length never changes, and an
        // empty string has no valid position.
        if (k + 1 == n && (cur->isString() || cur->isEmpty())) {
            std::string& s = cur->mutableString();
            int64_t i = idx[k].toInt();
            if (i < 1 || i > int64_t(s.size()))
                rangeError();
            std::string t = v.toText();
            s[std::size_t(i - 1)] = t.empty() ? '\0' : t[0];
            return;
        }
        cur = &elementRef(*cur, idx[k]);
    }
    *cur = std::move(v);
}

// Slot 0 and a slot that isLive rejects raise different messages, both as EAccessViolation. The
// returned slot supplies the object's class for member lookup.
const ObjectSlot& HostRegistry::live(ObjectRef ref) const
{
    if (ref.slot == 0)
        runtimeError("Object reference is nil", ExceptionClass::EAccessViolation);
    if (!isLive(ref))
        runtimeError("Object has been freed", ExceptionClass::EAccessViolation);
    return objects[ref.slot];
}

// Searches the class and then each parent until id 0 or an id past the table ends the chain. A
// member declared in a subclass therefore shadows the parent's. Returns nullptr when nothing
// matches.
const MemberInfo* HostRegistry::findMember(ClassId cls, uint32_t sym) const
{
    while (cls != 0 && cls < classes.size()) {
        const ClassInfo& c = classes[cls];
        auto it = c.members.find(sym);
        if (it != c.members.end())
            return it->second.get();
        cls = c.parent;
    }
    return nullptr;
}

// The same parent walk, stopping at the nearest class that declares a default property.
const MemberInfo* HostRegistry::findDefaultProperty(ClassId cls) const
{
    while (cls != 0 && cls < classes.size()) {
        if (classes[cls].defaultProperty)
            return classes[cls].defaultProperty;
        cls = classes[cls].parent;
    }
    return nullptr;
}

// Builds a Call from the engine API, receiver, arguments and class, runs the handler and returns
// whatever it stored in call.result. An empty handler means the member lacks that accessor. For a
// property the message speaks of writing, since readers such as hostGet check the getter before
// calling.
Value invokeHandler(
    Vm& vm, const MemberInfo& m, const Handler& h, ObjectRef self, ClassId cls, Value* args, std::size_t n)
{
    if (!h)
        runtimeError(m.kind == MemberInfo::Kind::Property ? "Property '" + m.name + "' cannot be written"
                                                          : "'" + m.name + "' cannot be called");
    Call call(vm.engine->api, self, args, int(n), cls);
    try {
        h(call);
    } catch (const Error& e) {
        // An error of a script routine the handler ran (an event it fired)
        // keeps its own position: the innermost one is reported.
        if (e.kind == Error::Kind::Runtime)
            throw RuntimeError{e.message, e.line, e.column};
        // Other engine errors keep only their message, and standard exceptions become script
        // runtime errors with their what() text.
        runtimeError(e.message);
    } catch (const std::exception& e) {
        runtimeError(e.what());
    }
    return std::move(call.result);
}

namespace {

// Result of member resolution: the receiver (empty for a class method), the class used for lookup,
// and the resolved member.
struct Target {
    ObjectRef ref;
    ClassId cls;
    const MemberInfo* member;
};

// A Class value resolves only members flagged classMethod. Other values must be live objects whose
// class chain declares the member. Every failure raises, so callers use member without a null
// check.
Target findTarget(Vm& vm, const Value& obj, uint32_t sym, const std::string& name)
{
    const HostRegistry& host = vm.engine->host;
    if (obj.kind() == ValueKind::Class) {
        const MemberInfo* m = host.findMember(obj.rawId(), sym);
        if (!m || !m->classMethod)
            runtimeError("Unknown class method '" + name + "'");
        return {ObjectRef{}, obj.rawId(), m};
    }
    if (obj.kind() != ValueKind::Object) {
        if (nilish(obj))
            runtimeError("Object reference is nil", ExceptionClass::EAccessViolation);
        runtimeError("Object required for '" + name + "'");
    }
    const ObjectSlot& slot = host.live(obj.rawObject());
    const MemberInfo* m = host.findMember(slot.cls, sym);
    if (!m)
        runtimeError("Unknown member '" + name + "' of " + host.classes[slot.cls].name);
    return {obj.rawObject(), slot.cls, m};
}

// Message and ClassName of a script's exception object.
std::optional<Value> exceptionMember(const Value& obj, const std::string& name)
{
    // Non-exception values yield nullopt so callers go on to host objects. Names are matched
    // exactly against "message" and "classname"; any other member of an exception raises.
    if (obj.kind() != ValueKind::Exception)
        return std::nullopt;
    if (name == "message")
        return Value(obj.rawException()->message);
    if (name == "classname")
        return Value(exceptionClassName(obj.rawException()->cls));
    runtimeError("Unknown member '" + name + "' of " + exceptionClassName(obj.rawException()->cls));
}

}  // namespace

// Reads a member. A parameterless property given indexes is read whole and then indexed, so a
// string property P[2] gives its second character. Otherwise the indexes become getter arguments,
// a method is called with them, and an event yields its first attached routine or Null.
Value hostGet(Vm& vm, const Value& obj, uint32_t sym, const std::string& name, Value* idx, std::size_t n)
{
    if (std::optional<Value> member = exceptionMember(obj, name))
        return indexValue(vm, *member, idx, n);
    Target t = findTarget(vm, obj, sym, name);
    switch (t.member->kind) {
    case MemberInfo::Kind::Property:
        if (!t.member->getter)
            runtimeError("Property '" + name + "' cannot be read");
        if (t.member->argCount == 0 && n > 0) {
            Value whole = invokeHandler(vm, *t.member, t.member->getter, t.ref, t.cls, nullptr, 0);
            return indexValue(vm, whole, idx, n);
        }
        return invokeHandler(vm, *t.member, t.member->getter, t.ref, t.cls, idx, n);
    case MemberInfo::Kind::Method:
        // A negative argCount accepts any number of arguments; otherwise the count must match
        // exactly.
        if (t.member->argCount >= 0 && std::size_t(t.member->argCount) != n)
            runtimeError("Not enough actual parameters for '" + name + "'");
        return invokeHandler(vm, *t.member, t.member->handler, t.ref, t.cls, idx, n);
    case MemberInfo::Kind::Event: {
        auto& handlers = vm.engine->handlers;
        // Handlers are keyed by slot, generation and symbol, so a handler attached to a freed
        // object is not found for a later object that reuses the slot.
        auto it = handlers.find(EventKey{t.ref.slot, t.ref.generation, sym});
        if (it == handlers.end() || it->second.empty())
            return Value::null();
        return Value::routine(it->second.front());
    }
    }
    return {};
}

// Only an exception's message is writable, and only without indexes. Any other write to an
// exception reaches findTarget and raises there. A property setter receives its indexes followed
// by the value, and assigning to an event attaches the value as its handler.
void hostSet(
    Vm& vm, const Value& obj, uint32_t sym, const std::string& name, Value* idx, std::size_t n, Value v)
{
    if (obj.kind() == ValueKind::Exception && name == "message" && n == 0) {
        obj.rawException()->message = v.toText();
        return;
    }
    Target t = findTarget(vm, obj, sym, name);
    switch (t.member->kind) {
    case MemberInfo::Kind::Property: {
        std::vector<Value> args(idx, idx + n);
        args.push_back(std::move(v));
        invokeHandler(vm, *t.member, t.member->setter, t.ref, t.cls, args.data(), args.size());
        return;
    }
    case MemberInfo::Kind::Event:
        vm.engine->attachHandler(t.ref, sym, v);
        return;
    case MemberInfo::Kind::Method:
        runtimeError("Left side cannot be assigned to");
    }
}

// Exception members accept no arguments. A property is read through its getter, with the arguments
// as its parameters. A method with argCount of zero or more must receive exactly that many, and
// the message names which way the count is off.
Value hostCall(Vm& vm, const Value& obj, uint32_t sym, const std::string& name, Value* args, std::size_t n)
{
    if (std::optional<Value> member = exceptionMember(obj, name)) {
        if (n > 0)
            runtimeError("Too many actual parameters for '" + name + "'");
        return *member;
    }
    Target t = findTarget(vm, obj, sym, name);
    if (t.member->kind == MemberInfo::Kind::Property)
        return invokeHandler(vm, *t.member, t.member->getter, t.ref, t.cls, args, n);
    if (t.member->kind == MemberInfo::Kind::Event)
        runtimeError("'" + name + "' is an event");
    if (t.member->argCount >= 0 && std::size_t(t.member->argCount) != n)
        runtimeError(std::string(n < std::size_t(t.member->argCount) ? "Not enough" : "Too many")
            + " actual parameters for '" + name + "'");
    return invokeHandler(vm, *t.member, t.member->handler, t.ref, t.cls, args, n);
}

// Converts a value to a declared type. Narrow integer types truncate through C++ casts: Byte of
// 300 gives 44, Word of -1 gives 65535, and Cardinal keeps the low 32 bits.
Value coerce(Value v, const TypeRef& type)
{
    switch (type.base) {
    case BaseType::Variant:
        return v;
    // Integer and Int64 both keep all 64 bits; no 32-bit wrap is applied.
    case BaseType::Integer:
    case BaseType::Int64:
        return v.isInt() ? v : Value(v.toInt());
    case BaseType::Cardinal:
        return Value(int64_t(uint32_t(v.toInt())));
    case BaseType::Byte:
        return Value(int64_t(uint8_t(v.toInt())));
    case BaseType::Word:
        return Value(int64_t(uint16_t(v.toInt())));
    case BaseType::Double:
        return v.isDouble() ? v : Value(v.toDouble());
    case BaseType::Boolean:
        return Value(v.toBool());
    case BaseType::Char: {
        // An integer is taken as a character code, so 65 gives 'A'. Any other value keeps only the
        // first character of its text, and empty text gives an empty string.
        std::string s = v.isInt() ? std::string(1, char(v.rawInt())) : v.toText();
        return Value(s.substr(0, 1));
    }
    case BaseType::String:
        return v.isString() ? v : Value(v.toText());
    case BaseType::Array:
        // A dynamic array passes through sharing its representation. A static array is copied with
        // the source's low bound, so assignment gives it value semantics.
        if (v.kind() == ValueKind::Array) {
            if (!type.isStatic)
                return v;
            Value copy = Value::array(v.arrayLow(), 0);
            auto& items = copy.arrayItems();
            items = v.rawArray()->items;
            // The rows of a static array of static arrays are copied too.
            if (type.element && type.element->base == BaseType::Array && type.element->isStatic)
                for (Value& item : items)
                    item = coerce(std::move(item), *type.element);
            return copy;
        }
        // A nil value becomes a fresh default array of the type; any other non-array fails
        // conversion.
        if (nilish(v))
            return defaultValue(type);
        conversionError(v, "Array");
    }
    return v;
}

// A variable's initial value: 0, 0.0, False or an empty string for scalars and Unassigned for
// Variant. A dynamic array starts empty with the element default in fill. A static array gets high
// - low + 1 items, so array[1..3] has three slots with low 1.
Value defaultValue(const TypeRef& type)
{
    switch (type.base) {
    case BaseType::Variant:
        return {};
    case BaseType::Integer:
    case BaseType::Int64:
    case BaseType::Cardinal:
    case BaseType::Byte:
    case BaseType::Word:
        return Value(int64_t(0));
    case BaseType::Double:
        return Value(0.0);
    case BaseType::Boolean:
        return Value(false);
    case BaseType::Char:
    case BaseType::String:
        return Value(std::string_view());
    case BaseType::Array: {
        if (!type.isStatic) {
            Value a = Value::array(0, 0);
            if (type.element)
                a.rawArray()->fill = defaultValue(*type.element);
            return a;
        }
        Value a = Value::array(type.low, std::size_t(type.high - type.low + 1));
        // Each item gets the element default, which builds nested static arrays row by row.
        // Variant elements are left as constructed.
        if (type.element && type.element->base != BaseType::Variant)
            for (Value& item : a.arrayItems())
                item = defaultValue(*type.element);
        return a;
    }
    }
    return {};
}

// Runs a script routine on the VM's value stack. The frame takes frameSize slots from stackTop:
// parameters first, then locals, with a function's result at resultSlot. The Restore guard undoes
// every change on return and on throw, so frames unwind strictly last-in first-out.
Value callRoutine(Vm& vm, const RoutineCode& r, Value* args, uint32_t count)
{
    // probe's address measures the native stack. Being below cStackLimit or lacking value-stack
    // slots both raise EStackOverflow before anything is pushed.
    char probe;
    if (&probe < vm.cStackLimit || vm.stackTop + r.frameSize > vm.stackSize)
        runtimeError("Stack overflow", ExceptionClass::EStackOverflow);
    Value* frame = vm.stack.get() + vm.stackTop;
    vm.stackTop += r.frameSize;
    struct Restore {
        Vm& vm;
        Value* frame;
        Value* savedLocals;
        const SNode* savedCurrent;
        uint32_t size;
        ~Restore()
        {
            // Slots are reset to Unassigned so the stack stops holding the routine's arrays,
            // strings and objects once it returns.
            for (uint32_t i = 0; i < size; ++i)
                frame[i] = Value();
            vm.locals = savedLocals;
            vm.current = savedCurrent;
            vm.stackTop -= size;
            vm.frames.pop_back();
        }
    } restore{vm, frame, vm.locals, vm.current, r.frameSize};
    // frames records the routine, its frame and the calling node; its size is the call depth the
    // debugger compares for step over and step out.
    vm.frames.push_back(FrameInfo{&r, frame, vm.current});
    // Default expressions for missing arguments run before vm.locals switches, so they see the
    // caller's locals. A parameter with neither argument nor default keeps whatever its slot
    // holds.
    for (uint32_t i = 0; i < r.paramCount; ++i) {
        if (i < count) {
            const TypeRef& type = r.slotTypes[i];
            // Variant parameters take the argument as is. Var parameters receive a reference and
            // may retype the caller's variable. Value parameters are coerced, so 3.7 passed to an
            // Integer goes through toInt.
            if (type.base == BaseType::Variant) {
                frame[i] = std::move(args[i]);
            } else if (r.byRef[i]) {
                // The caller's variable takes the parameter's type, as an
                // assignment through the parameter would give it.
                Value* target = args[i].rawReference();
                if (!fits(*target, type.base)
                    && !(type.base == BaseType::Array && target->kind() == ValueKind::Array))
                    *target = coerce(std::move(*target), type);
                frame[i] = std::move(args[i]);
            } else {
                frame[i] = coerce(std::move(args[i]), type);
            }
        } else if (r.defaults[i]) {
            frame[i] = r.defaults[i]->eval(vm);
        }
    }
    // Typed locals start at their type's default; Variant locals are not initialised here.
    for (uint32_t i = r.paramCount; i < r.frameSize; ++i)
        if (r.slotTypes[i].base != BaseType::Variant)
            frame[i] = defaultValue(r.slotTypes[i]);
    // Locals switch to the new frame only now, after all arguments and defaults are in place.
    vm.locals = frame;
    r.body->exec(vm);
    // The result is moved out before Restore clears the frame.
    if (r.isFunction)
        return std::move(frame[r.resultSlot]);
    return {};
}

// ---- expression nodes

Value SetNode::eval(Vm& vm) const
{
    // Builds the set as a flat array. A range expands into each integer between its bounds, so
    // [1..3, 7] becomes 1, 2, 3, 7. A reversed range adds nothing, and a span over 65536 raises.
    Value out = Value::array(0, 0);
    auto& items_ = out.arrayItems();
    for (const auto& item : items) {
        if (auto* range = dynamic_cast<const RangeNode*>(item.get())) {
            int64_t lo = range->lo->eval(vm).toInt(), hi = range->hi->eval(vm).toInt();
            if (hi - lo > 65536)
                runtimeError("Set range too large");
            for (int64_t i = lo; i <= hi; ++i)
                items_.push_back(Value(i));
        } else {
            items_.push_back(item->eval(vm));
        }
    }
    return out;
}

bool InNode::evalBool(Vm& vm) const
{
    // The item is evaluated once. A set literal on the right is scanned without being built:
    // ranges match between their bounds inclusive, and other items match by equalValues. Scanning
    // stops at the first hit, leaving later items unevaluated. Any other right side must evaluate
    // to an array.
    Value x = item->eval(vm);
    return guarded(this, [&] {
        if (auto* s = dynamic_cast<const SetNode*>(set.get())) {
            for (const auto& e : s->items) {
                if (auto* range = dynamic_cast<const RangeNode*>(e.get())) {
                    if (compareValues(x, range->lo->eval(vm)) >= 0
                        && compareValues(x, range->hi->eval(vm)) <= 0)
                        return true;
                } else if (equalValues(x, e->eval(vm))) {
                    return true;
                }
            }
            return false;
        }
        Value s = set->eval(vm);
        if (s.kind() != ValueKind::Array)
            runtimeError("Set expected");
        for (const Value& e : s.rawArray()->items)
            if (equalValues(x, e))
                return true;
        return false;
    });
}

namespace {

// Arguments of a call, on the C stack when there are few; only as many
// values as needed are constructed.
struct ArgBuffer {
    // Up to inlineCount values are placement-constructed in raw. Larger counts use the heap
    // vector, which constructs and destroys its own values, so the destructor destroys by hand
    // only in the inline case.
    explicit ArgBuffer(std::size_t n)
        : count(n)
    {
        if (n > inlineCount) {
            heap.resize(n);
            data = heap.data();
        } else {
            data = reinterpret_cast<Value*>(raw);
            for (std::size_t i = 0; i < n; ++i)
                new (data + i) Value();
        }
    }
    ~ArgBuffer()
    {
        if (count <= inlineCount)
            for (std::size_t i = 0; i < count; ++i)
                data[i].~Value();
    }
    ArgBuffer(const ArgBuffer&) = delete;
    ArgBuffer& operator=(const ArgBuffer&) = delete;
    static constexpr std::size_t inlineCount = 6;
    // Aligned for Value so placement new into it is valid.
    alignas(Value) unsigned char raw[inlineCount * sizeof(Value)];
    std::size_t count;
    std::vector<Value> heap;
    // Points into raw or into heap. Copying is deleted, since a copy would point into the source's
    // buffer.
    Value* data;
};

// Evaluates left to right into constructed slots; out must hold args.size() values.
void evalArgs(Vm& vm, const std::vector<ENodePtr>& args, Value* out)
{
    for (std::size_t i = 0; i < args.size(); ++i)
        out[i] = args[i]->eval(vm);
}

// After a builtin returns, each var argument's final value is moved into the argument's storage
// when ref finds one. Arguments without storage are dropped. byRef may be shorter than args, and
// missing entries count as by-value.
void writeBack(Vm& vm, const ArgList& list, Value* values)
{
    for (std::size_t i = 0; i < list.args.size(); ++i) {
        if (i < list.byRef.size() && list.byRef[i]) {
            if (Value* dst = list.args[i]->ref(vm))
                *dst = std::move(values[i]);
        }
    }
}

}  // namespace

Value IndexNode::eval(Vm& vm) const
{
    // An in-bounds integer index is read straight from the items. A double or out-of-range index
    // goes through elementRef, which converts and raises the range error.
    if (indexes.size() == 1) {
        // One index into an array variable: no copy of the array handle.
        if (Value* b = base->ref(vm); b && b->kind() == ValueKind::Array) {
            Value k = indexes[0]->eval(vm);
            const ArrRep& a = *b->rawArray();
            if (k.isInt()) {
                int64_t i = k.rawInt() - a.low;
                if (i >= 0 && i < int64_t(a.items.size()))
                    return a.items[std::size_t(i)];
            }
            return guarded(this, [&] { return Value(elementRef(*b, k)); });
        }
    }
    // Several indexes, or a base without storage, evaluate the base to a value; every index is
    // evaluated before indexing begins.
    Value b = base->eval(vm);
    ArgBuffer idx(indexes.size());
    evalArgs(vm, indexes, idx.data);
    return guarded(this, [&] { return indexValue(vm, b, idx.data, indexes.size()); });
}

// Like ref, but each level's array handle is copied into keep before descending, so the returned
// element's array stays held by the caller. Returns nullptr when the base has no storage or some
// level is not an array.
Value* IndexNode::place(Vm& vm, Value& keep) const
{
    Value* b = base->ref(vm);
    if (!b)
        return nullptr;
    for (const auto& i : indexes) {
        if (b->kind() != ValueKind::Array)
            return nullptr;
        keep = *b;
        Value k = i->eval(vm);
        b = &guarded(this, [&]() -> Value& { return elementRef(keep, k); });
    }
    return b;
}

void IndexNode::store(Vm& vm, Value v) const
{
    // Indexes are evaluated before the base is resolved. A base without storage is evaluated and
    // stored into as a value, which reaches an object's default property setter.
    ArgBuffer idx(indexes.size());
    evalArgs(vm, indexes, idx.data);
    guarded(this, [&] {
        if (Value* b = base->ref(vm)) {
            storeIndexed(vm, *b, idx.data, indexes.size(), std::move(v));
        } else {
            Value obj = base->eval(vm);
            storeIndexed(vm, obj, idx.data, indexes.size(), std::move(v));
        }
        return 0;
    });
}

// Returns a pointer into the innermost element, range-checked at each level, or nullptr when the
// base has no storage or a level is not an array.
Value* IndexNode::ref(Vm& vm) const
{
    Value* b = base->ref(vm);
    if (!b)
        return nullptr;
    for (const auto& i : indexes) {
        if (b->kind() != ValueKind::Array)
            return nullptr;
        Value k = i->eval(vm);
        b = &guarded(this, [&]() -> Value& { return elementRef(*b, k); });
    }
    return b;
}

Value MemberNode::eval(Vm& vm) const
{
    // Object first, then indexes left to right, before the member is looked up.
    Value obj = object->eval(vm);
    ArgBuffer idx(indexes.size());
    evalArgs(vm, indexes, idx.data);
    return guarded(this, [&] { return hostGet(vm, obj, sym, name, idx.data, indexes.size()); });
}

Value MemberCallNode::eval(Vm& vm) const
{
    // The object and every argument are evaluated before the member is resolved, so a missing
    // member is reported only after argument side effects.
    Value obj = object->eval(vm);
    ArgBuffer a(args.size());
    evalArgs(vm, args, a.data);
    return guarded(this, [&] { return hostCall(vm, obj, sym, name, a.data, args.size()); });
}

// Without var parameters the arguments are evaluated and passed directly. Otherwise each var
// argument becomes a reference to its storage, and place may fill held[i] to keep that storage
// reachable.
Value RoutineCallNode::eval(Vm& vm) const
{
    std::size_t n = list.args.size();
    ArgBuffer a(n);
    if (list.byRef.empty()) {
        evalArgs(vm, list.args, a.data);
        return guarded(this, [&] { return callRoutine(vm, *routine, a.data, uint32_t(n)); });
    }
    // held[i]: what keeps the storage of var argument i alive, or its value
    // when it has no storage of its own; that value is stored back after the
    // call (only an index can lack storage, codegen lets nothing else through).
    ArgBuffer held(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (!list.byRef[i]) {
            a.data[i] = list.args[i]->eval(vm);
            continue;
        }
        Value* target = list.args[i]->place(vm, held.data[i]);
        // The argument has no storage, so its current value is evaluated into held[i] and the
        // routine receives a reference to that.
        if (!target) {
            held.data[i] = list.args[i]->eval(vm);
            target = &held.data[i];
        }
        a.data[i] = Value::reference(target);
    }
    Value result = guarded(this, [&] { return callRoutine(vm, *routine, a.data, uint32_t(n)); });
    // Only a reference still equal to &held[i] marks a value without storage. Storage that place
    // kept alive in held[i] points elsewhere and needs nothing. For example, with S[2] passed as
    // var, the routine changes the held character and store writes it back into S.
    for (std::size_t i = 0; i < n; ++i)
        if (list.byRef[i] && a.data[i].rawReference() == &held.data[i])
            static_cast<const IndexNode&>(*list.args[i]).store(vm, std::move(held.data[i]));
    return result;
}

Value HostCallNode::eval(Vm& vm) const
{
    ArgBuffer a(args.size());
    evalArgs(vm, args, a.data);
    // With useDefault the call targets the engine's default instance. Its liveness is checked
    // inside guarded so a nil or freed instance is reported at this node. Class id 0 is passed.
    ObjectRef self = useDefault ? vm.engine->host.defaultInstance : ObjectRef{};
    return guarded(this, [&] {
        if (useDefault)
            vm.engine->host.live(self);
        return invokeHandler(
            vm, *member, property ? member->getter : member->handler, self, 0, a.data, args.size());
    });
}

Value BuiltinNode::eval(Vm& vm) const
{
    std::size_t n = list.args.size();
    ArgBuffer a(n);
    evalArgs(vm, list.args, a.data);
    Value result = guarded(this, [&] { return info->fn(vm, a.data, int(n)); });
    // Builtins get plain values. When refMask is set, writeBack copies the possibly changed
    // argument values back to their variables.
    if (info->refMask)
        writeBack(vm, list, a.data);
    return result;
}

// ---- statements

Flow AssignIndexStmt::exec(Vm& vm) const
{
    // The value is evaluated before the indexes and the target. The fast path writes one in-range
    // element in place without copying the array handle.
    Value v = value->eval(vm);
    if (indexes.size() == 1) {
        if (Value* b = base->ref(vm); b && b->kind() == ValueKind::Array) {
            Value k = indexes[0]->eval(vm);
            guarded(this, [&] {
                elementRef(*b, k) = std::move(v);
                return 0;
            });
            return Flow::Normal;
        }
    }
    ArgBuffer idx(indexes.size());
    evalArgs(vm, indexes, idx.data);
    guarded(this, [&] {
        if (Value* b = base->ref(vm)) {
            storeIndexed(vm, *b, idx.data, indexes.size(), std::move(v));
        } else {
            Value obj = base->eval(vm);
            // A base without storage may only be an object, stored into through its default
            // property; an index of a plain temporary is rejected.
            if (obj.kind() != ValueKind::Object)
                runtimeError("Left side cannot be assigned to");
            storeIndexed(vm, obj, idx.data, indexes.size(), std::move(v));
        }
        return 0;
    });
    return Flow::Normal;
}

Flow AssignMemberStmt::exec(Vm& vm) const
{
    // Order: object, indexes, value, all evaluated before the setter runs.
    Value obj = object->eval(vm);
    ArgBuffer idx(indexes.size());
    evalArgs(vm, indexes, idx.data);
    Value v = value->eval(vm);
    guarded(this, [&] {
        hostSet(vm, obj, sym, name, idx.data, indexes.size(), std::move(v));
        return 0;
    });
    return Flow::Normal;
}

Flow AssignDefaultProperty::exec(Vm& vm) const
{
    // The indexes come first and the value last, matching the setter's argument layout used by
    // storeIndexed and hostSet.
    std::vector<Value> args(indexes.size() + 1);
    evalArgs(vm, indexes, args.data());
    args.back() = value->eval(vm);
    guarded(this, [&] {
        return invokeHandler(
            vm, *member, member->setter, vm.engine->host.defaultInstance, 0, args.data(), args.size());
    });
    return Flow::Normal;
}

namespace {

// A loop bound: an integer, or a character counted by its code.
int64_t ordinal(const Value& v, bool& isChar)
{
    // A one-character string is a Char bound, counted by its byte value. isChar is only ever set,
    // so one Char bound makes the loop assign characters: 'a' to 'c' runs 97..99 and assigns 'a',
    // 'b', 'c'.
    if (v.isString() && v.rawString().size() == 1) {
        isChar = true;
        return uint8_t(v.rawString()[0]);
    }
    return v.toInt();
}

}  // namespace

Flow ForStmt::exec(Vm& vm) const
{
    bool chars = false;
    // Bounds are evaluated once, before the first pass. An empty range returns without touching
    // the loop variable.
    int64_t lo = guarded(this, [&] { return ordinal(from->eval(vm), chars); });
    int64_t hi = guarded(this, [&] { return ordinal(to->eval(vm), chars); });
    if (downto ? lo < hi : lo > hi)
        return Flow::Normal;
    for (int64_t i = lo;;) {
        // The variable is re-resolved and reassigned every pass, so a body that changes it does
        // not change the count.
        Value* v = var->ref(vm);
        if (chars) [[unlikely]]
            *v = Value(std::string(1, char(uint8_t(i))));
        else
            *v = Value(i);
        if (body) {
            Flow f = run(vm, body.get());
            if (f == Flow::Break)
                break;
            if (f == Flow::Exit)
                return f;
        }
        // The end test comes before stepping, so i never moves past hi. With 1 to 3, i takes 1, 2,
        // 3 and stops, even when hi is Int64's maximum. mark runs only between passes.
        if (i == hi)
            break;
        mark(vm, this);
        downto ? --i : ++i;
    }
    return Flow::Normal;
}

Flow CaseStmt::exec(Vm& vm) const
{
    // The selector is evaluated once. Branches and labels are tried in order and the first hit
    // wins, leaving later labels unevaluated. Range labels match inclusively by compareValues,
    // single labels by equalValues.
    Value sel = selector->eval(vm);
    for (const auto& b : branches) {
        for (const auto& label : b.labels) {
            const ENodePtr& lo = label.first;
            const ENodePtr& hi = label.second;
            bool hit = guarded(this, [&] {
                if (hi)
                    return compareValues(sel, lo->eval(vm)) >= 0 && compareValues(sel, hi->eval(vm)) <= 0;
                return equalValues(sel, lo->eval(vm));
            });
            if (hit)
                return b.body ? run(vm, b.body.get()) : Flow::Normal;
        }
    }
    // With no hit, the else statements run in order until a flow other than Normal.
    for (const auto& s : elseBody) {
        Flow f = run(vm, s.get());
        if (f != Flow::Normal)
            return f;
    }
    return Flow::Normal;
}

namespace {

// Runs statements in order and returns the first flow other than Normal, skipping the rest.
Flow runList(Vm& vm, const std::vector<SNodePtr>& list)
{
    for (const auto& s : list) {
        Flow f = run(vm, s.get());
        if (f != Flow::Normal)
            return f;
    }
    return Flow::Normal;
}

// The exceptions except blocks are handling, for a bare "raise": the error
// and the object the handler's name holds, whose message the handler may
// have changed.
struct Handling {
    RuntimeError error;
    Value object;
};
// thread_local, so each thread has its own stack. Nested except blocks push on top, and the
// innermost active handler answers a bare raise.
thread_local std::vector<Handling> handling;

}  // namespace

Value ExceptionCreateNode::eval(Vm& vm) const
{
    // Creates a fresh exception object of the node's class; its message is the text of the
    // evaluated message expression.
    auto* rep = new ExcRep;
    Value obj = Value::exception(rep);
    rep->cls = cls;
    rep->message = message->eval(vm).toText();
    return obj;
}

Flow TryExceptStmt::exec(Vm& vm) const
{
    // Only RuntimeError is caught here; ResetSignal and other exceptions pass through untouched.
    std::optional<RuntimeError> caught;
    const SNode* here = vm.current;
    try {
        return runList(vm, body);
    } catch (RuntimeError& e) {
        if (e.line == 0 && vm.current) {
            e.line = vm.current->line;
            e.column = vm.current->column;
        }
        caught = std::move(e);
    }
    // vm.current is set back to this statement before handlers run, since the throw left it at the
    // failing node.
    vm.current = here;
    const Handler* match = nullptr;
    for (const Handler& h : handlers) {
        if (inheritsFrom(caught->cls, h.cls)) {
            match = &h;
            break;
        }
    }
    // Handlers are tried in order, first inheriting class wins. With no match and no catch-all
    // part, the original error propagates.
    if (!match && !catchAll)
        throw std::move(*caught);
    struct Pop {
        ~Pop() { handling.pop_back(); }
    };
    // The error stays pushed for the whole handler body. Pop removes it on any exit, including a
    // raise from inside the handler.
    handling.push_back(Handling{*caught, Value()});
    Pop pop;
    if (match) {
        // A named handler gets a fresh exception object copying class and message. Handling shares
        // that object, so a bare raise uses any message the handler set. The variable is a global
        // or local slot, written through its reference when the slot holds one.
        if (match->hasVar) {
            auto* rep = new ExcRep;
            Value obj = Value::exception(rep);
            rep->cls = caught->cls;
            rep->message = caught->message;
            handling.back().object = obj;
            Value& slot = (match->global ? vm.globals : vm.locals)[match->slot];
            (match->reference ? *slot.rawReference() : slot) = std::move(obj);
        }
        return match->body ? run(vm, match->body.get()) : Flow::Normal;
    }
    return runList(vm, elseBody);
}

Flow TryFinallyStmt::exec(Vm& vm) const
{
    Flow f;
    // ResetSignal skips the finally part. Any other exception runs it and then rethrows the
    // original.
    try {
        f = runList(vm, body);
    } catch (const ResetSignal&) {
        throw;
    } catch (...) {
        runList(vm, finallyBody);
        throw;
    }
    // On normal completion, a flow other than Normal from the finally part, such as Exit,
    // overrides the body's flow.
    Flow g = runList(vm, finallyBody);
    return g != Flow::Normal ? g : f;
}

Flow RaiseStmt::exec(Vm& vm) const
{
    // A bare raise rethrows the innermost handled error, taking the current message of the
    // handler's exception object when there is one.
    if (!value) {
        if (handling.empty())
            throw RuntimeError{"Re-raising an exception only allowed in exception handler", line, column};
        RuntimeError e = handling.back().error;
        if (const Value& obj = handling.back().object; obj.kind() == ValueKind::Exception)
            e.message = obj.rawException()->message;
        throw e;
    }
    Value v = value->eval(vm);
    // An exception object keeps its class; any other value is converted to text and raised without
    // a class argument.
    if (v.kind() == ValueKind::Exception)
        throw RuntimeError{v.rawException()->message, line, column, v.rawException()->cls};
    std::string msg = guarded(this, [&] { return v.toText(); });
    throw RuntimeError{msg, line, column};
}

// Each argument is printed before the next one is evaluated: an argument
// may call a routine that writes too.
Flow WriteStmt::exec(Vm& vm) const
{
    // Width and decimals are -1 when absent. The newline joins the last item's text, so each item
    // is a single write. Writeln without items writes only the newline.
    std::size_t last = items.size();
    for (std::size_t i = 0; i < last; ++i) {
        const Item& item = items[i];
        Value v = item.value->eval(vm);
        int64_t w = item.width ? item.width->eval(vm).toInt() : -1;
        int64_t d = item.decimals ? item.decimals->eval(vm).toInt() : -1;
        std::string text = guarded(this, [&] { return writeText(v, item.value->stype, w, d); });
        if (newline && i + 1 == last)
            text += '\n';
        vm.engine->write(text);
    }
    if (newline && last == 0)
        vm.engine->write("\n");
    return Flow::Normal;
}

Flow ReadStmt::exec(Vm& vm) const
{
    // One line is consumed per statement even without targets. An absent or failing input source
    // behaves as an empty line.
    std::string line;
    bool ok = vm.engine->in && vm.engine->in(line);
    if (!ok)
        line.clear();
    if (targets.empty())
        return Flow::Normal;
    std::vector<std::string> parts;
    // A single target takes the whole line, spaces included. Several targets take
    // whitespace-separated words, so '3 4 5' read into A and B gives '3' and '4'. Missing words
    // become empty strings before coercion.
    if (targets.size() == 1) {
        parts.push_back(line);
    } else {
        std::size_t p = 0;
        while (p < line.size()) {
            while (p < line.size() && std::isspace(static_cast<unsigned char>(line[p])))
                ++p;
            std::size_t q = p;
            while (q < line.size() && !std::isspace(static_cast<unsigned char>(line[q])))
                ++q;
            if (q > p)
                parts.push_back(line.substr(p, q - p));
            p = q;
        }
    }
    for (std::size_t i = 0; i < targets.size(); ++i) {
        Value v(i < parts.size() ? parts[i] : std::string());
        Value* dst = targets[i]->ref(vm);
        // Each part is coerced to its target's declared type; a target without storage is skipped.
        if (dst)
            *dst = guarded(this, [&] { return coerce(std::move(v), types[i]); });
    }
    return Flow::Normal;
}

// ---- interrupts

void Vm::onInterrupt(const SNode* s)
{
    // Reset takes precedence. Pause waits in the idle callback or in 5 ms sleeps, rechecking reset
    // during and after the wait. Debug is checked last on a fresh load, so a debug bit set while
    // paused still takes effect.
    uint32_t bits = interrupt.load();
    if (bits & IntReset)
        throw ResetSignal{};
    if (bits & IntPause) {
        while (interrupt.load() & IntPause) {
            if (interrupt.load() & IntReset)
                throw ResetSignal{};
            if (engine->idle)
                engine->idle();
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (interrupt.load() & IntReset)
            throw ResetSignal{};
    }
    if (interrupt.load() & IntDebug)
        engine->debugStop(s);
}

void EngineImpl::refreshDebugBit()
{
    // IndexDebug is set exactly when a breakpoint or step mode is active; the atomic or/and leaves
    // the other interrupt bits untouched.
    if (!breakpoints.empty() || step != StepMode::None)
        vm.interrupt.fetch_or(IntDebug);
    else
        vm.interrupt.fetch_and(~uint32_t(IntDebug));
}

void EngineImpl::debugStop(const SNode* s)
{
    // Only stoppable nodes stop. Depth is the frame count: Into stops at the next node, Over at
    // the starting depth or shallower, and Out only shallower. Stepping over at depth 2 therefore
    // skips nodes of a call at depth 3.
    if (!s->stoppable)
        return;
    std::size_t depth = vm.frames.size();
    bool stop = false;
    switch (step) {
    case StepMode::Into:
        stop = true;
        break;
    case StepMode::Over:
        stop = depth <= stepDepth;
        break;
    case StepMode::Out:
        stop = depth < stepDepth;
        break;
    case StepMode::None:
        break;
    }
    // A breakpoint on the node's stop line stops regardless of step mode.
    if (!stop && breakpoints.count(s->stopLine))
        stop = true;
    if (!stop)
        return;
    // The step mode is cleared before asking the handler, so without a handler execution continues
    // and stepping ends.
    step = StepMode::None;
    DebugAction action = debugHandler ? debugHandler(s->stopLine) : DebugAction::Continue;
    switch (action) {
    case DebugAction::Continue:
        break;
    case DebugAction::StepInto:
        step = StepMode::Into;
        break;
    case DebugAction::StepOver:
        step = StepMode::Over;
        stepDepth = depth;
        break;
    case DebugAction::StepOut:
        step = StepMode::Out;
        stepDepth = depth;
        break;
    // The debug bit is refreshed before the ResetSignal unwinds, since the final refresh below is
    // skipped by the throw.
    case DebugAction::Reset:
        refreshDebugBit();
        throw ResetSignal{};
    }
    refreshDebugBit();
}

}  // namespace mirabo::script
