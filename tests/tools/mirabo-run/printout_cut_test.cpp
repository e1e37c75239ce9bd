// mirabo-run when a printout is larger than libmml keeps (1 MB): the run
// says which printout was cut, and which analysis read it, and cannot end OK.

#include <gtest/gtest.h>

#include "tests/support/channel_file.h"
#include "tests/support/process.h"
#include "tests/support/sequence_copy.h"
#include "tests/support/temp_dir.h"

namespace {

using mirabo::test::binary;
using mirabo::test::Process;
using mirabo::test::Simulator;

const std::string fixtures = MIRABO_TEST_DATA_DIR "/fixtures";

TEST(MiraboRunPrintoutCut, ACutPrintoutIsNamedAndTheRunIsNotOk)
{
    struct Case {
        const char* replaced;  // the command of the fixtures' MAIN.SEQ that becomes BIG;
        bool analysed;         // the object after it analyses that printout
    };
    const Case cases[] = {
        {"DISPTIME;", false},
        {"DISPSUB:DN=2001;", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.replaced);
        mirabo::test::TempDir dir;
        // The built-in table's BIG answers two megabytes.
        Simulator sim;
        const std::string channel = mirabo::test::writeLoopbackChannelFile(dir.file("sim.chn"), sim.port());
        const std::string seqs = mirabo::test::copySequencesReplacing(
            fixtures + "/seqs", dir.file("seqs"), "MAIN.SEQ", c.replaced, "BIG;");
        Process tool({binary("mirabo-run"), "--seqdir", seqs, "--channel", channel, "MAIN.SEQ"}, true);
        tool.closeInput();
        const std::string output = tool.readAll(std::chrono::seconds(60));
        const std::string tail = output.substr(output.size() > 2000 ? output.size() - 2000 : 0);
        EXPECT_EQ(tool.wait(), 1) << tail;
        const std::string cut = "the printout of BIG; was cut after ";
        EXPECT_NE(output.find("warning: " + cut), std::string::npos) << tail;
        EXPECT_NE(output.find(" lines: Printout is bigger than 1 MB\n"), std::string::npos) << tail;
        EXPECT_EQ(output.find("warning: object 3 analyses a cut printout") != std::string::npos, c.analysed)
            << tail;
        EXPECT_NE(output.find("result NOT OK (" + cut), std::string::npos) << tail;
    }
}

}  // namespace
