// Behaviour of the engine seen through its C++ interface: hostile input,
// reuse after errors, pause and reset from another thread, event modes,
// liveness of host objects and the compile-error report.
#include "scriptengine/include/mirabo_script.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace mirabo::script;

namespace {

// Holds what one run printed and the text of the Error it ended with; an empty error means both
// compile and execute returned normally.
struct Outcome {
    std::string output;
    std::string error;  // what() of the error, if any
};

// Only Error is caught, so any other exception escapes to the test. A compile error skips execute,
// which leaves output empty.
Outcome run(Engine& engine, const std::string& source)
{
    Outcome r;
    engine.setOutput([&r](std::string_view s) { r.output.append(s); });
    engine.setSource(source);
    try {
        engine.compile();
        engine.execute();
    } catch (const Error& e) {
        r.error = e.what();
    }
    return r;
}

// A fresh Engine per call keeps handlers, classes and state from earlier cases out of the result.
Outcome run(const std::string& source)
{
    Engine engine;
    return run(engine, source);
}

// Builds the very long or deeply nested sources below; an n of zero or less gives an empty string.
std::string repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// Every source should be refused with a specific message, rather than running out of native stack
// or memory.
TEST(EngineLimits, HostileInputGivesErrorsNotCrashes)
{
    struct Case {
        const char* what;
        std::string source;
        std::string error;
    };
    // 100000 nesting levels, 200000 chained operands and a SetLength of 100000000000 elements are
    // far beyond what the engine should try to process.
    const Case cases[] = {
        {"nested parentheses", "begin x := " + repeat("(", 100000) + "1" + repeat(")", 100000) + "; end.",
            "Syntax Error: Nesting too deep"},
        {"nested blocks", repeat("begin ", 100000) + repeat("end; ", 100000),
            "Syntax Error: Nesting too deep"},
        {"nested ifs", "begin " + repeat("if true then ", 100000) + "x := 1; end.",
            "Syntax Error: Nesting too deep"},
        {"long operator chain", "begin x := 1" + repeat(" + 1", 200000) + "; end.",
            "Syntax Error: Expression too complex"},
        {"long member chain", "begin x := a" + repeat(".b", 200000) + "; end.",
            "Syntax Error: Expression too complex"},
        {"integer literal", "begin x := 123456789012345678901234567890; end.",
            "Syntax Error: Integer constant too large"},
        {"runaway recursion", "procedure P(n); begin P(n + 1); end; begin P(0); end.",
            "Runtime Error: Stack overflow"},
        {"mutual recursion",
            "procedure B(n); forward;\nprocedure A(n); begin B(n); end;\nprocedure B(n); begin A(n); end;\n"
            "begin A(1); end.",
            "Runtime Error: Stack overflow"},
        {"huge SetLength", "var a: array of integer; begin SetLength(a, 100000000000); end.",
            "Runtime Error: Out of memory"},
    };
    for (const Case& c : cases) {
        Outcome r = run(c.source);
        // Only the start of the message is compared, because the engine can add a position after
        // it, as in "[line: 3, column: 10]".
        EXPECT_EQ(r.error.substr(0, c.error.size()), c.error) << c.what << ": " << r.error;
    }
}

TEST(EngineLimits, HugeFieldWidthsStayBounded)
{
    // A field width of 2000000000 and a twelve-digit Format width must be capped rather than
    // padded out in full.
    Outcome r = run("begin write(1:2000000000); writeln(Format('%999999999999d|', [7])); end.");
    EXPECT_EQ(r.error, "");
    // 8 << 20 is 8 MiB; staying under it shows the padding was bounded, and the check below shows
    // the value still printed last.
    EXPECT_LT(r.output.size(), std::size_t(8) << 20);
    EXPECT_EQ(r.output.substr(r.output.size() - 3), "7|\n");
}

TEST(EngineLimits, HugeLiteralsWork)
{
    // 4 << 20 is 4194304 characters. Copy from position 4194300 with count 10 can only return the
    // five characters up to the end, so the output checks both the length and the clamping.
    std::string big(4 << 20, 'x');
    Outcome r = run("begin s := '" + big + "'; writeln(length(s), ' ', copy(s, 4194300, 10)); end.");
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.output, "4194304 xxxxx\n");
}

TEST(EngineReuse, RunsAgainAfterErrorsAndReset)
{
    Engine engine;
    // 500 levels of recursion stay well below the overflow limit.
    const std::string deep
        = "function D(n); begin if n = 0 then Result := 0 else Result := 1 + D(n - 1); end;\n"
          "begin writeln(D(500)); end.";
    EXPECT_EQ(run(engine, deep).output, "500\n");
    // 29 is the length of "Runtime Error: Stack overflow", so the position suffix is ignored.
    EXPECT_EQ(run(engine, "procedure P(n); begin P(n + 1); end; begin P(0); end.").error.substr(0, 29),
        "Runtime Error: Stack overflow");
    // The frames abandoned by the error are gone: the same depth works again.
    EXPECT_EQ(run(engine, deep).output, "500\n");
    // A failed compile leaves the engine uncompiled, so execute must throw rather than run the
    // code from the previous compile.
    EXPECT_NE(run(engine, "begin x := ;").error, "");
    EXPECT_FALSE(engine.compiled());
    EXPECT_THROW(engine.execute(), Error);
    EXPECT_EQ(run(engine, "begin writeln('again'); end.").output, "again\n");
}

class EndlessLoop : public ::testing::TestWithParam<const char*> { };

TEST_P(EndlessLoop, ResetFromAnotherThreadEndsIt)
{
    Engine engine;
    engine.setSource(GetParam());
    engine.compile();
    std::atomic<bool> done{false};
    // Until the script runs, a reset has nothing to abandon; keep asking.
    std::thread stopper([&] {
        while (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // Resetting every 10 ms until done is set covers the gap between starting the thread
            // and execute entering the loop.
            engine.reset();
        }
    });
    auto start = std::chrono::steady_clock::now();
    // A reset is expected to end execute normally rather than with an Error.
    EXPECT_NO_THROW(engine.execute());
    done = true;
    stopper.join();
    // Ten seconds is far longer than a few 10 ms reset rounds, so only a loop that never notices
    // the reset fails this check.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    // A reset asked for while nothing runs does not hit the next run.
    engine.reset();
    EXPECT_EQ(run(engine, "begin writeln(1); end.").output, "1\n");
}

// The counted loop runs to the largest int64 value and the last loop sits inside a procedure, so
// both also have to honour a reset.
INSTANTIATE_TEST_SUITE_P(Loops, EndlessLoop,
    ::testing::Values("begin i := 0; while true do i := i + 1; end.", "begin while true do ; end.",
        "begin repeat until false; end.", "begin for i := 1 to 9223372036854775807 do ; end.",
        "procedure P; begin while 1 = 1 do begin end; end; begin P; end."));

TEST(EngineControl, PauseHoldsBeforeTheNextStatementAndKeepsTheHostLoopGoing)
{
    Engine engine;
    std::atomic<int> idles{0};
    // The idle handler keeps being called while the engine is paused. It unpauses on its fifth
    // call, so exactly five calls are expected.
    engine.setIdleHandler([&] {
        if (++idles == 5)
            engine.setPaused(false);
    });
    // Pausing from inside a host call still lets 'b' print afterwards, so the pause only delays
    // the next statement.
    engine.defineFunction("PauseNow", 0, ResultKind::None, [&](Call&) { engine.setPaused(true); });
    Outcome r = run(engine, "begin writeln('a'); PauseNow; writeln('b'); end.");
    EXPECT_EQ(r.output, "a\nb\n");
    EXPECT_EQ(idles.load(), 5);
    EXPECT_FALSE(engine.paused());
}

TEST(EngineControl, CompileErrorHandlerSeesThePositionBeforeTheThrow)
{
    Engine engine;
    std::string seen;
    engine.setCompileErrorHandler([&](const std::string& msg, int line, int column) {
        seen = msg + "@" + std::to_string(line) + ":" + std::to_string(column);
    });
    engine.setSource("begin\n  x := 1;\n  y := 2;\n  z := (x + y;\nend.");
    try {
        engine.compile();
        FAIL() << "compiled";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind, Error::Kind::Syntax);
        EXPECT_EQ(seen, e.message + "@" + std::to_string(e.line) + ":" + std::to_string(e.column));
        EXPECT_EQ(e.line, 4);
    }
}

struct Button {
    ObjectRef ref;
};

TEST(EngineEvents, ModesAndDetaching)
{
    Engine engine;
    ClassId cls = engine.defineClass("TButton");
    engine.defineEvent(cls, "OnClick");
    ObjectRef button = engine.addObject(nullptr, cls);
    engine.publishObject("Button1", button);
    std::string out;
    engine.setOutput([&](std::string_view s) { out.append(s); });
    const std::string script = "procedure A(Sender); begin writeln('A'); end;\n"
                               "procedure B(Sender); begin writeln('B'); end;\n"
                               "begin Button1.OnClick := @A; Button1.OnClick := @B; end.";
    struct Case {
        bool replace;
        const char* fired;
    };
    // With replace on, the second assignment drops A so only B fires. With it off, both stay
    // attached and fire in the order they were assigned.
    for (const Case& c : {Case{true, "B\n"}, Case{false, "A\nB\n"}}) {
        out.clear();
        engine.setReplaceHandlers(c.replace);
        engine.setSource(script);
        engine.compile();
        engine.execute();
        // The lower-case "onclick" still finds OnClick, and true means a handler ran.
        EXPECT_TRUE(engine.fireEvent(button, "onclick", {Value::object(button)}));
        EXPECT_EQ(out, c.fired);
    }
    engine.detachAllHandlers();
    EXPECT_FALSE(engine.fireEvent(button, "OnClick"));
    // A new compile never leaves handlers that point into the old code.
    engine.setSource(script);
    engine.compile();
    engine.execute();
    // Compiling new source removes the handlers the previous code attached.
    engine.setSource("begin end.");
    engine.compile();
    EXPECT_FALSE(engine.hasHandler(button, "OnClick"));
}

TEST(EngineEvents, AnErrorInAHandlerNamesTheHandlersLine)
{
    Engine engine;
    ClassId cls = engine.defineClass("TButton");
    engine.defineEvent(cls, "OnClick");
    ObjectRef button = engine.addObject(nullptr, cls);
    engine.publishObject("Button1", button);
    // Click fires the event from inside the running script, so the handler's error surfaces
    // through run.
    engine.defineFunction("Click", 0, ResultKind::None, [&](Call&) { engine.fireEvent(button, "OnClick"); });
    Outcome r = run(engine,
        "procedure A(Sender);\nbegin\n  x := 1 div 0;\nend;\n"
        "begin\n  Button1.OnClick := @A;\n  Click;\nend.");
    EXPECT_EQ(r.error, "Runtime Error: Division by zero [line: 3, column: 10]");
    // Fired by the host after the script: the error reaches the host.
    EXPECT_THROW(engine.fireEvent(button, "OnClick"), Error);
}

TEST(EngineEvents, AHandlersVarParameterWorksOnTheHostsValue)
{
    Engine engine;
    ClassId cls = engine.defineClass("TEdit");
    engine.defineEvent(cls, "OnKeyPress");
    ObjectRef edit = engine.addObject(nullptr, cls);
    engine.publishObject("Edit1", edit);
    Outcome r = run(engine,
        "procedure KeyPress(Sender; var Key: integer);\nbegin\n  Key := Key + 1;\n  Key := Key * 10;\n"
        "  writeln(Key);\nend;\nbegin\n  Edit1.OnKeyPress := @KeyPress;\nend.");
    ASSERT_EQ(r.error, "");
    std::string out;
    engine.setOutput([&](std::string_view s) { out.append(s); });
    // The handler attached during the script is still fired here, after execute has returned.
    EXPECT_TRUE(engine.fireEvent(edit, "OnKeyPress", {Value::object(edit), Value(int64_t(4))}));
    EXPECT_EQ(out, "50\n");
}

TEST(EngineHost, FreedObjectsAreCaughtNotTouched)
{
    Engine engine;
    ClassId cls = engine.defineClass("TThing");
    // touched counts calls to the Width getter and also serves as the host pointer.
    int touched = 0;
    engine.defineProperty(
        cls, "Width", 0, [&](Call& c) { c.setResult(Value(int64_t(++touched))); }, nullptr);
    engine.defineEvent(cls, "OnTick");
    ObjectRef thing = engine.addObject(&touched, cls);
    engine.publishObject("Thing", thing);
    engine.defineFunction("Drop", 0, ResultKind::None, [&](Call&) { engine.removeObject(thing); });
    Outcome r = run(engine,
        "procedure T(S); begin end;\nbegin\n  Thing.OnTick := @T;\n  x := Thing.Width;\n  Drop;\n"
        "  x := Thing.Width;\nend.");
    EXPECT_EQ(r.error, "Runtime Error: Object has been freed [line: 6, column: 14]");
    EXPECT_EQ(touched, 1);
    EXPECT_EQ(engine.hostPointer(thing), nullptr);
    EXPECT_FALSE(engine.fireEvent(thing, "OnTick"));
    // A new object in the same slot is not reachable through the old handle.
    ObjectRef other = engine.addObject(&touched, cls);
    // The slot is reused, yet the old handle still gets no pointer, so handles are told apart by
    // more than their slot.
    EXPECT_EQ(other.slot, thing.slot);
    EXPECT_EQ(engine.hostPointer(thing), nullptr);
    EXPECT_EQ(engine.hostPointer(other), &touched);
}

TEST(EngineDebugger, WatchesAndStackOutsideAStopAreRefused)
{
    Engine engine;
    // With no stop in progress, evaluate throws and the call stack is empty.
    EXPECT_THROW(engine.evaluate("1 + 1"), Error);
    EXPECT_TRUE(engine.callStack().empty());
    std::vector<std::string> watched;
    engine.setDebugHandler([&](int) {
        watched.push_back(displayText(engine.evaluate("n * 2")) + " " + engine.callStack().front().routine);
        return DebugAction::Continue;
    });
    engine.setBreakpoint(1);
    Outcome r = run(engine, "procedure P(n); begin x := n; end;\nbegin P(3); P(4); end.");
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(watched, (std::vector<std::string>{"6 P", "8 P"}));
}

TEST(EngineDebugger, AWatchOnAVarParameterReadsTheCallersVariable)
{
    Engine engine;
    std::vector<std::string> watched;
    engine.setDebugHandler([&](int) {
        watched.push_back(displayText(engine.evaluate("n")) + " " + displayText(engine.evaluate("x")));
        return DebugAction::Continue;
    });
    engine.setBreakpoint(4);
    Outcome r = run(engine,
        "procedure P(var n: integer);\nbegin\n  n := n + 1;\n  n := n * 2;\nend;\n"
        "begin\n  x := 3;\n  P(x);\n  writeln(x);\nend.");
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.output, "8\n");
    EXPECT_EQ(watched, (std::vector<std::string>{"4 4"}));
}

}  // namespace
