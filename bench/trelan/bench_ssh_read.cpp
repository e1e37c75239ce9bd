// Raw read throughput of ssh.prt: a test sshd whose forced command is
// mml-sim streams one long printout, read once through libtrelan and once by
// the OpenSSH client into /dev/null, in the same run.
//
//   bench_ssh_read [megabytes=50] [repetitions=3]
//
// Each figure is the median of the repetitions and includes connecting and
// logging in with a key. Both ask for a terminal; the libtrelan reader calls
// COMMRead with a 64 KiB buffer in a loop, yielding the processor when
// nothing waits (the raw driver, without the 10 ms poll period of a channel).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sched.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "norvel.h"
#include "tests/drivers/ssh/test_sshd.h"
#include "tests/support/temp_dir.h"
#include "trelan.h"
#include "vireo.h"

namespace {

using Clock = std::chrono::steady_clock;
using mirabo::ssh::test::TestSshd;

// Both readers send these same bytes; sizeof counts the closing NUL, hence sizeof - 1 at each
// write.
const char kCommands[] = "BIG;\r\nEXIT;\r\n";

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "bench_ssh_read: %s\n", what.c_str());
    std::exit(1);
}

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Sorts a copy and takes the upper middle value, e.g. index 2 of four. main rejects repetitions <=
// 0, so the vector is never empty here.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Times the OpenSSH client from fork to its exit, so process start, key exchange, key login and
// the whole printout all count. Any exit other than status 0 aborts the run.
double clientRun(const TestSshd& sshd, const std::string& knownHosts)
{
    int in[2];
    // O_CLOEXEC keeps the write end and the original descriptors out of ssh; dup2 clears the flag
    // on its copies, so only stdin and stdout survive the exec.
    if (pipe2(in, O_CLOEXEC) != 0)
        fail("pipe");
    const int devnull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // -tt forces a terminal although stdin is a pipe. -F /dev/null, BatchMode and IdentitiesOnly
    // keep user settings, prompts and other keys out, and strict checking passes only through the
    // known-hosts file written in main.
    const std::vector<std::string> argv{"/usr/bin/ssh", "-tt", "-q", "-F", "/dev/null", "-o", "BatchMode=yes",
        "-o", "StrictHostKeyChecking=yes", "-o", "UserKnownHostsFile=" + knownHosts, "-o",
        "IdentitiesOnly=yes", "-i", sshd.key(), "-p", std::to_string(sshd.port()),
        TestSshd::user() + "@127.0.0.1"};
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(devnull, STDOUT_FILENO);
        execv(args[0], args.data());
        _exit(127);
    }
    close(in[0]);
    close(devnull);
    if (write(in[1], kCommands, sizeof kCommands - 1) < 0)
        fail("cannot talk to ssh");
    // Input stays open: the exchange ends the stream by closing.
    int status = 0;
    waitpid(pid, &status, 0);
    const auto elapsed = Clock::now() - start;
    close(in[1]);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail("ssh failed");
    return seconds(elapsed);
}

// Times one full driver session, from start-up and open through the end of the stream, and leaves
// the byte count in bytes. Close and shutdown fall after the clock stops. The static 64 KiB buffer
// is allocated once for all repetitions.
double driverRun(NCCHANNEL channel, uint64_t& bytes)
{
    static std::vector<char> buffer(65536);
    bytes = 0;
    const auto start = Clock::now();
    if (!COMMStartUp(channel, 0, nullptr) || !COMMOpen(channel, 0)) {
        char text[1024] = {};
        uint32_t category = 0;
        COMMError(channel, &category, text, sizeof text);
        fail(std::string("cannot open the port through ssh.prt: ") + text);
    }
    if (!COMMWrite(channel, kCommands, sizeof kCommands - 1))
        fail("cannot write the command");
    // A negative count ends the loop. Zero means nothing waited, so the thread yields instead of
    // spinning, and zero adds nothing to bytes.
    for (;;) {
        const int32_t n = COMMRead(channel, buffer.data(), uint32_t(buffer.size()));
        if (n < 0)
            break;
        if (n == 0)
            sched_yield();
        bytes += uint64_t(n);
    }
    const auto elapsed = Clock::now() - start;
    COMMClose(channel, 1);
    COMMShutdown(channel);
    return seconds(elapsed);
}

// Stores the text with its terminating NUL (size + 1). The NCGUID is copied bytewise into a
// VIREO_GUID because the list takes that key type.
void setText(TPropList& list, const NCGUID& guid, const std::string& text)
{
    VIREO_GUID key;
    std::memcpy(&key, &guid, sizeof key);
    list.Set(key, 0, text.c_str(), uint32_t(text.size() + 1));
}

NCCHANNEL makeChannel(const std::filesystem::path& dir, const TestSshd& sshd, const std::string& knownHosts)
{
    const std::string path = (dir / "bench.chn").string();
    TPropList list("CHN", 256);
    setText(
        list, NCPROP_CHANNEL_ID, path + ";" + TestSshd::user() + "@127.0.0.1;" + std::to_string(sshd.port()));
    setText(list, NCPROP_PROTOCOL_PARAMS,
        "ssh.identity=\"" + sshd.key() + "\",ssh.known_hosts=\"" + knownHosts + "\"");
    NCDRIVER driver{};
    std::strcpy(driver.driverFile, "ssh.prt");
    VIREO_GUID key;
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
    // atol and atoi give 0 for text that is not a number, so such arguments fail the check below
    // just as zero or negative ones do.
    const long megabytes = argc > 1 ? std::atol(argv[1]) : 50;
    const int repetitions = argc > 2 ? std::atoi(argv[2]) : 3;
    if (megabytes <= 0 || repetitions <= 0)
        fail("usage: bench_ssh_read [megabytes=50] [repetitions=3]");

    mirabo::test::TempDir dir;
    setenv("MIRABO_CONFIG_DIR", dir.file("config").c_str(), 1);
    const std::string shm = "bench-ssh-" + std::to_string(getpid()) + "-";
    setenv("MIRABO_SHM_PREFIX", shm.c_str(), 1);
    // Only the key the channel names logs in, for both readers.
    setenv("HOME", dir.path().c_str(), 1);
    unsetenv("SSH_AUTH_SOCK");

    mirabo::ssh::test::SshdOptions options;
    options.simulatorOptions = {"--big", std::to_string(megabytes)};
    const TestSshd sshd(options);
    const std::string knownHosts = dir.file("known_hosts");
    mirabo::test::writeFile(knownHosts, sshd.knownHostsLine() + "\n");

    const NCCHANNEL channel = makeChannel(dir.path(), sshd, knownHosts);
    std::vector<double> driverTimes, clientTimes;
    uint64_t bytes = 0;
    // Each repetition runs the client and then the driver. bytes is overwritten by every driver
    // run, so the size printed, and used for both rates, is that of the last one.
    for (int i = 0; i < repetitions; ++i) {
        clientTimes.push_back(clientRun(sshd, knownHosts));
        driverTimes.push_back(driverRun(channel, bytes));
    }
    NCDeselectChannel(channel);

    const double mb = double(bytes) / 1e6;
    const double driver = median(driverTimes);
    const double client = median(clientTimes);
    std::printf("stream: %.1f MB from mml-sim behind sshd over loopback, median of %d\n", mb, repetitions);
    std::printf("ssh.prt via COMMRead:    %8.3f s  %8.1f MB/s\n", driver, mb / driver);
    std::printf("ssh to /dev/null:        %8.3f s  %8.1f MB/s\n", client, mb / client);
    std::printf("ratio ssh.prt/ssh:       %8.2f\n", client / driver);
    return 0;
}
