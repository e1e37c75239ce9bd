// mirabo-run --http as a program: the same pages and rules without the
// studio, running the sequences a browser asks for on its channel to
// mml-sim, until it is told to end.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>
#include <regex>

#include "tests/http/http_fixture.h"
#include "tests/support/channel_file.h"

namespace {

using mirabo::http::test::fetchBlocking;
using mirabo::http::test::Reply;
using mirabo::http::test::runFixtures;
using mirabo::test::binary;
using mirabo::test::Process;
using mirabo::test::Simulator;

// True when part occurs anywhere in text; an empty part always counts as found.
bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// seen_ keeps every line the tool printed while starting, so a failed start can show it.
class MiraboRunHttp : public ::testing::Test {
protected:
    // Starts the server and reads the port it listens on from its log.
    uint16_t start(Process& tool)
    {
        const std::regex listening(R"(http: Listening for HTTP connections on 127\.0\.0\.1:(\d+)\.)");
        // Each read waits up to 20 seconds, and when one brings no line the loop ends and 0 is
        // returned, which the caller treats as a failed start.
        while (const auto line = tool.readLine(std::chrono::seconds(20))) {
            seen_ += *line + "\n";
            std::smatch m;
            if (std::regex_match(*line, m, listening))
                return static_cast<uint16_t>(std::stoi(m[1]));
        }
        return 0;
    }

    mirabo::test::TempDir dir_;
    std::string seen_;
};

TEST_F(MiraboRunHttp, ServesTheListAndRunsWhatTheBrowserAsksFor)
{
    Simulator sim({"--table", runFixtures() + "/exchange.tbl"});
    const std::string channel = mirabo::test::writeLoopbackChannelFile(dir_.file("sim.chn"), sim.port());
    // Port 0 lets the tool pick a free port, which start reads back from its log.
    Process tool({binary("mirabo-run"), "--http", "0", "--seqdir", runFixtures() + "/seqs", "--channel",
                     channel, "--prompt-delay", "0"},
        true);
    const uint16_t port = start(tool);
    ASSERT_NE(port, 0) << seen_;

    Reply r = fetchBlocking(port, "/miraboseqpage.html");
    EXPECT_EQ(r.status, 200);
    EXPECT_TRUE(contains(r.body, "<b>seqs</b>")) << r.body;
    EXPECT_TRUE(contains(r.body, "executescript.html?script=RESPONSE.SEQ")) << r.body;
    // The upper-case page name is not found, while "/SESSION" is answered with 200.
    EXPECT_EQ(fetchBlocking(port, "/MIRABOSEQPAGE.HTML").status, 404);
    EXPECT_EQ(fetchBlocking(port, "/SESSION").status, 200);

    r = fetchBlocking(port, "/executescript.html?script=RESPONSE.SEQ");
    EXPECT_EQ(r.status, 200);
    EXPECT_TRUE(contains(r.body, "<B>list 1, row 0: category ORDINARY</B>")) << r.body;
    // An unknown script gives 404 with its name in the body, and ".." as a favourite name is
    // refused the same way.
    r = fetchBlocking(port, "/executescript.html?script=NONE.SEQ");
    EXPECT_EQ(r.status, 404);
    EXPECT_TRUE(contains(r.body, "NONE.SEQ")) << r.body;
    EXPECT_EQ(fetchBlocking(port, "/changefavdir.html?dir=..").status, 404);

    // After terminate, the rest of the output shows the script's command sent on the channel, the
    // request logged, and the server stopping.
    tool.terminate();
    const std::string rest = tool.readAll(std::chrono::seconds(10));
    EXPECT_TRUE(contains(rest, "send: DISPSUB:DN=2001;")) << rest;
    EXPECT_TRUE(contains(rest, "http: Command GET /executescript.html received from 127.0.0.1:")) << rest;
    EXPECT_TRUE(contains(rest, "http: Stop listening.")) << rest;
}

TEST_F(MiraboRunHttp, BadServingLinesAreRefused)
{
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const std::string seqs = runFixtures() + "/seqs";
    // Out-of-range and non-numeric ports, a sequence name given with --http, --simulate, and a
    // missing folder are each refused before serving.
    const Case cases[] = {
        {{"--http", "70000", "--seqdir", seqs, "--terminal", "1"}, "--http needs [ADDR:]PORT"},
        {{"--http", "x:abc", "--seqdir", seqs, "--terminal", "1"}, "--http needs [ADDR:]PORT"},
        {{"--http", "0", "--seqdir", seqs, "--terminal", "1", "MAIN.SEQ"}, "no sequence"},
        {{"--http", "0", "--seqdir", seqs, "--simulate"}, "--simulate"},
        {{"--http", "0", "--seqdir", dir_.file("none"), "--terminal", "1"}, "no such sequence directory"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv{binary("mirabo-run")};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const auto result = mirabo::test::run(argv);
        // Every refusal exits with status 2 and names its reason on standard error.
        EXPECT_EQ(result.status, 2) << c.message;
        EXPECT_TRUE(contains(result.err, c.message)) << result.err;
    }
}

}  // namespace
