/*
 * Starts a program with pipes on its standard input and output, reads that output line by line or
 * all at once against deadlines, and reaps the program. readLine and readAll share buffer_, so
 * bytes read past a newline are never lost between calls. wait sets ended_, which terminate and
 * the destructor check before signalling the pid. run instead sends a program's output to
 * temporary files and blocks until it exits. Simulator starts mml-sim and takes its port from the
 * first line it prints.
 */
#include "tests/support/process.h"

#include "tests/support/temp_dir.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace mirabo::test {

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0 because poll waits forever on a negative timeout; a passed deadline makes poll
// return at once.
int remainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

// execv's argument vector; it points into argv, which must outlive it.
std::vector<char*> execArguments(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    return args;
}

// A program killed by SIGKILL (9) gives 137.
int exitStatus(int status)
{
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

Process::Process(const std::vector<std::string>& argv, bool mergeErrors)
{
    int in[2];
    int out[2];
    // O_CLOEXEC keeps these pipe ends out of the executed program; only the copies placed on fds
    // 0, 1 and 2 survive execv.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    // Built before fork, so the child only calls dup2, execv and _exit.
    std::vector<char*> args = execArguments(argv);
    pid_ = fork();
    if (pid_ == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        if (mergeErrors)
            dup2(out[1], STDERR_FILENO);
        execv(args[0], args.data());
        // 127 when execv fails, which wait then reports as the exit status.
        _exit(127);
    }
    // The parent must close the child's ends; while out[1] stays open here, read would never see
    // the end of the output.
    close(in[0]);
    close(out[1]);
    input_ = in[1];
    output_ = out[0];
}

Process::~Process()
{
    // Closing input first lets a program that reads standard input see its end. A program that is
    // still running is killed and reaped.
    closeInput();
    if (output_ >= 0)
        close(output_);
    if (pid_ > 0 && !ended_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

std::optional<std::string> Process::readLine(std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // Lines already buffered are served before polling. For example, a buffer "ab\ncd" gives
        // "ab" and keeps "cd" for the next call.
        const std::size_t newline = buffer_.find('\n');
        if (newline != std::string::npos) {
            std::string line = buffer_.substr(0, newline);
            buffer_.erase(0, newline + 1);
            return line;
        }
        pollfd p{output_, POLLIN, 0};
        // A timeout, an error, or the end of output (read gives 0) all give nullopt; a last line
        // without a newline stays in buffer_ for readAll.
        if (poll(&p, 1, remainingMs(deadline)) <= 0)
            return std::nullopt;
        char chunk[4096];
        const ssize_t n = read(output_, chunk, sizeof chunk);
        if (n <= 0)
            return std::nullopt;
        buffer_.append(chunk, std::size_t(n));
    }
}

std::string Process::readAll(std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    // Starts with whatever readLine buffered. buffer_ is cleared because a moved-from string has
    // an unspecified value.
    std::string all = std::move(buffer_);
    buffer_.clear();
    for (;;) {
        pollfd p{output_, POLLIN, 0};
        if (poll(&p, 1, remainingMs(deadline)) <= 0)
            return all;
        char chunk[4096];
        const ssize_t n = read(output_, chunk, sizeof chunk);
        if (n <= 0)
            return all;
        all.append(chunk, std::size_t(n));
    }
}

bool Process::write(const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(input_, bytes.data() + done, bytes.size() - done);
        // Retried on EINTR; partial writes continue from `done`. Any other error, or nothing
        // written, gives false.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

void Process::closeInput()
{
    if (input_ >= 0)
        close(input_);
    // -1 makes a second call, such as the one in the destructor, a no-op.
    input_ = -1;
}

void Process::terminate()
{
    if (pid_ > 0 && !ended_) {
        kill(pid_, SIGTERM);
        // Waits with the default 10 s. If the program outlives that, ended_ stays false and the
        // destructor kills it.
        wait();
    }
}

int Process::wait(std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        int status = 0;
        // Polled every 5 ms without blocking; on timeout -1 is returned and ended_ stays false.
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            ended_ = true;
            return exitStatus(status);
        }
        if (Clock::now() >= deadline)
            return -1;
        usleep(5000);
    }
}

std::string binary(const std::string& name)
{
    return std::string(MIRABO_BINARY_DIR) + "/bin/" + name;
}

RunResult run(const std::vector<std::string>& argv)
{
    // Files rather than pipes: a program that fills one stream while the
    // other is being read cannot block.
    TempDir dir;
    const std::string out = dir.file("out");
    const std::string err = dir.file("err");
    std::vector<char*> args = execArguments(argv);
    const pid_t pid = fork();
    if (pid == 0) {
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Standard input from /dev/null, so a program that reads input sees its end at once
        // instead of waiting.
        const int n = open("/dev/null", O_RDONLY);
        dup2(o, STDOUT_FILENO);
        dup2(e, STDERR_FILENO);
        dup2(n, STDIN_FILENO);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    // Waits with no timeout. The files are read before `dir` removes them on return.
    waitpid(pid, &status, 0);
    return {exitStatus(status), readFile(out), readFile(err)};
}

std::vector<std::string> Simulator::command(const std::vector<std::string>& options)
{
    // Port 0 lets the system choose a free port; the constructor learns which one from the
    // program's first line.
    std::vector<std::string> argv{binary("mml-sim"), "--listen", "127.0.0.1:0", "--quiet"};
    argv.insert(argv.end(), options.begin(), options.end());
    return argv;
}

Simulator::Simulator(const std::vector<std::string>& options)
    : process_(command(options))
{
    const auto line = process_.readLine();
    const std::string prefix = "mml-sim listening on 127.0.0.1:";
    if (!line || line->rfind(prefix, 0) != 0)
        throw std::runtime_error("mml-sim did not start: " + line.value_or("(no output)"));
    port_ = uint16_t(std::stoi(line->substr(prefix.size())));
}

}  // namespace mirabo::test
