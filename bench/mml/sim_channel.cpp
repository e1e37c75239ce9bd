/*
 * Provides the plumbing the MML benchmarks share. A Workspace makes a private temporary folder and
 * points the configuration, cache and shared-memory prefix variables at it. Child spawns a program
 * and pipes its standard output back, Simulator starts mml-sim and reads its port from the first
 * line it prints, and Channel opens an MML channel to that port. Channel turns libmml's callbacks
 * into timestamps and flags that waitFor dispatches on. The static callbacks find their Channel
 * through the file-scope pointer current, so the code works with one Channel at a time.
 */
#include "bench/mml/sim_channel.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include "norvel.h"
#include "platform/msgwnd.h"

extern char** environ;

namespace mirabo::bench {

namespace {

// Identifier of the one-shot timer that waitFor arms on the message window; windowProc recognises
// a timeout by it.
constexpr uintptr_t kTimeoutTimer = 1;
// sinkProc and sourceProc are static and get no user pointer, so they reach their Channel through
// this; the constructor sets it and release clears it.
Channel* current = nullptr;

}  // namespace

Workspace::Workspace()
{
    // mkdtemp replaces the XXXXXX in place, so afterwards the array holds the path of the folder
    // it created.
    char pattern[] = "/tmp/mml-bench-XXXXXX";
    if (!mkdtemp(pattern))
        throw std::runtime_error("no temporary folder");
    dir_ = pattern;
    // Never the user's own configuration, channel table or load cache.
    setenv("MIRABO_CONFIG_DIR", file("config").c_str(), 1);
    setenv("XDG_CACHE_HOME", file("cache").c_str(), 1);
    // The process id keeps two benchmark runs at once from sharing shared-memory names.
    std::string prefix = "/mml-bench-" + std::to_string(getpid());
    setenv("MIRABO_SHM_PREFIX", prefix.c_str(), 1);
}

Workspace::~Workspace()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

Child::Child(const std::vector<std::string>& argv, bool mergeErrors)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        throw std::runtime_error("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, standard output (and standard error when merged) becomes the pipe's write end,
    // and the read end is closed there so only the parent holds it.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    if (mergeErrors)
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // args[0] is taken as a path, not looked up on PATH, so every caller passes an absolute
    // program path.
    int rc = posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end so that reading sees end-of-file once the child has closed
    // its own.
    close(pipeFds[1]);
    out_ = pipeFds[0];
    if (rc != 0)
        throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(rc));
}

Child::~Child()
{
    // finish sets pid_ to -1 after reaping, so an already finished child is not signalled or
    // waited for again.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0)
        close(out_);
}

std::string Child::readLine()
{
    std::string line;
    char c;
    // Reads a byte at a time so nothing past the newline is taken from the pipe; end-of-file or an
    // error also ends the line, returning what was read.
    while (read(out_, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

int Child::finish(std::string& output)
{
    char buffer[4096];
    ssize_t n;
    // A read interrupted by a signal (n < 0, EINTR) appends nothing and is retried; the loop ends
    // at end-of-file.
    while ((n = read(out_, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        output.append(buffer, n > 0 ? size_t(n) : 0);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    // A child that did not exit normally, for example one killed by a signal, gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Simulator::Simulator(const Workspace& ws, const std::string& table)
    : Simulator([&] {
        // The temporary ofstream is flushed and closed at the end of this statement, before
        // mml-sim is started on the file.
        std::ofstream(ws.file("bench.tbl")) << table;
        return std::vector<std::string>{"--table", ws.file("bench.tbl")};
    }())
{
}

Simulator::Simulator(const std::vector<std::string>& options)
    : child_([&] {
        std::vector<std::string> argv{buildFile("bin/mml-sim"), "--quiet"};
        // Port 0 lets the system pick a free port; mml-sim reports the one it got on its first
        // line.
        if (std::find(options.begin(), options.end(), "--listen") == options.end())
            argv.insert(argv.end(), {"--listen", "127.0.0.1:0"});
        argv.insert(argv.end(), options.begin(), options.end());
        return argv;
    }())
{
    std::string line = child_.readLine();
    size_t colon = line.rfind(':');
    if (line.find("listening") == std::string::npos || colon == std::string::npos)
        throw std::runtime_error("mml-sim did not start: " + line);
    // The port is the number after the last colon, so a line ending in ":40123" gives 40123.
    port_ = uint16_t(std::stoi(line.substr(colon + 1)));
}

std::string writeChannelFile(const Workspace& ws, uint16_t port)
{
    const std::string file = ws.file("bench.chn");
    std::string ignored;
    // The id joins the file path, two empty fields, the loopback address and the port with
    // semicolons.
    Child make({buildFile("bin/mirabo-chn"), "new", file, "--name", "bench", "--id",
        file + ";;127.0.0.1;" + std::to_string(port), "--protocol", "telnet.prt:0", "--target",
        "itumml.trg:0"});
    if (make.finish(ignored) != 0)
        throw std::runtime_error("mirabo-chn could not write the channel file");
    return file;
}

Channel::Channel(const Workspace& ws, uint16_t port)
{
    const std::string file = writeChannelFile(ws, port);
    NCStartup(NC_API_VERSION, nullptr);
    channel_ = NCSelectChannelDirectly(file.c_str(), NCSEL_NO_TABLE);
    // current is set before the channel is opened so that callbacks delivered while opening
    // already find this Channel.
    window_ = msgwnd_create(windowProc, this);
    current = this;
    // fail releases what was acquired, because no destructor runs when a constructor throws.
    if (!channel_ || !MML_IMaster_OpenChannel(channel_, 0, window_))
        fail("the channel did not open");
    MMLSOURCE source{};
    source.size = sizeof source;
    source.name = "bench";
    source.proc = sourceProc;
    MMLSINK sink{};
    sink.size = sizeof sink;
    sink.proc = sinkProc;
    if (!MML_ISource_Init(channel_, &source) || !(sink_ = MML_ISink_Init(channel_, &sink)))
        fail("no source or sink");
    MMLTRAFFIC traffic{};
    traffic.size = sizeof traffic;
    MML_ISource_GetTrafficSettings(channel_, &traffic);
    traffic.settings[MMLTS_AUTO_RELEASE] = 0;
    MML_ISource_SetTrafficSettings(channel_, &traffic);
    // mml-sim shows its prompt on connecting.
    uint32_t status = 0;
    // When the channel is not yet connected, prompt_ is held at 1 until sourceProc sees the
    // prompt, or a closure or the 5 s timer clears it and marks the channel broken.
    if (!(MML_ISource_Status(channel_, &status) && (status & MMLSTATUS_CONNECTED))) {
        prompt_ = 1;
        if (!waitFor(prompt_, 5000))
            fail("no prompt from mml-sim");
    }
}

Channel::~Channel()
{
    release();
}

void Channel::fail(const char* what)
{
    // The destructor does not run for a constructor that throws.
    release();
    throw std::runtime_error(what);
}

void Channel::release()
{
    MML_ISink_Done(channel_, sink_);
    MML_ISource_Done(channel_);
    MML_IMaster_CloseChannel(channel_);
    NCDeselectChannel(channel_);
    NCShutDown();
    msgwnd_destroy(window_);
    current = nullptr;
}

int32_t Channel::sinkProc(uint32_t event, MMLSINKMSG* msg)
{
    Channel* self = current;
    switch (event) {
    // Answers 1 to MMLEV_MAY_RECEIVE and 0 to every other event.
    case MMLEV_MAY_RECEIVE:
        return 1;
    case MMLEV_PART_LINE:
    case MMLEV_LINE:
        // roundTrip resets sawLine_, so firstLine_ is the first line of the current answer while
        // lastLine_ moves with every line.
        if (!self->sawLine_) {
            self->sawLine_ = true;
            self->firstLine_ = Clock::now();
        }
        self->lastLine_ = Clock::now();
        break;
    case MMLEV_PRINTOUT:
        self->printoutDone_ = Clock::now();
        // lastLength_ is 0 when the event comes without a message.
        self->lastLength_ = msg ? msg->length : 0;
        self->waiting_ = 0;
        break;
    case MMLEV_FAR_END_CLOSED:
    case MMLEV_REOPEN:
        // A closure or reopen clears both flags, so any wait in progress returns and reports
        // failure.
        self->broken_ = true;
        self->waiting_ = 0;
        self->prompt_ = 0;
        break;
    default:
        break;
    }
    return 0;
}

int32_t Channel::sourceProc(uint32_t event, MMLMSG*)
{
    if (event == MMLEV_PROMPT)
        current->prompt_ = 0;
    return 0;
}

intptr_t Channel::windowProc(MsgWnd*, uint32_t msg, uintptr_t wParam, intptr_t, void* user)
{
    Channel* self = static_cast<Channel*>(user);
    if (msg == MSGWND_TIMER && wParam == kTimeoutTimer) {
        self->broken_ = true;
        self->waiting_ = 0;
        self->prompt_ = 0;
    }
    return 0;
}

bool Channel::waitFor(volatile int& flag, uint32_t ms)
{
    msgwnd_set_timer_once(window_, kTimeoutTimer, ms);
    msgwnd_wait_while(&flag);
    // The timer is killed after the wait so that a late expiry cannot mark a later wait as broken.
    // broken_ is never reset, so once set every later wait returns false.
    msgwnd_kill_timer(window_, kTimeoutTimer);
    return !broken_;
}

bool Channel::roundTrip(const std::string& command)
{
    sawLine_ = false;
    // sinkProc clears waiting_ on the printout event, which ends the wait below.
    waiting_ = 1;
    if (!MML_ISource_SendCommand(channel_, command.c_str(), nullptr, nullptr))
        return false;
    return waitFor(waiting_, 60000);
}

Stats statsOf(std::vector<double> values)
{
    Stats s;
    // An empty sample gives all zeros.
    if (values.empty())
        return s;
    std::sort(values.begin(), values.end());
    s.mean = std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
    // For an even size this is the upper middle value: four values give index 2.
    s.median = values[values.size() / 2];
    // 1000 values give index 990; 50 values give index 49, since 49.5 truncates to 49.
    s.p99 = values[std::min(values.size() - 1, size_t(double(values.size()) * 0.99))];
    s.max = values.back();
    return s;
}

std::string sourceFile(const std::string& relative)
{
    // Joins the path to the compile-time MIRABO_SOURCE_DIR; buildFile does the same with
    // MIRABO_BINARY_DIR.
    return std::string(MIRABO_SOURCE_DIR) + "/" + relative;
}

std::string buildFile(const std::string& relative)
{
    return std::string(MIRABO_BINARY_DIR) + "/" + relative;
}

}  // namespace mirabo::bench
