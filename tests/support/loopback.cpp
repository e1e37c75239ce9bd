/*
 * Loopback socket helpers. boundSocket binds port 0 so the system picks a port, and freePort
 * closes that socket at once. startOnFreePort retries a server start on new ports. portAnswers
 * makes a single connect. waitUntilAnswering alternates waiting on the server with connecting.
 * SilentListener holds a listening socket that nothing accepts from.
 */
#include "tests/support/loopback.h"

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace mirabo::test {

namespace {

// After five failed starts, startOnFreePort gives up and returns 0.
constexpr int startAttempts = 5;

sockaddr_in loopback(uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A socket bound to a port the system picks; the port in `port`.
int boundSocket(uint16_t& port)
{
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    // If socket, bind or getsockname fails, a socket already made is closed before the throw.
    if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (s >= 0)
            close(s);
        throw std::runtime_error("cannot bind a loopback socket");
    }
    // getsockname reports the port the system chose, in network byte order.
    port = ntohs(address.sin_port);
    return s;
}

}  // namespace

uint16_t freePort()
{
    uint16_t port = 0;
    // Closing releases the port, so it is free only until someone else binds it.
    close(boundSocket(port));
    return port;
}

uint16_t startOnFreePort(const std::function<bool(uint16_t port)>& start)
{
    for (int attempt = 0; attempt < startAttempts; ++attempt) {
        const uint16_t port = freePort();
        if (start(port))
            return port;
    }
    return 0;
}

bool portAnswers(uint16_t port)
{
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = loopback(port);
    // A connection succeeds once the kernel queues it on a listening socket, even if the server
    // never accepts it.
    const bool answered = connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(s);
    return answered;
}

bool waitUntilAnswering(uint16_t port, const std::function<bool(std::chrono::milliseconds)>& ended,
    std::chrono::milliseconds timeout)
{
    // Listening raises no event a client can wait for, so the port is tried
    // again after each wait on the server.
    // A server that ended does not answer, whoever else took the port.
    constexpr std::chrono::milliseconds retry(20);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The first round waits 0 ms, so a port that already answers returns without delay; later
    // rounds wait 20 ms.
    for (std::chrono::milliseconds wait(0);; wait = retry) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // ended never waits past the deadline; with 5 ms left it is given 5 rather than 20.
        if (left <= std::chrono::milliseconds(0) || ended(std::min(wait, left)))
            return false;
        if (portAnswers(port))
            return true;
    }
}

SilentListener::SilentListener()
{
    socket_ = boundSocket(port_);
    // With a backlog of 16, the kernel completes and queues incoming connections that are never
    // accepted.
    if (listen(socket_, 16) != 0) {
        close(socket_);
        throw std::runtime_error("cannot listen on a loopback socket");
    }
}

SilentListener::~SilentListener()
{
    close(socket_);
}

}  // namespace mirabo::test
