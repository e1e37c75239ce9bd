// Runs every golden file of the conformance folder: area programs against
// their expected output, fail/ programs against their compile error, host/
// programs against the fake component library, debug/ transcripts, and the
// editor templates against the stub library. Each file is one test case; the
// run ends with a line "N passed, N failed".
#include "tests/scriptengine/fake_library.h"
#include "tests/scriptengine/stub_library.h"
#include "tests/scriptengine/transcript.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;
using namespace mirabo::script;

namespace {

// MIRABO_CONFORMANCE_DIR overrides the folder chosen at build time.
fs::path conformanceDir()
{
    if (const char* dir = std::getenv("MIRABO_CONFORMANCE_DIR"))
        return dir;
    return fs::path(MIRABO_TEST_DATA_DIR) / "conformance";
}

std::string slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Case {
    std::string area;
    std::string name;  // file stem
    fs::path pas;
    // For other areas this is empty, and the file stem is the only expectation key.
    std::string expectation;  // templates: the expect.txt line
};

// Names the file in failure messages instead of dumping the bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.pas.string();
}

// Each subfolder of the root is an area. In templates the cases are listed in expect.txt, and in
// every other area each .pas file is a case. A missing root yields no cases.
std::vector<Case> discover()
{
    std::vector<Case> cases;
    fs::path root = conformanceDir();
    if (!fs::is_directory(root))
        return cases;
    for (const auto& dir : fs::directory_iterator(root)) {
        if (!dir.is_directory())
            continue;
        std::string area = dir.path().filename().string();
        if (area == "templates") {
            std::istringstream expect(slurp(dir.path() / "expect.txt"));
            for (std::string line; std::getline(expect, line);) {
                // Blank lines and lines starting with # are skipped.
                if (line.empty() || line[0] == '#')
                    continue;
                // The file name is the text before the first " | "; the whole line is kept as the
                // expectation.
                std::string file = line.substr(0, line.find(" | "));
                cases.push_back(Case{area, fs::path(file).stem().string(), dir.path() / file, line});
            }
            continue;
        }
        for (const auto& f : fs::directory_iterator(dir.path())) {
            fs::path p = f.path();
            if (p.extension() != ".pas")
                continue;
            // x.2.pas runs as a follow-up of x.pas.
            if (fs::path(p.stem()).has_extension())
                continue;
            cases.push_back(Case{area, p.stem().string(), p, {}});
        }
    }
    // Sorting by area and then name makes the order independent of directory iteration.
    std::sort(cases.begin(), cases.end(),
        [](const Case& a, const Case& b) { return std::tie(a.area, a.name) < std::tie(b.area, b.name); });
    return cases;
}

// Compiles and runs one program, appending output and a final error line.
void runProgram(Engine& engine, const std::string& source, std::string& out)
{
    // Whether compilation or execution throws, the error text becomes the last output line, so the
    // golden files include it.
    engine.setSource(source);
    try {
        engine.compile();
        engine.execute();
    } catch (const Error& e) {
        out += std::string(e.what()) + "\n";
    }
}

void attachStreams(Engine& engine, std::string& out, std::istringstream& in)
{
    engine.setOutput([&out](std::string_view s) { out.append(s); });
    // Supplies one line of the .in text per request and returns false at its end.
    engine.setInput([&in](std::string& line) { return bool(std::getline(in, line)); });
}

// Empty when the case holds, otherwise a description of the difference.
std::string check(const Case& c)
{
    Engine engine;
    std::string out;
    // A .in file next to the program serves as its input; without one the input is empty.
    std::istringstream in(fs::exists(fs::path(c.pas).replace_extension(".in"))
            ? slurp(fs::path(c.pas).replace_extension(".in"))
            : std::string());
    attachStreams(engine, out, in);
    // For example, fail/x.pas gives fail/x, to which .err, .dbg or .out is appended.
    fs::path base = fs::path(c.pas).replace_extension();

    // Passes only if compiling throws and the message, plus a newline, equals the .err file.
    if (c.area == "fail") {
        engine.setSource(slurp(c.pas));
        std::string want = slurp(base.string() + ".err");
        try {
            engine.compile();
        } catch (const Error& e) {
            std::string got = std::string(e.what()) + "\n";
            return got == want ? std::string() : "got: " + got + "want: " + want;
        }
        return "compiled, want: " + want;
    }
    if (c.area == "templates") {
        mirabo::script::testing::StubLibrary stub(engine, slurp(c.pas.parent_path() / "host_names.txt"));
        std::vector<std::string> fields;
        std::string rest = c.expectation;
        // For example, "a.pas | fail | 3:5 | msg" splits into a.pas, fail, 3:5 and msg; the error
        // is then formatted as line:column | message to compare against the last two fields.
        for (std::size_t bar; (bar = rest.find(" | ")) != std::string::npos; rest = rest.substr(bar + 3))
            fields.push_back(rest.substr(0, bar));
        fields.push_back(rest);
        engine.setSource(slurp(c.pas));
        try {
            engine.compile();
        } catch (const Error& e) {
            if (fields.size() < 4 || fields[1] != "fail")
                return std::string("failed: ") + e.what();
            std::string got = std::to_string(e.line) + ":" + std::to_string(e.column) + " | " + e.message;
            std::string want = fields[2] + " | " + fields[3];
            return got == want ? std::string() : "got " + got + ", want " + want;
        }
        // A successful compile passes only when the second field is "compile".
        return fields[1] == "compile" ? std::string() : "compiled, want " + fields[2] + " " + fields[3];
    }
    if (c.area == "debug") {
        engine.setSource(slurp(c.pas));
        try {
            engine.compile();
        } catch (const Error& e) {
            return e.what();
        }
        mirabo::script::testing::Transcript t(engine, out, slurp(base.string() + ".dbg"));
        // Compile errors are returned unchanged; otherwise the Transcript's result is the
        // difference.
        return t.run();
    }
    std::string want = slurp(base.string() + ".out");
    if (c.area == "host") {
        mirabo::script::testing::FakeLibrary library(engine, out);
        runProgram(engine, slurp(c.pas), out);
        // The follow-ups x.2.pas, x.3.pas and so on run in the same engine after the handlers are
        // detached, appending to the same output, until the next number is missing.
        for (int n = 2; fs::exists(base.string() + "." + std::to_string(n) + ".pas"); ++n) {
            engine.detachAllHandlers();
            runProgram(engine, slurp(base.string() + "." + std::to_string(n) + ".pas"), out);
        }
    } else {
        runProgram(engine, slurp(c.pas), out);
    }
    return out == want ? std::string() : "got:\n" + out + "want:\n" + want;
}

// Counted by MatchesGoldenFile and printed by Summary.
int passed = 0;
int failed = 0;

// Prints after everything else, so the run ends with this line.
class Summary : public ::testing::EmptyTestEventListener {
public:
    void OnTestProgramEnd(const ::testing::UnitTest&) override
    {
        std::printf("%d passed, %d failed\n", passed, failed);
        std::fflush(stdout);
    }
};

// Registered during static initialisation so the listener is in place before any test runs; the
// framework takes ownership of it.
const bool summaryInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new Summary);
    return true;
}();

class Conformance : public ::testing::TestWithParam<Case> { };

TEST_P(Conformance, MatchesGoldenFile)
{
    std::string diff = check(GetParam());
    if (diff.empty())
        ++passed;
    else
        ++failed;
    EXPECT_EQ(diff, "") << GetParam().pas;
}

INSTANTIATE_TEST_SUITE_P(
    Files, Conformance, ::testing::ValuesIn(discover()), [](const ::testing::TestParamInfo<Case>& info) {
        // Test names are area_name with every non-alphanumeric byte turned into '_', for example
        // "host_x_1" for host/x-1.pas.
        std::string name = info.param.area + "_" + info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });
// Lets an empty conformance folder produce no tests without a failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Conformance);

}  // namespace
