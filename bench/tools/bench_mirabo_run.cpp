// A sequence of command objects run by mirabo-run against mml-sim answering
// at once: objects per second through the whole stack (sequence library,
// runner, channel facade, libmml, itumml.trg, telnet.prt, loopback). Beside
// it the bound that libmml's polling sets: it reads every 10 ms and a prompt
// counts as complete one tick after its last byte, so a command costs at
// least about two ticks. The run is made with --prompt-delay 0, so the
// runner adds no pause after a printout. Where the time of a command object
// goes, send to answer and answer to the next send, comes from the run's own
// transcript. Beside it expect sends the same commands, each after the
// prompt of the one before, to the same mml-sim.
//
// usage: bench_mirabo_run [objects=200]

#include <QDateTime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "bench/mml/sim_channel.h"
#include "bench/tools/command_chain.h"
#include "transcript/transcript.h"

using namespace mirabo::bench;

namespace {

const char kTable[] = "command PING*\n  start\n  line PONG\n";
constexpr double kTickMs = 10.0;

double msOf(const std::string& time)
{
    return double(
        QDateTime::fromString(QString::fromStdString(time), QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))
            .toMSecsSinceEpoch());
}

}  // namespace

int main(int argc, char** argv)
{
    const int count = std::max(1, argc > 1 ? std::atoi(argv[1]) : 200);
    Workspace ws;
    std::filesystem::create_directories(ws.file("seq"));
    std::ofstream(ws.file("seq/BENCH.SEQ"), std::ios::binary) << chainOfCommands(count);
    Simulator sim(ws, kTable);
    const std::string channel = writeChannelFile(ws, sim.port());

    const std::string transcriptFile = ws.file("run.txt");
    const auto start = Clock::now();
    Child run({buildFile("bin/mirabo-run"), "--seqdir", ws.file("seq"), "--channel", channel, "--transcript",
        transcriptFile, "--prompt-delay", "0", "BENCH.SEQ"});
    std::string output;
    const int status = run.finish(output);
    const double wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const std::string summary = output.substr(
        output.rfind("summary: ") == std::string::npos ? output.size() : output.rfind("summary: "));
    int objects = 0;
    int commands = 0;
    if (status != 0
        || std::sscanf(summary.c_str(), "summary: %d objects run, %d commands sent", &objects, &commands) != 2
        || commands != count) {
        std::fprintf(stderr, "bench_mirabo_run: the run failed (status %d):\n%s\n", status, output.c_str());
        return 1;
    }

    std::ifstream in(transcriptFile, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::optional<mirabo::transcript::TranscriptError> error;
    const std::vector<mirabo::transcript::Record> records
        = mirabo::transcript::parseTranscript(text.str(), error);
    // Send to answer: a command's record to the last record of its answer;
    // answer to the next send: the runner's pause and waits; the run itself:
    // channel opened to channel closed.
    std::vector<double> roundTrips;
    std::vector<double> gaps;
    double sentAt = -1;
    double lastAnswer = -1;
    double opened = -1;
    double closed = -1;
    for (const mirabo::transcript::Record& r : records) {
        const double at = msOf(r.time);
        if (r.direction == 'N' && r.bytes.starts_with("connect ")) {
            opened = at;
        } else if (r.direction == 'N' && r.bytes == "close client") {
            closed = at;
        } else if (r.direction == 'C' && r.bytes.find(';') != std::string::npos) {
            if (sentAt >= 0) {
                roundTrips.push_back(lastAnswer - sentAt);
                gaps.push_back(at - lastAnswer);
            }
            sentAt = at;
        } else if (r.direction == 'E') {
            lastAnswer = at;
        }
    }
    if (sentAt >= 0)
        roundTrips.push_back(lastAnswer - sentAt);
    if (error || opened < 0 || closed < opened || roundTrips.size() != std::size_t(count)) {
        std::fprintf(stderr, "bench_mirabo_run: the transcript does not show the run\n");
        return 1;
    }

    // The same commands from expect against the same mml-sim, each sent once
    // the prompt of the one before came: a script that knows the prompt and
    // waits for nothing else.
    Child expect({"/usr/bin/expect", "-f", sourceFile("bench/mml/expect_commands.exp"),
        std::to_string(sim.port()), "PING:N=1;", std::to_string(count)});
    std::string expectOutput;
    if (expect.finish(expectOutput) != 0) {
        std::fprintf(stderr, "bench_mirabo_run: expect failed:\n%s\n", expectOutput.c_str());
        return 1;
    }
    double expectMs = 0;
    std::istringstream expectLines(expectOutput);
    for (double us; expectLines >> us;)
        expectMs += us / 1000.0;

    const double runMs = closed - opened;
    const double perObjectMs = runMs / count;
    const double boundMs = 2 * kTickMs;
    const Stats trip = statsOf(roundTrips);
    const Stats gap = statsOf(gaps);
    std::printf(
        "%d command objects (%d objects with start and stop), mml-sim without delay\n", count, objects);
    std::printf("  whole process (load, open, run, close): %8.2f s\n", wallMs / 1000);
    std::printf("  channel open to close:                  %8.2f s\n", runMs / 1000);
    std::printf("  objects per second:                     %8.2f  (%.1f ms per command object)\n",
        1000.0 * objects / runMs, perObjectMs);
    std::printf(
        "  bound, two poll ticks of %.0f ms:         %8.2f objects per second (%.0f ms per command)\n",
        kTickMs, 1000.0 / boundMs, boundMs);
    std::printf("  per command object / bound:             %8.2f  (objects per second / bound %.2f)\n",
        perObjectMs / boundMs, boundMs / perObjectMs);
    std::printf("  expect, the same %d commands:           %8.2f commands per second (%.1f ms per command)\n",
        count, 1000.0 * count / expectMs, expectMs / count);
    std::printf("  mirabo-run / expect (commands per second): %5.2f\n", expectMs / runMs);
    std::printf("  per command object (ms), from the transcript:\n");
    std::printf(
        "    send to the answer's last line:   mean %7.2f  median %7.2f  p99 %7.2f  max %7.2f  (mean / "
        "bound %.2f)\n",
        trip.mean, trip.median, trip.p99, trip.max, trip.mean / boundMs);
    std::printf("    answer to the next send (the runner's waits, no pause):\n"
                "                                      mean %7.2f  median %7.2f  p99 %7.2f  max %7.2f\n",
        gap.mean, gap.median, gap.p99, gap.max);
    return 0;
}
