// Runs each benchmark program in our engine and in lua5.4 side by side,
// checks that both print the same result, and prints the times, their
// ratio and the geometric mean of the ratios.
//
//   bench_scriptengine [programs-dir] [name...]
#include "scriptengine/include/mirabo_script.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace mirabo::script;
using Clock = std::chrono::steady_clock;

namespace {

// A file that cannot be opened gives an empty string.
std::string slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string trimmed(std::string s)
{
    // Trailing newlines, carriage returns and spaces are dropped, so outputs that differ only in
    // line endings still compare equal.
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' '))
        s.pop_back();
    return s;
}

// The host side the programs expect: HostAbs, Obj.Width, Ticker.OnTick and
// HostFire.
struct Host {
    explicit Host(Engine& e)
    {
        e.defineFunction("HostAbs", 1, ResultKind::Integer, [](Call& c) {
            int64_t x = c.integer(0);
            c.setResult(Value(x < 0 ? -x : x));
        });
        ClassId objClass = e.defineClass("TBenchObject");
        // The getter and setter capture this, so Width reads and writes the Host's own field.
        e.defineProperty(
            objClass, "Width", 0, [this](Call& c) { c.setResult(Value(width)); },
            [this](Call& c) { width = c.integer(0); });
        e.publishObject("Obj", e.addObject(this, objClass));
        ClassId tickerClass = e.defineClass("TTicker");
        e.defineEvent(tickerClass, "OnTick");
        ticker = e.addObject(this, tickerClass);
        e.publishObject("Ticker", ticker);
        // Captures the engine by reference and fires OnTick count times with (target, n) for n
        // from 1 to count; a count of zero or less fires nothing.
        e.defineFunction("HostFire", 2, ResultKind::None, [&e](Call& c) {
            ObjectRef target = c.arg(0).toObject();
            int64_t count = c.integer(1);
            std::vector<Value> args(2);
            args[0] = Value::object(target);
            for (int64_t n = 1; n <= count; ++n) {
                args[1] = Value(n);
                e.fireEvent(target, "OnTick", args);
            }
        });
    }
    int64_t width = 0;
    ObjectRef ticker;
};

double runOurs(const std::string& source, std::string& out)
{
    Engine engine;
    Host host(engine);
    engine.setOutput([&out](std::string_view s) { out.append(s); });
    // The time covers compiling and running the source but not creating the engine or registering
    // the host.
    auto start = Clock::now();
    engine.setSource(source);
    try {
        engine.compile();
        engine.execute();
    } catch (const Error& e) {
        // An engine error becomes part of the output, so it shows up as a mismatch rather than
        // ending the run.
        out += e.what();
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double runLua(const fs::path& file, std::string& out)
{
    // The path is single-quoted for the shell; the time includes starting the interpreter.
    std::string cmd = "lua5.4 '" + file.string() + "'";
    auto start = Clock::now();
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return -1;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    int status = pclose(p);
    double t = std::chrono::duration<double>(Clock::now() - start).count();
    // Both a popen failure and a nonzero exit give -1, which main reports as a lua5.4 failure.
    return status == 0 ? t : -1;
}

}  // namespace

int main(int argc, char** argv)
{
    fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::path(MIRABO_SOURCE_DIR) / "bench/scriptengine/programs";
    std::set<std::string> only;
    for (int i = 2; i < argc; ++i)
        only.insert(argv[i]);
    std::vector<std::string> names;
    if (fs::is_directory(dir))
        for (const auto& f : fs::directory_iterator(dir))
            if (f.path().extension() == ".pas" && fs::exists(fs::path(f.path()).replace_extension(".lua")))
                names.push_back(f.path().stem().string());
    std::sort(names.begin(), names.end());
    if (names.empty()) {
        std::fprintf(stderr, "no benchmark programs in %s\n", dir.string().c_str());
        return 1;
    }
    std::printf("%-16s %10s %10s %8s  %s\n", "program", "ours [s]", "lua [s]", "ratio", "result");
    double logSum = 0;
    int counted = 0;
    bool allMatch = true;
    for (const std::string& name : names) {
        if (!only.empty() && !only.count(name))
            continue;
        std::string ours, lua;
        double t1 = runOurs(slurp(dir / (name + ".pas")), ours);
        double t2 = runLua(dir / (name + ".lua"), lua);
        // The match is recorded before the lua5.4 failure check, so a failed run still affects the
        // exit status.
        bool same = trimmed(ours) == trimmed(lua);
        allMatch = allMatch && same;
        if (t2 <= 0) {
            std::printf("%-16s %10.3f %10s %8s  lua5.4 failed\n", name.c_str(), t1, "-", "-");
            continue;
        }
        double ratio = t1 / t2;
        // The geometric mean is the exponential of the mean log: ratios 2 and 0.5 give exp((ln 2 +
        // ln 0.5) / 2) = 1.
        logSum += std::log(ratio);
        ++counted;
        // The temporary string behind c_str lives until the end of the full expression, so printf
        // reads a valid pointer.
        std::printf("%-16s %10.3f %10.3f %8.2f  %s\n", name.c_str(), t1, t2, ratio,
            same ? trimmed(ours).c_str()
                 : ("MISMATCH ours=" + trimmed(ours) + " lua=" + trimmed(lua)).c_str());
    }
    if (counted)
        std::printf("geometric mean of ratios (ours/lua): %.2f over %d programs\n",
            std::exp(logSum / counted), counted);
    // Only mismatched output sets the exit status; slower times do not.
    return allMatch ? 0 : 1;
}
