// A soak of mirabo-run under faults: 10,000 command objects, no pause after
// a printout, against one mml-sim that hangs up after every so many bytes
// (every few hundred commands), answers some commands with bytes no printout
// should hold and others with busy. mirabo-run ends a run when the exchange
// drops the line while a command waits (no later command would be answered),
// so the soak starts it again for the commands still to run, as a scheduler
// or an operator does, and every run opens the channel afresh. Each run's
// resident memory and open descriptors are read from /proc while it runs: a
// leak per command shows as growth within the runs, a leak in what the runs
// share (the channel table, the load cache, the driver catalogue) as growth
// from the first run to the last. A run that neither ends nor sends a command
// for a minute is killed and counted as hung. Not a test: it prints figures.
//
// usage: bench_mirabo_soak [commands=10000] [drop-after-bytes=20000] [objects-per-run=1000]

#include <QString>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "bench/mml/sim_channel.h"
#include "bench/soak/soak_table.h"
#include "bench/tools/command_chain.h"

using namespace mirabo::bench;

namespace {

const char* const kCommands[] = {"PING:N=%1;", "NOISE:N=%1;", "PING:N=%1;", "BUSY:N=%1;"};

struct Sample {
    double at = 0;  // seconds since the run started
    long residentKb = 0;
    int descriptors = 0;
};

std::optional<Sample> sampleOf(pid_t pid, double at)
{
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    long size = 0;
    long resident = 0;
    if (!(statm >> size >> resident) || resident == 0)
        return std::nullopt;  // gone, or a zombie waiting to be reaped
    Sample s{at, resident * (sysconf(_SC_PAGESIZE) / 1024), 0};
    std::error_code ec;
    for (std::filesystem::directory_iterator it("/proc/" + std::to_string(pid) + "/fd", ec), end;
         !ec && it != end; it.increment(ec))
        ++s.descriptors;
    return s;
}

struct Run {
    int commands = 0;
    std::string result;  // OK, NOT OK, ...; "line lost" when the exchange hung up
    bool hung = false;
    std::vector<Sample> samples;
    double seconds = 0;
};

Run runOnce(const Workspace& ws, const std::string& channel, int objects, int firstNumber)
{
    std::ofstream(ws.file("seq/SOAK.SEQ"), std::ios::binary) << chainOfCommands(objects, [&](int i) {
        const int n = firstNumber + i - 1;
        return QString::fromLatin1(kCommands[n % std::size(kCommands)]).arg(n);
    });
    Run run;
    const auto start = Clock::now();
    Child child({buildFile("bin/mirabo-run"), "--seqdir", ws.file("seq"), "--channel", channel,
                    "--prompt-delay", "0", "SOAK.SEQ"},
        true);
    const pid_t pid = child.pid();
    std::atomic<bool> ended{false};
    std::jthread watch([&] {
        // A run sends a command every few milliseconds; one that takes far
        // longer than all its commands could is stuck.
        const auto limit = start + std::chrono::seconds(60 + objects / 10);
        while (!ended) {
            const double at = std::chrono::duration<double>(Clock::now() - start).count();
            if (const std::optional<Sample> s = sampleOf(pid, at))
                run.samples.push_back(*s);
            if (Clock::now() > limit) {
                run.hung = true;
                ::kill(pid, SIGKILL);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    std::string output;
    const int status = child.finish(output);
    ended = true;
    watch.join();
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::istringstream lines(output);
    bool lost = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("send: "))
            ++run.commands;
        else if (line.starts_with("summary: ") && line.find(", result ") != std::string::npos)
            run.result = line.substr(line.find(", result ") + 9);
        else if (line.starts_with("mirabo-run: channel: the exchange closed the connection"))
            lost = true;
    }
    if (lost && run.result == "ERROR")
        run.result = "line lost";
    if (run.hung)
        run.result = "hung";
    else if (run.result.empty())
        run.result = "exit status " + std::to_string(status);
    if (run.result != "OK" && run.result != "NOT OK" && run.result != "line lost")
        std::fprintf(stderr, "bench_mirabo_soak: a run ended %s:\n%s\n", run.result.c_str(), output.c_str());
    return run;
}

// The sample of a run at least `after` seconds in, or its last one.
const Sample& sampleAfter(const Run& run, double after)
{
    for (const Sample& s : run.samples)
        if (s.at >= after)
            return s;
    return run.samples.back();
}

}  // namespace

int main(int argc, char** argv)
{
    const int total = std::max(1, argc > 1 ? std::atoi(argv[1]) : 10000);
    const int dropAfter = std::max(1, argc > 2 ? std::atoi(argv[2]) : 20000);
    const int perRun = std::max(1, argc > 3 ? std::atoi(argv[3]) : 1000);
    std::signal(SIGPIPE, SIG_IGN);
    Workspace ws;
    std::filesystem::create_directories(ws.file("seq"));
    std::ofstream(ws.file("soak.tbl")) << kSoakTable;
    Simulator sim({"--table", ws.file("soak.tbl"), "--drop-after", std::to_string(dropAfter)});
    const std::string channel = writeChannelFile(ws, sim.port());

    std::vector<Run> runs;
    std::map<std::string, int> results;
    int sent = 0;
    const auto start = Clock::now();
    while (sent < total) {
        Run run = runOnce(ws, channel, std::min(perRun, total - sent), sent + 1);
        sent += run.commands;
        ++results[run.result];
        const bool stuck = run.hung || run.commands == 0;
        runs.push_back(std::move(run));
        if (stuck)
            break;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    std::printf("soak: mirabo-run, prompt delay 0, mml-sim hanging up after every %d bytes, noise and busy\n"
                "answers among the commands, runs of up to %d command objects\n",
        dropAfter, perRun);
    std::printf("  commands run:   %d of %d in %.1f s (%.0f per second), %zu runs\n", sent, total, seconds,
        sent / seconds, runs.size());
    int lost = 0;
    for (const auto& [result, count] : results) {
        std::printf("  runs ended:     %-12s %d\n", result.c_str(), count);
        lost += result == "line lost" ? count : 0;
    }
    std::printf("  reconnects:     %d (a run started again after the exchange hung up; %.0f commands per "
                "connection)\n",
        lost, double(sent) / double(runs.size()));
    // Memory a second into a run (libraries loaded, channel open, commands
    // flowing) and at its last sample; descriptors alike.
    const auto valid = [](const Run& r) { return !r.samples.empty(); };
    const auto firstRun = std::find_if(runs.begin(), runs.end(), valid);
    const auto lastRun = std::find_if(runs.rbegin(), runs.rend(), valid);
    if (firstRun == runs.end()) {
        std::printf("  no run lived long enough to be sampled\n");
        return 1;
    }
    const Sample& startSample = sampleAfter(*firstRun, 1.0);
    const Sample& endSample = lastRun->samples.back();
    double worstGrowth = 0;
    int mostDescriptors = 0;
    for (const Run& r : runs) {
        if (r.samples.empty())
            continue;
        const Sample& early = sampleAfter(r, 1.0);
        if (r.samples.back().at - early.at >= 2.0)
            worstGrowth = std::max(worstGrowth,
                100.0 * double(r.samples.back().residentKb - early.residentKb) / double(early.residentKb));
        for (const Sample& s : r.samples)
            mostDescriptors = std::max(mostDescriptors, s.descriptors);
    }
    std::printf("  resident:       %ld kB a second into the first run, %ld kB at the end of the last "
                "(%+.1f %%)\n",
        startSample.residentKb, endSample.residentKb,
        100.0 * double(endSample.residentKb - startSample.residentKb) / double(startSample.residentKb));
    std::printf(
        "                  most growth within a run of 2 s or more after its first second: %+.1f %%\n",
        worstGrowth);
    std::printf("  descriptors:    %d a second into the first run, %d at the end of the last, at most %d\n",
        startSample.descriptors, endSample.descriptors, mostDescriptors);
    std::printf("  hung runs:      %d\n", results.contains("hung") ? results["hung"] : 0);
    return sent >= total ? 0 : 1;
}
