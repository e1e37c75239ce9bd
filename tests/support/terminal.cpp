/*
 * Runs a program on a pseudo-terminal and appends everything it writes to the public `output`
 * string. waitFor searches that string and reads more only while the text is missing. type sends
 * keystrokes to the master side. finish drains the output and reaps the program, setting reaped_
 * so the destructor does not kill an already reaped pid.
 */
#include "tests/support/terminal.h"

#include <csignal>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace mirabo::test {

Terminal::Terminal(const std::vector<std::string>& argv)
{
    // The program sees a 40-row, 120-column window.
    winsize size{};
    size.ws_row = 40;
    size.ws_col = 120;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
        std::vector<char*> args;
        for (const std::string& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        // 127 on a failed execv; finish then returns 127.
        _exit(127);
    }
}

Terminal::~Terminal()
{
    if (pid_ > 0 && !reaped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0)
        close(master_);
}

std::size_t Terminal::waitFor(const std::string& text, std::size_t from, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Searching from `from` lets callers chain waits by passing the previous result. For
        // output "login: " and text "login:", the call returns 6.
        const std::size_t at = output.find(text, from);
        if (at != std::string::npos)
            return at + text.size();
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The time left is recomputed on every pass. No new bytes within it, or the end of output,
        // gives npos.
        if (left.count() <= 0 || !readSome(int(left.count())))
            return std::string::npos;
    }
}

bool Terminal::type(const std::string& text)
{
    return ::write(master_, text.data(), text.size()) == ssize_t(text.size());
}

int Terminal::finish()
{
    // Reads until the output ends or 60 s pass without data, then waits for exit with no timeout;
    // a program killed by a signal gives -1.
    while (readSome(60000)) { }
    int status = 0;
    if (waitpid(pid_, &status, 0) != pid_)
        return -1;
    reaped_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Terminal::readSome(int timeoutMs)
{
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0)
        return false;
    char buffer[4096];
    // EIO once the program has ended and the terminal is gone.
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0)
        return false;
    output.append(buffer, std::size_t(n));
    return true;
}

}  // namespace mirabo::test
