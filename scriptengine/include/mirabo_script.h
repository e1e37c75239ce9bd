// Pascal-syntax script engine: values, host binding, execution control and
// the debugger core. No dependency on Qt or the studio.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#define MIRABO_SCRIPT_API __attribute__((visibility("default")))

namespace mirabo::script {

// Kinds that own heap storage come last, so a copy needs one compare to
// know whether a reference count is involved. A Reference is the slot of a
// var parameter inside the engine; hosts never see one.
enum class ValueKind : uint8_t {
    Unassigned,
    Null,
    Boolean,
    Integer,
    Double,
    Object,
    Class,
    Routine,
    Reference,
    String,
    Array,
    Exception
};

// A host object as scripts see it: a slot of the engine's object table and
// the generation it had when the handle was made. A freed object bumps the
// generation, so stale handles are caught instead of dereferenced.
struct ObjectRef {
    uint32_t slot = 0;
    uint32_t generation = 0;
    bool valid() const { return slot != 0; }
    bool operator==(const ObjectRef&) const = default;
};

using ClassId = uint32_t;

struct RcHeader {
    uint32_t refs = 1;
};
struct StrRep;
struct ArrRep;
struct ExcRep;

class MIRABO_SCRIPT_API Value {
public:
    Value() noexcept { u_.i = 0; }
    Value(bool b) noexcept
        : kind_(ValueKind::Boolean)
    {
        u_.i = b;
    }
    Value(int i) noexcept
        : kind_(ValueKind::Integer)
    {
        u_.i = i;
    }
    Value(int64_t i) noexcept
        : kind_(ValueKind::Integer)
    {
        u_.i = i;
    }
    Value(double d) noexcept
        : kind_(ValueKind::Double)
    {
        u_.d = d;
    }
    Value(std::string_view s);
    Value(const char* s)
        : Value(std::string_view(s))
    {
    }
    Value(const std::string& s)
        : Value(std::string_view(s))
    {
    }
    Value(std::string&& s);
    static Value null()
    {
        Value v;
        v.kind_ = ValueKind::Null;
        return v;
    }
    static Value object(ObjectRef ref);
    static Value classRef(ClassId id);
    static Value routine(uint32_t id);
    static Value array(int64_t low, std::size_t count);
    // Takes over the one reference the new exception object holds.
    static Value exception(ExcRep* rep);
    static Value reference(Value* target)
    {
        Value v;
        v.kind_ = ValueKind::Reference;
        v.u_.ref = target;
        return v;
    }

    Value(const Value& o) noexcept
        : kind_(o.kind_)
        , u_(o.u_)
    {
        if (kind_ >= ValueKind::String)
            ++u_.rc->refs;
    }
    Value(Value&& o) noexcept
        : kind_(o.kind_)
        , u_(o.u_)
    {
        o.kind_ = ValueKind::Unassigned;
    }
    Value& operator=(const Value& o) noexcept
    {
        if (o.kind_ >= ValueKind::String)
            ++o.u_.rc->refs;
        release();
        kind_ = o.kind_;
        u_ = o.u_;
        return *this;
    }
    Value& operator=(Value&& o) noexcept
    {
        if (this != &o) {
            release();
            kind_ = o.kind_;
            u_ = o.u_;
            o.kind_ = ValueKind::Unassigned;
        }
        return *this;
    }
    ~Value() { release(); }

    ValueKind kind() const { return kind_; }
    bool isInt() const { return kind_ == ValueKind::Integer; }
    bool isDouble() const { return kind_ == ValueKind::Double; }
    bool isString() const { return kind_ == ValueKind::String; }
    bool isNumber() const { return kind_ == ValueKind::Integer || kind_ == ValueKind::Double; }
    bool isEmpty() const { return kind_ == ValueKind::Unassigned; }

    int64_t rawInt() const { return u_.i; }
    double rawDouble() const { return u_.d; }
    ObjectRef rawObject() const { return ObjectRef{uint32_t(u_.i), uint32_t(uint64_t(u_.i) >> 32)}; }
    uint32_t rawId() const { return uint32_t(u_.i); }
    const std::string& rawString() const;
    ArrRep* rawArray() const { return u_.arr; }
    ExcRep* rawException() const { return u_.exc; }
    Value* rawReference() const { return u_.ref; }

    // Variant conversions; a text that is no number raises a conversion error.
    int64_t toInt() const;
    double toDouble() const;
    bool toBool() const;
    std::string toText() const;
    ObjectRef toObject() const;

    // Mutable access to the element storage of an array, unshared first.
    std::vector<Value>& arrayItems();
    int64_t arrayLow() const;
    // Mutable text, unshared first.
    std::string& mutableString();

    const char* kindName() const;

private:
    void release() noexcept
    {
        if (kind_ >= ValueKind::String && --u_.rc->refs == 0)
            destroy();
    }
    void destroy() noexcept;

    ValueKind kind_ = ValueKind::Unassigned;
    union U {
        int64_t i;
        double d;
        RcHeader* rc;
        StrRep* str;
        ArrRep* arr;
        ExcRep* exc;
        Value* ref;
    } u_;
};

// An error raised by compiling or running a script. what() reads
// "Syntax Error: <msg> [line: L, column: C]" or "Runtime Error: ...".
class MIRABO_SCRIPT_API Error : public std::runtime_error {
public:
    enum class Kind { Syntax, Runtime };
    Error(Kind kind, std::string message, int line, int column);
    Kind kind;
    std::string message;
    int line;
    int column;
};

enum class ResultKind { None, Integer, Text, Object, Variant };

class Engine;

// What a host handler sees: its arguments, the object it was called on, and
// the result slot.
class MIRABO_SCRIPT_API Call {
public:
    Call(Engine& engine, ObjectRef self, Value* args, int count, ClassId cls = 0)
        : engine_(engine)
        , self_(self)
        , args_(args)
        , count_(count)
        , class_(cls)
    {
    }
    int count() const { return count_; }
    const Value& arg(int i) const;
    std::string text(int i) const { return arg(i).toText(); }
    int64_t integer(int i) const { return arg(i).toInt(); }
    ObjectRef self() const { return self_; }
    // The class a class method was called on (TForm.Create: TForm).
    ClassId calledClass() const { return class_; }
    // The host pointer of the object called on; raises a run-time error when
    // that object has been freed.
    void* selfPointer() const;
    void setResult(Value v) { result = std::move(v); }
    Engine& engine() { return engine_; }
    Value result;

private:
    Engine& engine_;
    ObjectRef self_;
    Value* args_;
    int count_;
    ClassId class_;
};

using Handler = std::function<void(Call&)>;

enum class DebugAction { Continue, StepInto, StepOver, StepOut, Reset };

struct StackEntry {
    std::string routine;  // "" for the main block
    int line;
};

struct EngineImpl;

class MIRABO_SCRIPT_API Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Source and compilation. compile() throws Error after telling the
    // compile-error handler; execute() throws Error on a run-time error and
    // leaves the engine ready for the next run.
    void setSource(std::string text);
    const std::string& source() const;
    void clearSource();
    void compile();
    bool compiled() const;
    Value execute(const Value& input = {});
    void setCompileErrorHandler(
        std::function<void(const std::string& message, int line, int column)> handler);

    // Host registration. Names match regardless of case.
    ClassId defineClass(std::string_view name, ClassId parent = 0);
    ClassId findClass(std::string_view name) const;
    void defineMethod(ClassId cls, std::string_view name, int argCount, ResultKind result, Handler handler,
        bool classMethod = false);
    // Getter receives the indexes; setter receives the indexes then the value.
    void defineProperty(ClassId cls, std::string_view name, int indexCount, Handler getter, Handler setter,
        bool isDefault = false);
    void defineEvent(ClassId cls, std::string_view name);
    void defineFunction(std::string_view name, int argCount, ResultKind result, Handler handler);
    void bindVariable(std::string_view name, Value* storage);
    void defineConstant(std::string_view name, Value value);
    void defineEnumeration(const std::vector<std::string>& valueNames);
    void publishObject(std::string_view name, ObjectRef object);
    void setDefaultInstance(ObjectRef object);

    // Host objects and their liveness.
    ObjectRef addObject(void* host, ClassId cls);
    void removeObject(ObjectRef object);
    void* hostPointer(ObjectRef object) const;
    ClassId classOf(ObjectRef object) const;

    // Events: a script routine assigned to an event property of a host object.
    void setReplaceHandlers(bool replace);
    void detachAllHandlers();
    bool hasHandler(ObjectRef object, std::string_view event) const;
    // Runs the handlers attached to the event; returns false when none is.
    bool fireEvent(ObjectRef object, std::string_view event, std::vector<Value> args = {});

    // Paused state and reset. While paused, the idle handler runs in a loop
    // so the host's event loop keeps going.
    void setPaused(bool paused);
    bool paused() const;
    void reset();
    void setIdleHandler(std::function<void()> idle);

    // Standard streams of write/writeln/readln and the dialog hooks.
    void setOutput(std::function<void(std::string_view)> out);
    void setInput(std::function<bool(std::string&)> readLine);
    void setShowMessage(std::function<void(const std::string&)> hook);
    void setInputQuery(
        std::function<bool(const std::string& caption, const std::string& prompt, std::string& value)> hook);
    void setMessageDlg(std::function<int(const std::string& text, int type, int buttons)> hook);

    // Debugger core.
    void setBreakpoint(int line, bool on = true);
    void clearBreakpoints();
    // Called when execution stops at a breakpoint or after a step; the
    // returned action says how to go on.
    void setDebugHandler(std::function<DebugAction(int line)> handler);
    // Stop before the first statement of the next execute().
    void setStepIntoStart(bool on);
    std::vector<StackEntry> callStack() const;
    // Evaluates an expression in the frame execution is stopped in.
    Value evaluate(std::string_view expression);

    EngineImpl& impl() { return *d_; }

private:
    std::unique_ptr<EngineImpl> d_;
};

// One routine of the engine's own library as its users read about it: the
// name as written in scripts, the argument counts, the parameter list as a
// Pascal declaration and one line on what it does.
struct FunctionInfo {
    std::string name;
    int minArgs;
    int maxArgs;
    std::string parameters;
    std::string description;
};
// The engine's own library, in its fixed order.
MIRABO_SCRIPT_API std::vector<FunctionInfo> builtinFunctions();

// A float as FloatToStr writes it: at most 15 significant digits.
MIRABO_SCRIPT_API std::string formatFloat(double d);
// A value as writeln prints it (booleans TRUE/FALSE).
MIRABO_SCRIPT_API std::string displayText(const Value& v);

}  // namespace mirabo::script
