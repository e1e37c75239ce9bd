/*
 * Serves simulated exchange dialogues on one thread. Each client, either an accepted TCP
 * connection speaking telnet or the standard streams, owns a Session; run() pulls that Session's
 * output into the client's out buffer and writes it without blocking, while poll waits on a signal
 * pipe, the listening socket and every client. Client bytes pass through TelnetServer, unless the
 * stream is plain, into the Session. Both directions and connection notes go to the transcript
 * with a timestamp. listen() or serveStandardStreams() has to run before run(), because each sets
 * up the signal pipe the loop reads.
 */
#include "tools/mml-sim/server.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include "transcript/transcript.h"

namespace mirabo::mmlsim {

namespace {

// The most output a client may have pending: produce() stops filling at it, poll stops reading the
// client at it, and it is the piece size when no chunk is set.
constexpr std::size_t bigChunk = 256 * 1024;
constexpr std::size_t readSize = 64 * 1024;

// The signal handler hands each signal's number to the loop through a pipe.
int signalPipe[2] = {-1, -1};

// Only write is called, which may run in a handler, and errno is restored so the interrupted code
// sees its own value. The pipe is non-blocking, so if it is full the byte is lost and the handler
// does not stall.
void onSignal(int signal)
{
    const int saved = errno;
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

// Wake times and poll timeouts use the monotonic clock, so a change of wall time does not shift
// them.
std::int64_t monotonicMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Wall-clock local time with milliseconds, used only to stamp transcript records.
std::string localTimestamp()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03ld", local.tm_year + 1900,
        local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, ts.tv_nsec / 1000000);
    return text;
}

void setNonBlocking(int fd)
{
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

}  // namespace

Server::Server(ServerOptions options)
    : options_(std::move(options))
{
}

Server::~Server()
{
    for (auto& c : clients_) {
        ::close(c->fd);
        if (c->outFd != c->fd)
            ::close(c->outFd);
    }
    if (listenFd_ >= 0)
        ::close(listenFd_);
}

bool Server::listen(std::string& error)
{
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(options_.port);
    // Only a numeric IPv4 address is accepted; host names are refused here.
    if (inet_pton(AF_INET, options_.host.c_str(), &addr.sin_addr) != 1) {
        error = "not an IPv4 address: " + options_.host;
        return false;
    }
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0
        || ::listen(listenFd_, 16) != 0) {
        error = std::string("cannot listen on ") + options_.host + ":" + std::to_string(options_.port) + ": "
            + std::strerror(errno);
        return false;
    }
    // With port 0 the kernel picks the port, and getsockname reports the one it chose so that
    // port() can announce it.
    socklen_t len = sizeof addr;
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Non-blocking so that accept() can take every pending connection and stop at EAGAIN.
    setNonBlocking(listenFd_);
    // Before the port is announced: a signal sent once it is known must not
    // meet the default action.
    if (!watchSignals()) {
        error = std::string("cannot watch for signals: ") + std::strerror(errno);
        return false;
    }
    return true;
}

bool Server::serveStandardStreams(std::string& error)
{
    if (!watchSignals()) {
        error = std::string("cannot watch for signals: ") + std::strerror(errno);
        return false;
    }
    termios mode{};
    // Raw mode is set only when standard input is a terminal whose mode could be read; pipes are
    // used as they are.
    if (::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &mode) == 0) {
        ::cfmakeraw(&mode);
        if (::tcsetattr(STDIN_FILENO, TCSANOW, &mode) != 0) {
            error = std::string("cannot put the terminal in raw mode: ") + std::strerror(errno);
            return false;
        }
    }
    setNonBlocking(STDIN_FILENO);
    setNonBlocking(STDOUT_FILENO);
    // once makes run() end when this single client has been dropped.
    options_.once = true;
    addClient(STDIN_FILENO, STDOUT_FILENO, true, "standard input");
    return true;
}

bool Server::watchSignals()
{
    // Both pipe ends are non-blocking: the handler never blocks on write, and run() reads until
    // the pipe is empty.
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    struct sigaction sa { };
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGUSR1, &sa, nullptr);
    // With SIGPIPE ignored, a write to a closed peer fails with EPIPE, which flush() treats as a
    // broken connection.
    std::signal(SIGPIPE, SIG_IGN);
    return true;
}

void Server::log(const Client& c, const std::string& text) const
{
    if (!options_.quiet)
        std::fprintf(stderr, "mml-sim: [%d] %s\n", c.id, text.c_str());
}

void Server::record(char direction, const Client& c, std::string_view bytes)
{
    // Nothing is recorded without a transcript or for empty bytes. Records are flushed only once
    // per loop pass.
    if (options_.transcript && !bytes.empty())
        std::fputs(mirabo::transcript::formatRecords(direction, c.id, localTimestamp(), bytes).c_str(),
            options_.transcript);
}

void Server::note(const Client& c, const std::string& text)
{
    // Notes become 'N' records; recordedAnswers reads a 'close exchange' note as a sign that the
    // last answer hung up.
    record('N', c, text);
    log(c, text);
}

void Server::accept()
{
    // Takes every pending connection. accept4 failing, with EAGAIN once the queue is empty or with
    // any other error, ends the loop.
    for (;;) {
        sockaddr_in peer{};
        socklen_t len = sizeof peer;
        const int fd
            = ::accept4(listenFd_, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        // Dribbled output must leave in the pieces it was cut into.
        const int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        char host[INET_ADDRSTRLEN] = "?";
        inet_ntop(AF_INET, &peer.sin_addr, host, sizeof host);
        addClient(fd, fd, false, std::string(host) + ":" + std::to_string(ntohs(peer.sin_port)));
    }
}

void Server::addClient(int fd, int outFd, bool plain, const std::string& peer)
{
    auto c = std::make_unique<Client>();
    c->fd = fd;
    c->outFd = outFd;
    c->plain = plain;
    // Ids start at 1 and only grow; they tag log lines and transcript records.
    c->id = nextId_++;
    c->peer = peer;
    // The telnet greeting is the first thing in a socket client's output, ahead of anything the
    // session produces.
    if (!plain)
        c->out = c->telnet.greeting();
    c->session = std::make_unique<Session>(options_.session);
    // A SIGUSR1 already received applies to clients that connect after it.
    if (released_)
        c->session->release();
    c->session->start();
    // Waking now lets the next produce() pass send the login question or prompt at once.
    c->wakeAt = monotonicMs();
    note(*c, "connect " + c->peer);
    clients_.push_back(std::move(c));
}

// One read a pass: what a client sends is answered before more is taken,
// so a client that sends without end cannot make the answers pile up.
void Server::readFrom(Client& c)
{
    char buffer[readSize];
    {
        const ssize_t n = ::read(c.fd, buffer, sizeof buffer);
        if (n == 0) {
            // The client may only have shut its sending side (socat does at
            // the end of its input): finish the answers, then hang up.
            c.inputClosed = true;
            return;
        }
        if (n < 0) {
            // EAGAIN and EINTR only mean there is nothing to read now. Any other error closes at
            // once, and the pending output is discarded so that run() drops the client without
            // waiting for it to drain.
            if (errno != EAGAIN && errno != EINTR) {
                c.closing = true;
                c.closeReason = std::string("client (") + std::strerror(errno) + ")";
                c.out.clear();
                c.outFrom = 0;
            }
            return;
        }
        std::string data;
        if (c.plain) {
            data.assign(buffer, std::size_t(n));
        } else {
            std::string reply;
            // Telnet separates option negotiation from data. Its replies go out ahead of later
            // answers, and the session echoes only while telnet reports that the server echoes.
            c.telnet.receive(std::string_view(buffer, std::size_t(n)), data, reply);
            c.out += reply;
            c.session->setEcho(c.telnet.echoes());
        }
        // The session returns the bytes that may be logged, with password characters left out, and
        // that is what the transcript records.
        record('C', c, c.session->receive(data));
        for (const std::string& event : c.session->takeEvents())
            log(c, event);
    }
}

// A client that does not read its answers is not read from either: its
// sending stalls instead of the program's memory growing.
bool Server::backedUp(const Client& c)
{
    return c.out.size() - c.outFrom >= bigChunk;
}

bool Server::produce(Client& c, std::int64_t now)
{
    bool more = false;
    // Produces only once the client's wake time has come; a Wait answer or a character delay moves
    // wakeAt forward and ends the pass.
    while (!c.closing && now >= c.wakeAt) {
        if (c.out.size() - c.outFrom >= bigChunk) {
            more = true;
            break;
        }
        // The piece size is the chunk option, or bigChunk; with a character delay and no chunk it
        // is one byte per delay.
        std::size_t max = options_.chunk ? options_.chunk : bigChunk;
        if (options_.charDelayMs > 0 && !options_.chunk)
            max = 1;
        // dropAfter counts data bytes before telnet escaping. The piece is cut so the limit is met
        // exactly: with a limit of 100 and 90 sent, 10 may go, and the next pass closes with
        // reason drop-after.
        if (options_.dropAfter >= 0) {
            if (c.dataSent >= options_.dropAfter) {
                c.closing = true;
                c.closeReason = "drop-after";
                break;
            }
            max = std::min<std::size_t>(max, std::size_t(options_.dropAfter - c.dataSent));
        }
        Session::Output o = c.session->next(max);
        if (o.kind == Session::Output::Idle) {
            // When there is nothing left to say and the client's input has ended, the dialogue is
            // over and the connection closes.
            if (c.inputClosed) {
                c.closing = true;
                c.closeReason = "client";
            }
            break;
        }
        if (o.kind == Session::Output::Close) {
            c.closing = true;
            // With this reason drop() notes 'close exchange', which replay reads as a hang-up.
            c.closeReason = "exchange";
            break;
        }
        if (o.kind == Session::Output::Wait) {
            c.wakeAt = now + o.waitMs;
            break;
        }
        // Held output resumes only after SIGUSR1; no wake time is set, and the byte on the signal
        // pipe wakes poll.
        if (o.kind == Session::Output::Held)
            break;
        // The transcript gets the data as the session produced it, before telnet escaping.
        record('E', c, o.data);
        if (c.plain)
            c.out += o.data;
        else
            TelnetServer::escape(o.data, c.out);
        c.dataSent += std::int64_t(o.data.size());
        if (options_.charDelayMs > 0) {
            c.wakeAt = now + options_.charDelayMs;
            break;
        }
        // With a chunk size, each piece is written on its own so it leaves as a separate segment;
        // a broken connection stops production.
        if (options_.chunk && !flush(c))
            break;
    }
    return more;
}

// Writes what the socket takes now; false when the connection broke.
bool Server::flush(Client& c)
{
    // Also returns true when the socket is merely full; the unwritten rest stays in out from
    // outFrom onwards for a later pass.
    while (c.outFrom < c.out.size()) {
        // SIGPIPE is ignored (watchSignals), so write serves sockets and
        // standard output alike.
        const ssize_t n = ::write(c.outFd, c.out.data() + c.outFrom, c.out.size() - c.outFrom);
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR)
                return true;
            c.closing = true;
            c.closeReason = std::string("client (") + std::strerror(errno) + ")";
            c.out.clear();
            c.outFrom = 0;
            return false;
        }
        c.outFrom += std::size_t(n);
    }
    // Once everything is written the buffer is emptied, not left to grow, and run() tests
    // out.empty() to see that it has drained.
    c.out.clear();
    c.outFrom = 0;
    return true;
}

void Server::release()
{
    // Setting released_ first makes addClient release the sessions of clients that connect later.
    released_ = true;
    for (auto& c : clients_) {
        c->session->release();
        log(*c, "held answers released");
    }
}

void Server::drop(Client& c, const std::string& reason)
{
    ::close(c.fd);
    if (c.outFd != c.fd)
        ::close(c.outFd);
    // An fd of -1 marks the client for removal in run(), and served_ ends run() in once mode.
    c.fd = -1;
    c.outFd = -1;
    note(c, "close " + reason);
    served_ = true;
}

void Server::run()
{
    bool stop = false;
    while (!stop && !(options_.once && served_)) {
        const std::int64_t now = monotonicMs();
        // The poll timeout becomes the nearest wake time among clients waiting on one, or stays -1
        // to wait only for an event.
        int timeout = -1;
        for (auto& c : clients_) {
            // Keep filling while the socket drains: a long printout streams
            // until the socket's buffer is full.
            while (produce(*c, now) && flush(*c) && c->out.empty()) { }
            // Sends what produce() left when it stopped for another reason.
            flush(*c);
            // A closing client waits until its output has drained. After an error out was already
            // emptied, so that client goes at once.
            if (c->closing && c->out.empty())
                drop(*c, c->closeReason);
            else if (c->wakeAt > now && !c->closing)
                timeout = timeout < 0 ? int(c->wakeAt - now) : std::min(timeout, int(c->wakeAt - now));
        }
        // Dropped clients are removed before the poll set is built, so entries and clients_ line
        // up by index.
        std::erase_if(clients_, [](const auto& c) { return c->fd < 0; });
        if (options_.transcript)
            std::fflush(options_.transcript);
        if (options_.once && served_)
            break;

        // A client on standard streams reads and writes on two descriptors:
        // its input's entry is the one looked at below, its output's only
        // wakes the loop.
        std::vector<pollfd> fds;
        std::vector<std::size_t> inputEntry;
        fds.push_back({signalPipe[0], POLLIN, 0});
        // Entry 0 is the signal pipe and entry 1 the listening socket. On standard streams
        // listenFd_ stays -1, an entry poll ignores.
        fds.push_back({listenFd_, POLLIN, 0});
        for (auto& c : clients_) {
            const short output = c->out.empty() ? 0 : POLLOUT;
            inputEntry.push_back(fds.size());
            // An input that ended alone (a pipe) reports its hang-up for
            // ever while the output may still be draining.
            const bool inputDone = c->inputClosed && c->outFd != c->fd;
            // Input is not polled once it has ended or while the output is backed up.
            const short input = c->inputClosed || backedUp(*c) ? 0 : POLLIN;
            fds.push_back({inputDone ? -1 : c->fd, short(input | (c->outFd == c->fd ? output : 0)), 0});
            if (c->outFd != c->fd && output)
                fds.push_back({c->outFd, output, 0});
        }
        // A poll failure other than an interruption by a signal ends serving.
        if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR)
            break;
        char signals[16];
        // Reads until the non-blocking pipe is empty. SIGINT or SIGTERM stop the loop; SIGUSR1
        // releases held answers, once.
        for (ssize_t n; fds[0].revents && (n = ::read(signalPipe[0], signals, sizeof signals)) > 0;) {
            for (ssize_t i = 0; i < n; ++i) {
                if (signals[i] != SIGUSR1)
                    stop = true;
                else if (!released_)
                    release();
            }
        }
        if (fds[1].revents & POLLIN)
            accept();
        // Clients accepted just now have no entry yet.
        for (std::size_t i = 0; i < inputEntry.size(); ++i) {
            Client& c = *clients_[i];
            const short events = fds[inputEntry[i]].revents;
            // POLLHUP and POLLERR also lead to a read, which then finds the end of input or the
            // error.
            if (!c.inputClosed && (events & (POLLIN | POLLHUP | POLLERR)))
                readFrom(c);
            else if (c.inputClosed && (events & (POLLHUP | POLLERR)) && !c.closing) {
                c.closing = true;
                c.closeReason = "client";
                c.out.clear();
                c.outFrom = 0;
            }
        }
    }
    // When serving stops, every client left is dropped with reason shutdown.
    for (auto& c : clients_)
        drop(*c, "shutdown");
    clients_.clear();
    if (options_.transcript)
        std::fflush(options_.transcript);
}

}  // namespace mirabo::mmlsim
