// mirabo-run --jobs: one sequence on many channels, each run a process of its
// own against its own mml-sim on loopback.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>

#include "tests/support/channel_file.h"
#include "tests/support/folder_watch.h"
#include "tests/support/loopback.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

using mirabo::test::binary;
using mirabo::test::Process;
using mirabo::test::Simulator;
using mirabo::test::writeLoopbackChannelFile;

const std::string fixtures = MIRABO_TEST_DATA_DIR "/fixtures";
const std::string seqDir = fixtures + "/seqs";

struct Outcome {
    int status = -1;
    std::string output;
    std::vector<std::string> lines;

    // The one line starting with `prefix`, or an empty text when there is
    // none or more than one.
    std::string line(const std::string& prefix) const
    {
        std::string found;
        for (const std::string& l : lines) {
            if (!l.starts_with(prefix))
                continue;
            if (!found.empty())
                return {};
            found = l;
        }
        return found;
    }
};

Outcome runJobs(const std::vector<std::string>& args)
{
    std::vector<std::string> argv{binary("mirabo-run")};
    argv.insert(argv.end(), args.begin(), args.end());
    Process tool(argv, true);
    tool.closeInput();
    Outcome result;
    result.output = tool.readAll(std::chrono::seconds(90));
    result.status = tool.wait(std::chrono::seconds(30));
    std::istringstream in(result.output);
    for (std::string line; std::getline(in, line);)
        result.lines.push_back(line);
    return result;
}

// Three exchanges that answer, two ports nobody listens on, and a channel
// another program holds: three runs end OK, three end in errors that say
// why, and every channel has its own output and transcript.
TEST(MiraboRunJobs, MixedChannelsGiveALinePerChannelAndExitOne)
{
    mirabo::test::TempDir dir;
    std::vector<std::unique_ptr<Simulator>> sims;
    for (int i = 1; i <= 3; ++i) {
        sims.push_back(
            std::make_unique<Simulator>(std::vector<std::string>{"--table", fixtures + "/exchange.tbl"}));
        ASSERT_NE(sims.back()->port(), 0);
        writeLoopbackChannelFile(dir.file("good" + std::to_string(i) + ".chn"), sims.back()->port());
    }
    writeLoopbackChannelFile(dir.file("dead1.chn"), mirabo::test::freePort());
    writeLoopbackChannelFile(dir.file("dead2.chn"), mirabo::test::freePort());
    const std::string held = writeLoopbackChannelFile(dir.file("held.chn"), sims.front()->port());
    Process holder({binary("mml-send"), "--channel", held, "--linger", "60", "DISPTIME;"});
    while (const std::optional<std::string> line = holder.readLine())
        if (line->starts_with("<<< "))
            break;
    // Paths relative to the list's folder, a comment and a blank line.
    mirabo::test::writeFile(dir.file("channels.txt"),
        "# the night's exchanges\ngood1.chn\ndead1.chn\n\ngood2.chn\nheld.chn\ndead2.chn\n"
            + dir.file("good3.chn") + "\n");

    const std::string out = dir.file("out");
    const Outcome r = runJobs({"--jobs", "3", "--channels", dir.file("channels.txt"), "--out", out,
        "--seqdir", seqDir, "--prompt-delay", "0", "MAIN.SEQ"});
    EXPECT_EQ(r.status, 1) << r.output;
    for (const char* good : {"good1", "good2", "good3"}) {
        EXPECT_TRUE(r.line(std::string("channel ") + good + ": ")
                        .starts_with(std::string("channel ") + good + ": OK, 5 commands sent, "))
            << r.output;
        const std::string log = mirabo::test::readFile(out + "/" + good + ".log");
        EXPECT_NE(log.find("summary: 10 objects run, 5 commands sent, result OK"), std::string::npos) << log;
        EXPECT_NE(
            mirabo::test::readFile(out + "/" + good + ".transcript").find("DISPALM;"), std::string::npos);
    }
    const struct {
        const char* name;
        const char* reason;
    } failures[] = {
        {"dead1", "Cannot connect to 127.0.0.1:"},
        {"dead2", "Cannot connect to 127.0.0.1:"},
        {"held", "another program holds the channel"},
    };
    for (const auto& f : failures) {
        const std::string line = r.line(std::string("channel ") + f.name + ": ");
        EXPECT_TRUE(line.starts_with(std::string("channel ") + f.name + ": ERROR (")) << r.output;
        EXPECT_NE(line.find(f.reason), std::string::npos) << r.output;
        EXPECT_NE(line.find(", 0 commands sent, "), std::string::npos) << r.output;
    }
    EXPECT_TRUE(r.line("total: ").starts_with("total: 6 channels, 3 OK, 3 not OK, ")) << r.output;
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(out))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    const std::vector<std::string> expected{"dead1.log", "dead1.transcript", "dead2.log", "dead2.transcript",
        "good1.log", "good1.transcript", "good2.log", "good2.transcript", "good3.log", "good3.transcript",
        "held.log", "held.transcript"};
    EXPECT_EQ(files, expected);
}

// More jobs than channels, the channels given as a folder: each runs once,
// and the same file named twice in a list still writes apart.
TEST(MiraboRunJobs, MoreJobsThanChannelsRunsEachOnce)
{
    mirabo::test::TempDir dir;
    Simulator a({"--table", fixtures + "/exchange.tbl"});
    Simulator b({"--table", fixtures + "/exchange.tbl"});
    std::filesystem::create_directory(dir.file("chn"));
    writeLoopbackChannelFile(dir.file("chn/a.chn"), a.port());
    writeLoopbackChannelFile(dir.file("chn/b.chn"), b.port());
    mirabo::test::writeFile(dir.file("chn/notes.txt"), "not a channel\n");

    const Outcome r = runJobs({"--jobs", "10", "--channels", dir.file("chn"), "--out", dir.file("out"),
        "--seqdir", seqDir, "--prompt-delay", "0", "MAIN.SEQ"});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.line("channel a: ").starts_with("channel a: OK, 5 commands sent, ")) << r.output;
    EXPECT_TRUE(r.line("channel b: ").starts_with("channel b: OK, 5 commands sent, ")) << r.output;
    EXPECT_TRUE(r.line("total: ").starts_with("total: 2 channels, 2 OK, 0 not OK, ")) << r.output;
    EXPECT_EQ(r.lines.size(), 3u) << r.output;
}

// The first and last time a run's own transcript records: within its
// process's life, so a run started after another ended begins no earlier
// than that one's last record.
struct Span {
    std::string first, last;
};

std::optional<Span> spanOf(const std::string& transcript)
{
    std::istringstream in(mirabo::test::readFile(transcript));
    Span span;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string direction, connection, time;
        if (line.starts_with('#') || !(fields >> direction >> connection >> time))
            continue;
        if (span.first.empty())
            span.first = time;
        span.last = time;
    }
    return span.first.empty() ? std::nullopt : std::optional<Span>(span);
}

// The most spans that share an instant; one ending when another begins (in
// the same millisecond) does not count as sharing it.
int mostAtOnce(const std::vector<Span>& spans)
{
    std::vector<std::pair<std::string, int>> edges;
    for (const Span& s : spans) {
        edges.emplace_back(s.first, 1);
        edges.emplace_back(s.last, -1);
    }
    std::sort(edges.begin(), edges.end());  // at one time, an end (-1) before a start
    int now = 0, most = 0;
    for (const auto& edge : edges)
        most = std::max(most, now += edge.second);
    return most;
}

// Five exchanges that hold every answer until the test lets each go (SIGUSR1
// to its mml-sim). With --jobs 2 two runs are soon waiting on their exchanges;
// no third starts until one of them is let go and has ended, and then one
// more does. The transcripts the runs write show the same: never three at
// once.
TEST(MiraboRunJobs, AtMostNRunsAtATime)
{
    mirabo::test::TempDir dir;
    std::filesystem::create_directory(dir.file("chn"));
    const std::vector<std::string> names{"a", "b", "c", "d", "e"};
    std::vector<std::unique_ptr<Simulator>> sims;
    for (const std::string& name : names) {
        sims.push_back(
            std::make_unique<Simulator>(std::vector<std::string>{"--table", fixtures + "/held.tbl"}));
        writeLoopbackChannelFile(dir.file("chn/" + name + ".chn"), sims.back()->port());
    }
    const std::string out = dir.file("out");
    std::filesystem::create_directory(out);
    mirabo::test::FolderWatch outWatch(out);
    Process jobs({binary("mirabo-run"), "--jobs", "2", "--channels", dir.file("chn"), "--out", out,
                     "--seqdir", seqDir, "--prompt-delay", "0", "MAIN.SEQ"},
        true);
    jobs.closeInput();

    // A run waits on its exchange once its first command is in its transcript.
    const auto waiting = [&](const std::string& name) {
        const std::string text = mirabo::test::readFile(out + "/" + name + ".transcript");
        return text.starts_with("C ") || text.find("\nC ") != std::string::npos;
    };
    std::set<size_t> released;
    while (released.size() < names.size()) {
        const size_t expected = std::min(released.size() + 2, names.size());
        std::vector<size_t> started;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            started.clear();
            for (size_t i = 0; i < names.size(); ++i)
                if (waiting(names[i]))
                    started.push_back(i);
            if (started.size() >= expected || !outWatch.waitForChange(deadline))
                break;
        }
        ASSERT_EQ(started.size(), expected) << "released " << released.size();
        // The runs start in the list's order, each as soon as a place is free.
        for (size_t i = 0; i < expected; ++i)
            EXPECT_EQ(started[i], i);
        const size_t next
            = *std::find_if(started.begin(), started.end(), [&](size_t i) { return !released.contains(i); });
        ASSERT_EQ(::kill(sims[next]->process().pid(), SIGUSR1), 0);
        released.insert(next);
    }
    const std::string output = jobs.readAll(std::chrono::seconds(60));
    EXPECT_NE(jobs.wait(std::chrono::seconds(30)), -1) << output;
    std::vector<Span> spans;
    for (const std::string& name : names) {
        EXPECT_NE(output.find("channel " + name + ": "), std::string::npos) << output;
        const std::optional<Span> span = spanOf(out + "/" + name + ".transcript");
        ASSERT_TRUE(span) << name;
        spans.push_back(*span);
    }
    EXPECT_LE(mostAtOnce(spans), 2);
}

TEST(MiraboRunJobs, BadCommandLinesAndListsAreErrors)
{
    mirabo::test::TempDir dir;
    std::filesystem::create_directory(dir.file("empty"));
    mirabo::test::writeFile(dir.file("list.txt"), "a.chn\n");
    const std::string list = dir.file("list.txt");
    const std::string out = dir.file("out");
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--jobs", "0", "--channels", list, "--out", out, "--seqdir", seqDir, "MAIN.SEQ"},
            "--jobs needs a number of runs"},
        {{"--jobs", "2", "--channels", list, "--seqdir", seqDir, "MAIN.SEQ"},
            "--jobs, --channels and --out go together"},
        {{"--jobs", "2", "--channels", list, "--out", out, "--channel", "x.chn", "--seqdir", seqDir,
             "MAIN.SEQ"},
            "--channel cannot be given with --jobs"},
        {{"--jobs", "2", "--channels", list, "--out", out, "MAIN.SEQ"},
            "--seqdir and a sequence are required"},
        {{"--jobs", "2", "--channels", dir.file("none.txt"), "--out", out, "--seqdir", seqDir, "MAIN.SEQ"},
            "none.txt: cannot read the channel list"},
        {{"--jobs", "2", "--channels", dir.file("empty"), "--out", out, "--seqdir", seqDir, "MAIN.SEQ"},
            "empty: names no channel file"},
    };
    for (const auto& c : cases) {
        const Outcome r = runJobs(c.args);
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_NE(r.output.find("mirabo-run: "), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        // Nothing ran.
        EXPECT_TRUE(r.line("total: ").empty()) << r.output;
        EXPECT_EQ(std::count_if(r.lines.begin(), r.lines.end(),
                      [](const std::string& l) { return l.starts_with("channel "); }),
            0)
            << r.output;
    }
}

}  // namespace
