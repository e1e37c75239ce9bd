// A soak under faults: one libmml client runs command after command for a
// bounded time against exchanges that misbehave, each in its own way, and
// opens its channel again whenever the line is lost, as a long-lived studio
// does. At the end it prints the commands run, the failures by kind, the
// reconnects, and this process's resident memory and open descriptors at the
// start (after one warm-up round on every exchange) and at the end; memory
// or descriptors that grow with the runs show a leak in libmml, trelan or a
// driver. Not a test: it runs for minutes and prints figures.
//
// usage: bench_soak [seconds=120] [commands-per-run=200]

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/mml/sim_channel.h"
#include "bench/soak/soak_table.h"

using namespace mirabo::bench;

namespace {

const char* const kCommands[] = {"PING;", "NOISE;", "PING;", "BUSY;"};

struct Exchange {
    std::string kind;
    std::vector<std::string> options;  // besides --table and --listen
    uint16_t port = 0;
    std::unique_ptr<Simulator> sim;
    // Killed and started again on its port every this many commands.
    int killEvery = 0;
    long sent = 0;
};

long residentKb()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

int openDescriptors()
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

void start(const Workspace& ws, Exchange& e)
{
    std::vector<std::string> options{"--table", ws.file("soak.tbl")};
    if (e.port != 0)
        options.insert(options.end(), {"--listen", "127.0.0.1:" + std::to_string(e.port)});
    options.insert(options.end(), e.options.begin(), e.options.end());
    e.sim = std::make_unique<Simulator>(options);
    e.port = e.sim->port();
}

void kill(Exchange& e)
{
    ::kill(e.sim->pid(), SIGKILL);
    e.sim.reset();
}

struct Tally {
    long commands = 0;
    long runs = 0;
    long reconnects = 0;
    std::map<std::string, long> failures;  // "kind: what"
};

// One run: a channel to the exchange and up to `count` commands on it.
// False when the line was lost.
bool run(const Workspace& ws, Exchange& e, int count, Tally& tally)
{
    ++tally.runs;
    std::unique_ptr<Channel> channel;
    // The channel writes its channel file afresh for the exchange's port.
    std::filesystem::remove(ws.file("bench.chn"));
    try {
        channel = std::make_unique<Channel>(ws, e.port);
    } catch (const std::exception&) {
        ++tally.failures[e.kind + ": the channel did not open"];
        return false;
    }
    for (int i = 0; i < count; ++i) {
        if (e.killEvery > 0 && ++e.sent % e.killEvery == 0) {
            kill(e);
            start(ws, e);
        }
        ++tally.commands;
        if (!channel->roundTrip(kCommands[i % std::size(kCommands)])) {
            ++tally.failures[e.kind + ": the line was lost"];
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const int seconds = std::max(1, argc > 1 ? std::atoi(argv[1]) : 120);
    const int perRun = std::max(1, argc > 2 ? std::atoi(argv[2]) : 200);
    std::signal(SIGPIPE, SIG_IGN);
    Workspace ws;
    std::ofstream(ws.file("soak.tbl")) << kSoakTable;
    std::vector<Exchange> exchanges;
    const auto add = [&](const char* kind, std::vector<std::string> options, int killEvery) {
        Exchange& e = exchanges.emplace_back();
        e.kind = kind;
        e.options = std::move(options);
        e.killEvery = killEvery;
        start(ws, e);
    };
    add("drops the line", {"--drop-after", "3000"}, 0);
    add("answers slowly", {"--delay", "20"}, 0);
    add("trickles", {"--char-delay", "1", "--chunk", "7"}, 0);
    add("gets killed", {}, 70);

    Tally warmUp;
    for (Exchange& e : exchanges)
        run(ws, e, 20, warmUp);
    const long rssStart = residentKb();
    const int fdsStart = openDescriptors();

    Tally tally;
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    for (std::size_t next = 0; Clock::now() < end; ++next) {
        Exchange& e = exchanges[next % exchanges.size()];
        if (!run(ws, e, perRun, tally))
            ++tally.reconnects;
    }
    const long rssEnd = residentKb();
    const int fdsEnd = openDescriptors();

    std::printf(
        "soak: %d s, runs of up to %d commands over %zu exchanges:", seconds, perRun, exchanges.size());
    for (const Exchange& e : exchanges)
        std::printf(" %s;", e.kind.c_str());
    std::printf("\n  commands run:   %ld in %ld runs (%.1f per second)\n", tally.commands, tally.runs,
        double(tally.commands) / seconds);
    std::printf("  reconnects:     %ld\n", tally.reconnects);
    for (const auto& [what, count] : tally.failures)
        std::printf("  failure:        %-40s %ld\n", what.c_str(), count);
    std::printf("  resident:       %ld kB at the start, %ld kB at the end (%+.1f %%)\n", rssStart, rssEnd,
        rssStart > 0 ? 100.0 * double(rssEnd - rssStart) / double(rssStart) : 0.0);
    std::printf("  descriptors:    %d at the start, %d at the end\n", fdsStart, fdsEnd);
    return 0;
}
