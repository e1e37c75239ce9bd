// Raw read throughput of telnet.prt: mml-sim streams one long printout, read
// once through libtrelan and once by socat into /dev/null, in the same run.
//
//   bench_telnet_read [megabytes=50] [repetitions=3]
//
// Each figure is the median of the repetitions and includes connecting. The
// libtrelan reader calls COMMRead with a 64 KiB buffer in a loop, yielding
// the processor when nothing waits (the raw driver, without the 10 ms poll
// period of a channel).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sched.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "norvel.h"
#include "trelan.h"
#include "vireo.h"

namespace {

using Clock = std::chrono::steady_clock;

// Sent unchanged to both readers; sizeof counts the closing NUL, so the writes use sizeof - 1.
const char kCommands[] = "BIG;\r\nEXIT;\r\n";

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "bench_telnet_read: %s\n", what.c_str());
    std::exit(1);
}

// Forks and execs argv[0] by full path, with no search. in and out, when not negative, become the
// child's stdin and stdout; -1 keeps the parent's. A failed exec ends the child with status 127,
// which socatRun reports as a failure.
pid_t spawn(const std::vector<std::string>& argv, int in, int out)
{
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (in >= 0)
            dup2(in, STDIN_FILENO);
        if (out >= 0)
            dup2(out, STDOUT_FILENO);
        execv(args[0], args.data());
        _exit(127);
    }
    return pid;
}

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Upper median of a sorted copy: three values give the second, four give the third.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Times socat from start to exit, connecting included. Its 64 KiB block size (-b) matches the
// driver's read buffer, and its output goes to /dev/null.
double socatRun(uint16_t port)
{
    int in[2];
    if (pipe2(in, O_CLOEXEC) != 0)
        fail("pipe");
    const int devnull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const auto start = Clock::now();
    // -t 0: socat would otherwise linger half a second after the far end
    // closed, which is no part of reading.
    const pid_t pid = spawn(
        {"/usr/bin/socat", "-b", "65536", "-t", "0", "STDIO", "TCP:127.0.0.1:" + std::to_string(port)}, in[0],
        devnull);
    close(in[0]);
    close(devnull);
    if (write(in[1], kCommands, sizeof kCommands - 1) < 0)
        fail("cannot talk to socat");
    // Input stays open: the exchange ends the stream by closing.
    int status = 0;
    waitpid(pid, &status, 0);
    const auto elapsed = Clock::now() - start;
    close(in[1]);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail("socat failed");
    return seconds(elapsed);
}

// The clock covers start-up, open, the write and every read until COMMRead returns a negative
// count; close and shutdown are not timed. bytes is reset on entry, and the static buffer is
// shared by all calls.
double trelanRun(NCCHANNEL channel, uint64_t& bytes)
{
    static std::vector<char> buffer(65536);
    bytes = 0;
    const auto start = Clock::now();
    if (!COMMStartUp(channel, 0, nullptr) || !COMMOpen(channel, 0))
        fail("cannot open the port through telnet.prt");
    if (!COMMWrite(channel, kCommands, sizeof kCommands - 1))
        fail("cannot write the command");
    for (;;) {
        const int32_t n = COMMRead(channel, buffer.data(), uint32_t(buffer.size()));
        if (n < 0)
            break;
        // Zero means nothing is waiting, so the thread yields rather than spins.
        if (n == 0)
            sched_yield();
        bytes += uint64_t(n);
    }
    const auto elapsed = Clock::now() - start;
    COMMClose(channel, 1);
    COMMShutdown(channel);
    return seconds(elapsed);
}

NCCHANNEL makeChannel(const std::filesystem::path& dir, uint16_t port)
{
    const std::string path = (dir / "bench.chn").string();
    const std::string id = path + ";127.0.0.1;" + std::to_string(port);
    TPropList list("CHN", 256);
    VIREO_GUID key;
    std::memcpy(&key, &NCPROP_CHANNEL_ID, sizeof key);
    list.Set(key, 0, id.c_str(), uint32_t(id.size() + 1));
    NCDRIVER driver{};
    std::strcpy(driver.driverFile, "telnet.prt");
    std::memcpy(&key, &NCPROP_PROTOCOL, sizeof key);
    list.Set(key, 0, &driver, sizeof driver);
    if (list.Write(path.c_str(), 0) != 1)
        fail("cannot write " + path);
    const NCCHANNEL channel = NCSelectChannelDirectly(path.c_str(), NCSEL_NO_TABLE);
    if (!channel)
        fail("cannot select the channel");
    return channel;
}

}  // namespace

int main(int argc, char** argv)
{
    const long megabytes = argc > 1 ? std::atol(argv[1]) : 50;
    const int repetitions = argc > 2 ? std::atoi(argv[2]) : 3;
    if (megabytes <= 0 || repetitions <= 0)
        fail("usage: bench_telnet_read [megabytes=50] [repetitions=3]");

    // mkdtemp replaces the six X's in place, so pattern then holds the folder's name.
    char pattern[] = "/tmp/bench-telnet-XXXXXX";
    if (!mkdtemp(pattern))
        fail("no temporary folder");
    const std::filesystem::path dir(pattern);
    setenv("MIRABO_CONFIG_DIR", (dir / "config").c_str(), 1);
    const std::string shm = "bench-telnet-" + std::to_string(getpid()) + "-";
    setenv("MIRABO_SHM_PREFIX", shm.c_str(), 1);

    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        fail("pipe");
    // Port 0 lets the system choose the port; mml-sim's stdout is a pipe so the chosen port can be
    // read back below.
    const pid_t sim = spawn({std::string(MIRABO_BINARY_DIR) + "/bin/mml-sim", "--listen", "127.0.0.1:0",
                                "--quiet", "--big", std::to_string(megabytes)},
        -1, out[1]);
    close(out[1]);
    char line[128] = {};
    const ssize_t got = read(out[0], line, sizeof line - 1);
    const char* colon = got > 0 ? std::strrchr(line, ':') : nullptr;
    if (!colon)
        fail("mml-sim did not start");
    const uint16_t port = uint16_t(std::atoi(colon + 1));

    const NCCHANNEL channel = makeChannel(dir, port);
    std::vector<double> trelanTimes, socatTimes;
    uint64_t bytes = 0;
    // Each repetition runs socat and then the driver against the same mml-sim; bytes keeps only
    // the count of the last driver run.
    for (int i = 0; i < repetitions; ++i) {
        socatTimes.push_back(socatRun(port));
        trelanTimes.push_back(trelanRun(channel, bytes));
    }
    NCDeselectChannel(channel);
    // The simulator is stopped and reaped after the channel is released, and the folder is
    // removed, before anything is printed.
    kill(sim, SIGTERM);
    waitpid(sim, nullptr, 0);
    std::filesystem::remove_all(dir);

    const double mb = double(bytes) / 1e6;
    const double trelan = median(trelanTimes);
    const double socat = median(socatTimes);
    std::printf("stream: %.1f MB from mml-sim over loopback, median of %d\n", mb, repetitions);
    std::printf("telnet.prt via COMMRead: %8.3f s  %8.1f MB/s\n", trelan, mb / trelan);
    std::printf("socat to /dev/null:      %8.3f s  %8.1f MB/s\n", socat, mb / socat);
    // MB is 10^6 bytes. A ratio above 1 means telnet.prt finished sooner: socat at 1.2 s against
    // telnet.prt at 0.8 s gives 1.50.
    std::printf("ratio telnet.prt/socat:  %8.2f\n", socat / trelan);
    return 0;
}
