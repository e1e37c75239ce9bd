// mirabo-pas given something other than a script file: it says what is
// wrong instead of running nothing, and --help is help, not a file name.

#include <gtest/gtest.h>

#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

using mirabo::test::binary;

TEST(MiraboPas, ArgumentsThatAreNoScriptAreRefusedOrAnswered)
{
    mirabo::test::TempDir dir;
    const struct {
        std::vector<std::string> args;
        int status;
        const char* out;  // on standard output
        std::string err;  // on standard error
    } cases[] = {
        {{"--help"}, 0, "usage: mirabo-pas FILE.pas", ""},
        {{dir.path().string()}, 2, "", dir.path().string() + ": is a directory"},
        {{dir.file("none.pas")}, 2, "", dir.file("none.pas") + ": cannot open"},
        {{}, 2, "", "usage: mirabo-pas FILE.pas"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv{binary("mirabo-pas")};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const mirabo::test::RunResult r = mirabo::test::run(argv);
        SCOPED_TRACE(r.out + r.err);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.out.find(c.out), std::string::npos);
        EXPECT_NE(r.err.find(c.err), std::string::npos);
    }
}

}  // namespace
