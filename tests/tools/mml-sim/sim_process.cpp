/*
 * Runs the simulator program as a child process and talks to it over telnet on loopback. The
 * child's standard output goes to a pipe and its standard error to a log file in a temporary
 * directory. The constructor reads the first output line to learn the listening port. terminate()
 * sends SIGTERM and then reaps the child through wait(), which clears pid_ so the destructor does
 * not signal it again. TelnetClient separates incoming bytes into data and telnet commands, and
 * readUntil() and readToEnd() hand out the data gathered so far.
 */
#include "tests/tools/mml-sim/sim_process.h"

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace mirabo::mmlsim::test {

namespace {

// How long readMore() waits for any byte, in milliseconds; a silent peer makes readUntil() return
// after 30 seconds.
constexpr int patienceMs = 30000;

int exitStatus(int status)
{
    // A child killed by a signal, for example by an unhandled SIGTERM, gives -1 rather than an
    // exit code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

SimProcess::SimProcess(const std::vector<std::string>& args)
{
    int out[2];
    // On failure pid_ stays -1 and port_ stays 0, so port() reports the failure and the destructor
    // does nothing.
    if (pipe(out) != 0)
        return;
    const std::string logFile = dir_.file("stderr.txt");
    pid_ = fork();
    if (pid_ == 0) {
        // The child's standard output feeds the pipe the parent reads the listening line from.
        dup2(out[1], 1);
        const int err = open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(err, 2);
        ::close(out[0]);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(MMLSIM_PROGRAM));
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(MMLSIM_PROGRAM, argv.data());
        // Reached only when execv fails; _exit skips the stdio flushing and exit handlers the
        // child inherited through fork.
        _exit(127);
    }
    ::close(out[1]);
    char c = 0;
    // Reading stops at the first newline or at end of file, so a child that prints nothing leaves
    // firstLine_ empty and port_ 0.
    while (read(out[0], &c, 1) == 1 && c != '\n')
        firstLine_ += c;
    ::close(out[0]);
    const std::string prefix = "mml-sim listening on 127.0.0.1:";
    if (firstLine_.starts_with(prefix))
        port_ = std::uint16_t(std::stoi(firstLine_.substr(prefix.size())));
}

SimProcess::~SimProcess()
{
    // Only a child not yet reaped is signalled.
    if (pid_ > 0)
        terminate();
}

std::string SimProcess::log() const
{
    // The file is read again on each call, so the result holds everything written up to now.
    return mirabo::test::readFile(dir_.file("stderr.txt"));
}

int SimProcess::terminate()
{
    if (pid_ <= 0)
        return -1;
    kill(pid_, SIGTERM);
    return wait();
}

int SimProcess::wait()
{
    int status = 0;
    if (pid_ <= 0 || waitpid(pid_, &status, 0) != pid_)
        return -1;
    // Marking the child reaped makes later terminate() and wait() calls return -1 without touching
    // the process id.
    pid_ = -1;
    return exitStatus(status);
}

TelnetClient::TelnetClient(std::uint16_t port)
{
    // SOCK_CLOEXEC keeps the socket out of any process forked later, such as another simulator.
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        close();
}

TelnetClient::~TelnetClient()
{
    close();
}

void TelnetClient::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    // Resetting the descriptor makes repeated close() calls and the destructor harmless.
    fd_ = -1;
}

void TelnetClient::shutdownSending()
{
    if (fd_ >= 0)
        shutdown(fd_, SHUT_WR);
}

void TelnetClient::send(std::string_view bytes)
{
    while (fd_ >= 0 && !bytes.empty()) {
        // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE. The loop
        // resends what is left after a partial write, and any error drops the rest.
        const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0)
            return;
        bytes.remove_prefix(std::size_t(n));
    }
}

bool TelnetClient::readMore()
{
    if (fd_ < 0 || eof_)
        return false;
    pollfd p{fd_, POLLIN, 0};
    // A timeout or a poll error returns false without setting eof_.
    if (poll(&p, 1, patienceMs) <= 0)
        return false;
    char buffer[65536];
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n <= 0) {
        eof_ = true;
        return false;
    }
    for (ssize_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(buffer[i]);
        // Outside a command, byte 255 (IAC) starts a command and any other byte is data.
        if (partial_.empty()) {
            if (c == 255)
                partial_ += char(c);
            else
                pending_ += char(c);
            continue;
        }
        partial_ += char(c);
        const auto verb = static_cast<unsigned char>(partial_[1]);
        // IAC IAC stands for one data byte 255.
        if (partial_.size() == 2 && verb == 255) {
            pending_ += char(255);
            partial_.clear();
        } else if (partial_.size() == 2 && (verb < 251 || verb > 254)) {
            commands_ += partial_;
            partial_.clear();
        } else if (partial_.size() == 3) {
            commands_ += partial_;
            partial_.clear();
        }
    }
    // An unfinished command stays in partial_ across calls, so a sequence split between reads is
    // joined.
    return true;
}

std::string TelnetClient::readUntil(std::string_view marker)
{
    // The marker is checked only against the end of all pending data, so bytes arriving after it
    // in the same read keep the loop going until close or timeout.
    while (!pending_.ends_with(marker) && readMore()) { }
    std::string out;
    // Swapping hands out the data and empties pending_, so the next read starts fresh.
    out.swap(pending_);
    return out;
}

std::string TelnetClient::readToEnd()
{
    while (readMore()) { }
    std::string out;
    out.swap(pending_);
    return out;
}

}  // namespace mirabo::mmlsim::test
