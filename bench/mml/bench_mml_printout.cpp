// Throughput of printout assembly: mml-sim streams a 1 MB printout; libmml's
// channel is timed from the first line event to the last (the prompt: the
// text has reached the client) and to the finished printout (event 53, one
// silent poll tick later), and pexpect, in the same run against the same mml-sim, from the first
// byte of the answer to the prompt after it. The CPU time this process spends
// per printout (port reads, telnet decoding, assembly, classing, sink calls)
// shows how much of libmml's time is work rather than waiting for ticks.
//
// usage: bench_mml_printout [repetitions=5]

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>

#include "bench/mml/sim_channel.h"

using namespace mirabo::bench;

namespace {

constexpr double kMegabyte = 1024.0 * 1024.0;
// libmml's poll period.
constexpr double kTickMs = 10.0;

const char kTable[] = "command MEG\n  header\n  start\n  bytes 1M\n  end\n";

}  // namespace

int main(int argc, char** argv)
{
    int repetitions = argc > 1 ? std::atoi(argv[1]) : 5;
    if (repetitions < 1)
        repetitions = 1;
    Workspace ws;
    Simulator sim(ws, kTable);

    std::vector<double> ours;
    std::vector<double> delivered;  // MB/s from the first line to the last (the prompt)
    std::vector<double> cpu;        // seconds of this process's CPU per round trip
    uint32_t stored = 0;
    {
        Channel channel(ws, sim.port());
        channel.roundTrip("MEG;");  // warm-up: pages committed once, connections settled
        for (int i = 0; i < repetitions; ++i) {
            timespec c0, c1;
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c0);
            bool ok = channel.roundTrip("MEG;");
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c1);
            cpu.push_back(double(c1.tv_sec - c0.tv_sec) + double(c1.tv_nsec - c0.tv_nsec) / 1e9);
            if (!ok) {
                std::fprintf(stderr, "bench_mml_printout: the printout did not come\n");
                return 1;
            }
            using Seconds = std::chrono::duration<double>;
            // One MB of data each time.
            ours.push_back(1.0 / Seconds(channel.printoutDone() - channel.firstLine()).count());
            delivered.push_back(1.0 / Seconds(channel.lastLine() - channel.firstLine()).count());
            stored = channel.lastLength();
        }
    }

    std::vector<double> theirs;
    Child pexpect({"/usr/bin/python3", sourceFile("bench/mml/pexpect_printout.py"),
        std::to_string(sim.port()), "MEG;", std::to_string(repetitions)});
    std::string output;
    if (pexpect.finish(output) != 0) {
        std::fprintf(stderr, "bench_mml_printout: pexpect failed:\n%s\n", output.c_str());
        return 1;
    }
    std::istringstream results(output);
    double bytes = 0, seconds = 0;
    while (results >> bytes >> seconds)
        theirs.push_back(bytes / seconds / kMegabyte);

    Stats a = statsOf(ours);
    Stats d = statsOf(delivered);
    Stats b = statsOf(theirs);
    std::printf(
        "1 MB printout (%d runs; MB = 2^20 bytes of generated lines, 72 characters each)\n", repetitions);
    std::printf("  libmml, first line to the prompt:  median %7.1f MB/s  best %7.1f MB/s\n", d.median, d.max);
    std::printf("  libmml, first line to event 53:   median %7.1f MB/s  best %7.1f MB/s  (%u bytes stored)\n",
        a.median, a.max, stored);
    // A printout is finished only when a whole poll tick passes without a
    // byte after its prompt, so no printout, however fast its text arrives,
    // finishes sooner than one tick after its first line was read.
    const double floorRate = 1000.0 / kTickMs;
    std::printf("  bound, one silent poll tick (%.0f ms): %7.1f MB/s; event 53 median / bound: %.2f\n",
        kTickMs, floorRate, a.median / floorRate);
    Stats c = statsOf(cpu);
    // The least CPU time is the one other programs on the machine disturbed
    // least: their work evicts the client's caches and costs it time too.
    const double leastCpu = *std::min_element(cpu.begin(), cpu.end());
    std::printf(
        "  libmml, CPU time of the client:   median %7.2f ms per MB (%.0f MB/s of CPU)  least %.2f ms\n",
        c.median * 1000, c.median > 0 ? 1.0 / c.median : 0.0, leastCpu * 1000);
    std::printf("  pexpect, first byte to prompt:    median %7.1f MB/s  best %7.1f MB/s\n", b.median, b.max);
    std::printf("  ratio libmml / pexpect (median):  %.2f to the prompt, %.2f to event 53\n",
        b.median > 0 ? d.median / b.median : 0.0, b.median > 0 ? a.median / b.median : 0.0);
    std::printf("  libmml CPU / libmml time (median): %.2f\n", c.median * a.median);
    return 0;
}
