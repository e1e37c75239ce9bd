// mirabo-run --jobs against many simulated exchanges, one mml-sim each,
// answering every command after a delay as a remote exchange does: the same
// channel list run one channel after another (--jobs 1) and then N at a time,
// in the same run. The time of a run is spent waiting on its exchange, so
// runs side by side should overlap almost fully even on a small machine.
//
// usage: bench_mirabo_jobs [exchanges=50] [jobs=8] [commands=4] [delay-ms=250]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "bench/mml/sim_channel.h"
#include "bench/tools/command_chain.h"

using namespace mirabo::bench;

namespace {

const char kTable[] = "command PING*\n  start\n  line PONG\n";

void writeChannel(const std::string& file, const std::string& name, uint16_t port)
{
    std::string ignored;
    Child make({buildFile("bin/mirabo-chn"), "new", file, "--name", name, "--id",
        file + ";;127.0.0.1;" + std::to_string(port), "--protocol", "telnet.prt:0", "--target",
        "itumml.trg:0"});
    if (make.finish(ignored) != 0)
        throw std::runtime_error("mirabo-chn could not write " + file);
}

struct Round {
    double wallS = 0;
    double sumS = 0;  // the runs' own times added up
    int ok = 0;
    bool valid = false;
};

Round runJobs(const Workspace& ws, int jobs, const std::string& out)
{
    const auto start = Clock::now();
    Child run({buildFile("bin/mirabo-run"), "--jobs", std::to_string(jobs), "--channels", ws.file("chn"),
        "--out", out, "--seqdir", ws.file("seq"), "--prompt-delay", "0", "BENCH.SEQ"});
    std::string output;
    const int status = run.finish(output);
    Round r;
    r.wallS = std::chrono::duration<double>(Clock::now() - start).count();
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const size_t comma = line.rfind(", ");
        if (!line.starts_with("channel ") || comma == std::string::npos)
            continue;
        r.sumS += std::atof(line.c_str() + comma + 2);
        r.ok += line.find(": OK, ") != std::string::npos ? 1 : 0;
    }
    r.valid = status == 0;
    if (!r.valid)
        std::fprintf(
            stderr, "bench_mirabo_jobs: --jobs %d failed (status %d):\n%s\n", jobs, status, output.c_str());
    return r;
}

}  // namespace

int main(int argc, char** argv)
{
    const int exchanges = std::max(1, argc > 1 ? std::atoi(argv[1]) : 50);
    const int jobs = std::max(1, argc > 2 ? std::atoi(argv[2]) : 8);
    const int commands = std::max(1, argc > 3 ? std::atoi(argv[3]) : 4);
    const int delayMs = std::max(0, argc > 4 ? std::atoi(argv[4]) : 250);

    Workspace ws;
    std::filesystem::create_directories(ws.file("seq"));
    std::filesystem::create_directories(ws.file("chn"));
    std::ofstream(ws.file("seq/BENCH.SEQ"), std::ios::binary) << chainOfCommands(commands);
    std::ofstream(ws.file("bench.tbl")) << kTable;
    std::vector<std::unique_ptr<Simulator>> sims;
    for (int i = 0; i < exchanges; ++i) {
        sims.push_back(std::make_unique<Simulator>(
            std::vector<std::string>{"--table", ws.file("bench.tbl"), "--delay", std::to_string(delayMs)}));
        char name[32];
        std::snprintf(name, sizeof name, "x%03d", i + 1);
        writeChannel(ws.file(std::string("chn/") + name + ".chn"), name, sims.back()->port());
    }

    const Round one = runJobs(ws, 1, ws.file("out1"));
    const Round many = runJobs(ws, jobs, ws.file("outN"));
    if (!one.valid || !many.valid)
        return 1;
    std::printf("%d exchanges (one mml-sim each, %d ms before every answer), %d command objects each,\n"
                "prompt delay 0\n",
        exchanges, delayMs, commands);
    std::printf("  one after another (--jobs 1): %8.2f s wall, runs' own times %8.2f s, %d OK\n", one.wallS,
        one.sumS, one.ok);
    std::printf("  --jobs %-2d                    %8.2f s wall, runs' own times %8.2f s, %d OK\n", jobs,
        many.wallS, many.sumS, many.ok);
    std::printf("  speed-up (wall, one after another / --jobs %d): %.2f\n", jobs, one.wallS / many.wallS);
    std::printf("  least time the exchanges allow per run:       %.2f s\n", commands * delayMs / 1000.0);
    return 0;
}
