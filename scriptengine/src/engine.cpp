// The public face of the engine: source, compile, execute, registration,
// execution control and the debugger entry points.
#include "scriptengine/src/codegen.h"
#include "scriptengine/src/nodes.h"
#include "scriptengine/src/parser.h"

#include <pthread.h>

namespace mirabo::script {

namespace {

// Number of Value slots in the script value stack; it is allocated once in the constructor and
// never grows.
constexpr std::size_t valueStackSize = 1 << 16;
// Room kept free below the deepest script call for handlers and the
// run-time's own frames.
constexpr std::size_t stackReserve = 256 * 1024;

// Gives the lowest address script code may use on the calling thread's stack: stackReserve bytes
// above the lowest address of the stack. With an 8 MiB stack the limit sits 256 KiB above the
// bottom. It returns null when the attributes can't be read or the stack is no larger than twice
// the reserve (512 KiB).
const char* stackLimit()
{
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0)
        return nullptr;
    void* base = nullptr;
    std::size_t size = 0;
    pthread_attr_getstack(&attr, &base, &size);
    // The attribute object is released only after base and size have been copied out of it.
    pthread_attr_destroy(&attr);
    if (!base || size <= stackReserve * 2)
        return nullptr;
    return static_cast<const char*>(base) + stackReserve;
}

// The error the host sees: an error raised without a position (inside a host
// handler, say) takes the statement that was running.
Error runtimeError(const Vm& vm, const RuntimeError& e)
{
    // A line of 0 marks an error that carries no position of its own.
    int line = e.line, column = e.column;
    if (line == 0 && vm.current) {
        line = vm.current->line;
        column = vm.current->column;
    }
    return Error(Error::Kind::Runtime, e.message, line ? line : 1, line ? column : 1);
}

}  // namespace

// Runs the compiled main block on the current stack.
static Value executeHere(EngineImpl& d, const Value& input);

// The implementation gets a back-reference to this Engine, and the VM gets a back-pointer to the
// implementation and its fixed-size value stack.
Engine::Engine()
    : d_(std::make_unique<EngineImpl>(*this))
{
    d_->vm.engine = d_.get();
    d_->vm.stack = std::make_unique<Value[]>(valueStackSize);
    d_->vm.stackSize = valueStackSize;
}

// Event handlers are dropped before the compiled program they refer to.
Engine::~Engine()
{
    d_->handlers.clear();
    d_->program.reset();
}

void Engine::setSource(std::string text)
{
    d_->source = std::move(text);
}
const std::string& Engine::source() const
{
    return d_->source;
}
void Engine::clearSource()
{
    d_->source.clear();
}
bool Engine::compiled() const
{
    return d_->program != nullptr;
}

void Engine::setCompileErrorHandler(std::function<void(const std::string&, int, int)> handler)
{
    d_->compileErrorHandler = std::move(handler);
}

// Nothing is replaced while a run is active. Otherwise all earlier state is dropped first, so a
// failed compile leaves the engine uncompiled. The AST and resolution are stored only after
// generation succeeds, because evaluate needs the resolution and the program together.
void Engine::compile()
{
    if (d_->runDepth > 0)
        throw Error(Error::Kind::Syntax, "Cannot compile while a script runs", 1, 1);
    // Handlers point into the code that is about to be replaced.
    d_->handlers.clear();
    d_->program.reset();
    d_->globals.clear();
    d_->ast.reset();
    try {
        auto ast = std::make_unique<Program>(parseProgram(d_->source, d_->interner));
        Resolution res = resolveProgram(*ast, d_->interner, d_->host);
        d_->program = generate(*ast, res, *d_);
        d_->ast = std::move(ast);
        d_->resolution = std::move(res);
    } catch (const SyntaxError& e) {
        // After a failure compiled() reports false and execute reports "Script is not compiled".
        d_->program.reset();
        // The optional handler sees the message and position before the same error is thrown to
        // the caller as a syntax Error.
        if (d_->compileErrorHandler)
            d_->compileErrorHandler(e.message, e.line, e.column);
        throw Error(Error::Kind::Syntax, e.message, e.line, e.column);
    }
}

// A call made while a script is already running, for example from a host handler, runs on the
// current stack. The outermost call runs on the engine's script stack, and the lambda carries the
// result out.
Value Engine::execute(const Value& input)
{
    if (!d_->program)
        throw Error(Error::Kind::Runtime, "Script is not compiled", 1, 1);
    if (d_->runDepth > 0)
        return executeHere(*d_, input);
    Value result;
    d_->scriptStack.run([&] { result = executeHere(*d_, input); });
    return result;
}

// The input value is ignored and the result is always an empty Value. Only the outermost call
// resets the VM state. Every call, nested or not, rebuilds the globals from their declared types,
// so values left by an earlier run are not kept.
static Value executeHere(EngineImpl& d, const Value&)
{
    Vm& vm = d.vm;
    bool outer = d.runDepth == 0;
    if (outer) {
        vm.interrupt.fetch_and(~uint32_t(IntReset));
        // The script stack's own limit takes precedence, and the thread's limit is used only when
        // that is null.
        vm.cStackLimit = d.scriptStack.limit() ? d.scriptStack.limit() : stackLimit();
        vm.stackTop = 0;
        vm.frames.clear();
        // stepIntoStart is one-shot: it makes only the next outermost run stop on its first
        // statement.
        d.step = d.stepIntoStart ? StepMode::Into : StepMode::None;
        d.stepIntoStart = false;
        d.refreshDebugBit();
    }
    ++d.runDepth;
    // Scope guard that restores the caller's locals, globals, current statement and frame count on
    // every exit, including exceptions. Nested runs therefore leave the outer run's VM state
    // intact.
    struct Leave {
        EngineImpl& d;
        Value* savedLocals;
        Value* savedGlobals;
        const SNode* savedCurrent;
        std::size_t frames;
        ~Leave()
        {
            --d.runDepth;
            d.vm.locals = savedLocals;
            d.vm.globals = savedGlobals;
            d.vm.current = savedCurrent;
            d.vm.frames.resize(frames);
            // Once the outermost run ends, stepping is turned off and the debug bit is recomputed
            // from the breakpoints.
            if (d.runDepth == 0) {
                d.step = StepMode::None;
                d.refreshDebugBit();
            }
        }
    } leave{d, vm.locals, vm.globals, vm.current, vm.frames.size()};
    ProgramCode& code = *d.program;
    d.globals.assign(code.globalTypes.size(), Value());
    for (std::size_t i = 0; i < code.globalTypes.size(); ++i)
        d.globals[i] = defaultValue(code.globalTypes[i]);
    vm.globals = d.globals.data();
    vm.locals = nullptr;
    // A frame with a null routine stands for the main block; callStack reports it with an empty
    // name.
    vm.frames.push_back(FrameInfo{nullptr, nullptr, nullptr});
    try {
        // Initialisation statements run in order before the main block.
        for (auto& s : code.init)
            run(vm, s.get());
        code.main->exec(vm);
    } catch (RuntimeError& e) {
        throw runtimeError(vm, e);
    } catch (const ResetSignal&) {
        if (!outer)
            throw;
        vm.interrupt.fetch_and(~uint32_t(IntReset | IntPause));
    } catch (const std::bad_alloc&) {
        int line = vm.current ? vm.current->line : 1;
        int column = vm.current ? vm.current->column : 1;
        throw Error(Error::Kind::Runtime, "Out of memory", line, column);
    }
    return {};
}

// Names are case-folded, so "Form" and "FORM" are the same class. Defining an existing class
// returns its id and ignores the new parent. A name already bound to another kind of host name is
// rebound to the class.
ClassId Engine::defineClass(std::string_view name, ClassId parent)
{
    uint32_t sym = d_->interner.intern(foldCase(name));
    auto it = d_->host.names.find(sym);
    if (it != d_->host.names.end() && it->second.kind == HostName::Kind::Class)
        return it->second.index;
    ClassId id = ClassId(d_->host.classes.size());
    d_->host.classes.emplace_back();
    d_->host.classes.back().name = std::string(name);
    d_->host.classes.back().parent = parent;
    d_->host.names[sym] = HostName{HostName::Kind::Class, id};
    return id;
}

// Id 0 means "no such class"; addMember also rejects it.
ClassId Engine::findClass(std::string_view name) const
{
    auto& in = d_->interner;
    uint32_t sym = in.intern(foldCase(name));
    auto it = d_->host.names.find(sym);
    return it != d_->host.names.end() && it->second.kind == HostName::Kind::Class ? it->second.index : 0;
}

namespace {

// A member with the same folded name replaces the earlier one. Each member lives in its own heap
// block, so the returned reference and defaultProperty keep their address as the member map grows.
MemberInfo& addMember(EngineImpl& d, ClassId cls, std::string_view name)
{
    if (cls == 0 || cls >= d.host.classes.size())
        throw std::invalid_argument("unknown class");
    uint32_t sym = d.interner.intern(foldCase(name));
    auto& slot = d.host.classes[cls].members[sym];
    slot = std::make_unique<MemberInfo>();
    slot->name = std::string(name);
    slot->sym = sym;
    return *slot;
}

}  // namespace

void Engine::defineMethod(
    ClassId cls, std::string_view name, int argCount, ResultKind result, Handler handler, bool classMethod)
{
    MemberInfo& m = addMember(*d_, cls, name);
    m.kind = MemberInfo::Kind::Method;
    m.argCount = argCount;
    m.result = result;
    m.handler = std::move(handler);
    m.classMethod = classMethod;
}

// The index count is stored in argCount, and property values are always Variant.
void Engine::defineProperty(
    ClassId cls, std::string_view name, int indexCount, Handler getter, Handler setter, bool isDefault)
{
    MemberInfo& m = addMember(*d_, cls, name);
    m.kind = MemberInfo::Kind::Property;
    m.argCount = indexCount;
    m.result = ResultKind::Variant;
    m.getter = std::move(getter);
    m.setter = std::move(setter);
    if (isDefault)
        d_->host.classes[cls].defaultProperty = &m;
}

void Engine::defineEvent(ClassId cls, std::string_view name)
{
    MemberInfo& m = addMember(*d_, cls, name);
    m.kind = MemberInfo::Kind::Event;
}

// Redefining a name points it at the new entry; the old entry stays in the functions list.
void Engine::defineFunction(std::string_view name, int argCount, ResultKind result, Handler handler)
{
    auto m = std::make_unique<MemberInfo>();
    m->name = std::string(name);
    m->argCount = argCount;
    m->result = result;
    m->handler = std::move(handler);
    m->sym = d_->interner.intern(foldCase(name));
    d_->host.names[m->sym] = HostName{HostName::Kind::Function, uint32_t(d_->host.functions.size())};
    d_->host.functions.push_back(std::move(m));
}

void Engine::bindVariable(std::string_view name, Value* storage)
{
    uint32_t sym = d_->interner.intern(foldCase(name));
    d_->host.names[sym] = HostName{HostName::Kind::Var, uint32_t(d_->host.vars.size())};
    d_->host.vars.push_back(storage);
}

void Engine::defineConstant(std::string_view name, Value value)
{
    uint32_t sym = d_->interner.intern(foldCase(name));
    d_->host.names[sym] = HostName{HostName::Kind::Const, uint32_t(d_->host.consts.size())};
    d_->host.consts.push_back(std::move(value));
}

// Each name becomes an integer constant equal to its position: {"a", "b"} gives a = 0 and b = 1.
void Engine::defineEnumeration(const std::vector<std::string>& valueNames)
{
    for (std::size_t i = 0; i < valueNames.size(); ++i)
        defineConstant(valueNames[i], Value(int64_t(i)));
}

void Engine::publishObject(std::string_view name, ObjectRef object)
{
    uint32_t sym = d_->interner.intern(foldCase(name));
    d_->host.names[sym] = HostName{HostName::Kind::Object, uint32_t(d_->host.namedObjects.size())};
    d_->host.namedObjects.push_back(object);
}

void Engine::setDefaultInstance(ObjectRef object)
{
    d_->host.defaultInstance = object;
}

// A freed slot is reused with the generation left by removeObject, so a reference to the slot's
// earlier object no longer passes isLive.
ObjectRef Engine::addObject(void* host, ClassId cls)
{
    HostRegistry& h = d_->host;
    uint32_t slot;
    if (!h.freeSlots.empty()) {
        slot = h.freeSlots.back();
        h.freeSlots.pop_back();
    } else {
        slot = uint32_t(h.objects.size());
        h.objects.emplace_back();
    }
    ObjectSlot& o = h.objects[slot];
    o.host = host;
    o.cls = cls;
    o.live = true;
    return ObjectRef{slot, o.generation};
}

void Engine::removeObject(ObjectRef object)
{
    HostRegistry& h = d_->host;
    if (!h.isLive(object))
        return;
    ObjectSlot& o = h.objects[object.slot];
    o.live = false;
    o.host = nullptr;
    // Bumping the generation invalidates every outstanding ObjectRef to this slot.
    ++o.generation;
    h.freeSlots.push_back(object.slot);
    // Handlers are matched by slot alone, so those stored under any generation of this slot are
    // dropped.
    for (auto it = d_->handlers.begin(); it != d_->handlers.end();) {
        if (it->first.slot == object.slot)
            it = d_->handlers.erase(it);
        else
            ++it;
    }
}

void* Engine::hostPointer(ObjectRef object) const
{
    return d_->host.isLive(object) ? d_->host.objects[object.slot].host : nullptr;
}

ClassId Engine::classOf(ObjectRef object) const
{
    return d_->host.isLive(object) ? d_->host.objects[object.slot].cls : 0;
}

std::string displayText(const Value& v)
{
    return writeText(v, BaseType::Variant, -1, -1);
}

void* Call::selfPointer() const
{
    return engine_.impl().host.live(self_).host;
}

// An index outside 0..count_-1 is passed to runtimeError with the message "Not enough actual
// parameters".
const Value& Call::arg(int i) const
{
    if (i < 0 || i >= count_)
        runtimeError("Not enough actual parameters");
    return args_[i];
}

// Handlers are keyed by slot, generation and event symbol. A null or empty value detaches every
// handler for that key. In replace mode the new routine is the only handler; otherwise it is
// appended, and attaching the same routine twice makes it fire twice.
void EngineImpl::attachHandler(ObjectRef obj, uint32_t sym, const Value& handler)
{
    EventKey key{obj.slot, obj.generation, sym};
    if (handler.kind() == ValueKind::Null || handler.isEmpty()) {
        handlers.erase(key);
        return;
    }
    if (handler.kind() != ValueKind::Routine)
        runtimeError("Procedure expected for event");
    auto& list = handlers[key];
    if (replaceHandlers)
        list.clear();
    list.push_back(handler.rawId());
}

void Engine::setReplaceHandlers(bool replace)
{
    d_->replaceHandlers = replace;
}
void Engine::detachAllHandlers()
{
    d_->handlers.clear();
}

bool Engine::hasHandler(ObjectRef object, std::string_view event) const
{
    uint32_t sym = d_->interner.intern(foldCase(event));
    // The key includes the generation, so a stale reference reports false.
    auto it = d_->handlers.find(EventKey{object.slot, object.generation, sym});
    return it != d_->handlers.end() && !it->second.empty();
}

// Returns false when nothing is attached or no program is compiled. The id list is copied, so
// handlers that attach or detach during the call don't disturb the loop. Unlike execute, it runs
// on the calling thread's stack, keeps the current globals, and restores only runDepth on exit.
bool Engine::fireEvent(ObjectRef object, std::string_view event, std::vector<Value> args)
{
    EngineImpl& d = *d_;
    uint32_t sym = d.interner.intern(foldCase(event));
    auto it = d.handlers.find(EventKey{object.slot, object.generation, sym});
    if (it == d.handlers.end() || it->second.empty() || !d.program)
        return false;
    std::vector<uint32_t> ids = it->second;
    Vm& vm = d.vm;
    bool outer = d.runDepth == 0;
    if (outer) {
        vm.cStackLimit = stackLimit();
        vm.stackTop = 0;
        vm.frames.clear();
        vm.frames.push_back(FrameInfo{nullptr, nullptr, nullptr});
        vm.globals = d.globals.data();
        vm.interrupt.fetch_and(~uint32_t(IntReset));
    }
    ++d.runDepth;
    struct Leave {
        EngineImpl& d;
        ~Leave() { --d.runDepth; }
    } leave{d};
    for (uint32_t id : ids) {
        const RoutineCode& r = *d.program->routines[id];
        std::vector<Value> a(args);
        // Arguments are padded to the routine's parameter count, and the count passed is capped at
        // it. One argument for three parameters gives 3 slots and count 3; five arguments for two
        // parameters gives count 2.
        a.resize(std::max<std::size_t>(a.size(), r.paramCount));
        // A var parameter of a handler refers to a copy of the host's value.
        std::vector<Value> copies;
        if (r.hasVarParams) {
            copies = a;
            for (uint32_t i = 0; i < r.paramCount; ++i)
                if (r.byRef[i])
                    a[i] = Value::reference(&copies[i]);
        }
        try {
            callRoutine(vm, r, a.data(), uint32_t(std::min<std::size_t>(a.size(), r.paramCount)));
        } catch (RuntimeError& e) {
            throw runtimeError(vm, e);
        } catch (const ResetSignal&) {
            if (!outer)
                throw;
            vm.interrupt.fetch_and(~uint32_t(IntReset | IntPause));
            return true;
        }
    }
    return true;
}

void Engine::setPaused(bool paused)
{
    if (paused)
        d_->vm.interrupt.fetch_or(IntPause);
    else
        d_->vm.interrupt.fetch_and(~uint32_t(IntPause));
}

bool Engine::paused() const
{
    return d_->vm.interrupt.load() & IntPause;
}

// Outside a run, no reset bit is set, so no stale reset remains. The pause bit is cleared in both
// cases.
void Engine::reset()
{
    if (d_->runDepth > 0)
        d_->vm.interrupt.fetch_or(IntReset);
    d_->vm.interrupt.fetch_and(~uint32_t(IntPause));
}

void Engine::setIdleHandler(std::function<void()> idle)
{
    d_->idle = std::move(idle);
}
void Engine::setOutput(std::function<void(std::string_view)> out)
{
    d_->out = std::move(out);
}
void Engine::setInput(std::function<bool(std::string&)> readLine)
{
    d_->in = std::move(readLine);
}
void Engine::setShowMessage(std::function<void(const std::string&)> hook)
{
    d_->showMessage = std::move(hook);
}

void Engine::setInputQuery(std::function<bool(const std::string&, const std::string&, std::string&)> hook)
{
    d_->inputQuery = std::move(hook);
}

void Engine::setMessageDlg(std::function<int(const std::string&, int, int)> hook)
{
    d_->messageDlg = std::move(hook);
}

// Breakpoints are keyed by line. The debug bit is recomputed after every change so that a set with
// no breakpoints stops costing checks.
void Engine::setBreakpoint(int line, bool on)
{
    if (on)
        d_->breakpoints.insert(line);
    else
        d_->breakpoints.erase(line);
    d_->refreshDebugBit();
}

void Engine::clearBreakpoints()
{
    d_->breakpoints.clear();
    d_->refreshDebugBit();
}

void Engine::setDebugHandler(std::function<DebugAction(int)> handler)
{
    d_->debugHandler = std::move(handler);
}
void Engine::setStepIntoStart(bool on)
{
    d_->stepIntoStart = on;
}

// Empty outside a run. Entries run from innermost to outermost. The innermost frame takes its line
// from the running statement; each outer frame takes its line from the statement saved when it
// made the call.
std::vector<StackEntry> Engine::callStack() const
{
    std::vector<StackEntry> out;
    const Vm& vm = d_->vm;
    if (d_->runDepth == 0)
        return out;
    const SNode* cur = vm.current;
    for (std::size_t i = vm.frames.size(); i-- > 0;) {
        const FrameInfo& f = vm.frames[i];
        out.push_back(StackEntry{f.routine ? f.routine->name : std::string(), cur ? cur->stopLine : 0});
        cur = f.current;
    }
    return out;
}

Value Engine::evaluate(std::string_view expression)
{
    EngineImpl& d = *d_;
    if (!d.program || d.runDepth == 0)
        throw Error(Error::Kind::Runtime, "No script is stopped", 1, 1);
    const RoutineCode* routine = d.vm.frames.empty() ? nullptr : d.vm.frames.back().routine;
    ENodePtr node;
    try {
        ExprPtr e = parseExpression(expression, d.interner);
        resolveWatch(*e, d.interner, d.host, d.resolution, routine ? &routine->slotNames : nullptr);
        node = generateWatch(*e, d.resolution, *d.program, routine, d);
    } catch (const SyntaxError& e) {
        throw Error(Error::Kind::Syntax, e.message, e.line, e.column);
    }
    try {
        return node->eval(d.vm);
    } catch (RuntimeError& e) {
        throw Error(Error::Kind::Runtime, e.message, e.line ? e.line : 1, e.line ? e.column : 1);
    }
}

}  // namespace mirabo::script
