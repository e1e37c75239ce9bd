// Per-command overhead: 1000 commands that mml-sim answers at once with a
// one-line printout, each sent when the one before has finished; round trip
// from MML_ISource_SendCommand to the finished printout (event 53). Beside it
// the same loop in expect (send, wait for the prompt) against the same
// mml-sim. libmml polls every 10 ms and a prompt is complete only after one
// tick without further bytes, so about two ticks per command is the bound.
//
// usage: bench_mml_commands [commands=1000]

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "bench/mml/sim_channel.h"

using namespace mirabo::bench;

namespace {

const char kTable[] = "command PING\n  start\n  line PONG\n";
constexpr double kTickMs = 10.0;

}  // namespace

int main(int argc, char** argv)
{
    int count = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (count < 1)
        count = 1;
    Workspace ws;
    Simulator sim(ws, kTable);

    std::vector<double> ours;
    {
        Channel channel(ws, sim.port());
        for (int i = 0; i < count; ++i) {
            auto start = Clock::now();
            if (!channel.roundTrip("PING;")) {
                std::fprintf(stderr, "bench_mml_commands: command %d got no printout\n", i + 1);
                return 1;
            }
            ours.push_back(std::chrono::duration<double, std::milli>(channel.printoutDone() - start).count());
        }
    }

    Child expect({"/usr/bin/expect", "-f", sourceFile("bench/mml/expect_commands.exp"),
        std::to_string(sim.port()), "PING;", std::to_string(count)});
    std::string output;
    if (expect.finish(output) != 0) {
        std::fprintf(stderr, "bench_mml_commands: expect failed:\n%s\n", output.c_str());
        return 1;
    }
    std::vector<double> theirs;
    std::istringstream lines(output);
    for (double us; lines >> us;)
        theirs.push_back(us / 1000.0);

    Stats a = statsOf(ours);
    Stats b = statsOf(theirs);
    std::printf("%d commands, no delay in mml-sim (round trip in ms)\n", count);
    std::printf("  libmml, send to event 53:   mean %6.2f  median %6.2f  p99 %6.2f  max %6.2f\n", a.mean,
        a.median, a.p99, a.max);
    std::printf("  expect, send to prompt:     mean %6.2f  median %6.2f  p99 %6.2f  max %6.2f\n", b.mean,
        b.median, b.p99, b.max);
    std::printf("  libmml mean / expect mean:  %.0f\n", b.mean > 0 ? a.mean / b.mean : 0.0);
    std::printf("  libmml mean / bound of two %.0f ms ticks: %.2f  (p99: %.2f)\n", kTickMs,
        a.mean / (2 * kTickMs), a.p99 / (2 * kTickMs));
    return 0;
}
