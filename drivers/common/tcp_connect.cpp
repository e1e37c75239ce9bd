/*
 * Resolves a host and port and tries each address in order with a non-blocking connect, each
 * bounded by the timeout, returning the first socket whose connection completes. Failures come
 * back in the result rather than as exceptions: a lookup failure carries the resolver's text, a
 * connection failure the errno of the last address tried. The total wait can reach the timeout
 * once per address.
 */
#include "drivers/common/tcp_connect.h"

#include <cerrno>
#include <memory>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "drivers/common/driver_error.h"

namespace mirabo::drivers {

TcpConnection connectTcp(const std::string& host, uint16_t port, long timeoutMs)
{
    TcpConnection result;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    const int lookup = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
    if (lookup != 0) {
        result.failure = TcpConnection::Failure::Lookup;
        result.text = "Cannot find host " + host + ": " + gai_strerror(lookup);
        return result;
    }
    // Frees the address list on every return below, success included.
    std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> list(found, freeaddrinfo);
    // Stays the reported error only when no address was tried.
    int lastError = ECONNREFUSED;
    for (addrinfo* ai = found; ai; ai = ai->ai_next) {
        const int fd
            = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
        if (fd < 0) {
            lastError = errno;
            continue;
        }
        if (::connect(fd, ai->ai_addr, ai->ai_addrlen) != 0 && errno != EINPROGRESS) {
            lastError = errno;
            ::close(fd);
            continue;
        }
        pollfd p{fd, POLLOUT, 0};
        int ready;
        // After a signal poll restarts with the full timeout, so one address can wait longer than
        // timeoutMs.
        do
            ready = ::poll(&p, 1, int(timeoutMs));
        while (ready < 0 && errno == EINTR);
        int soError = 0;
        socklen_t length = sizeof soError;
        // Writability alone does not mean success; SO_ERROR holds the outcome of the connect.
        if (ready == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &length) == 0 && soError == 0) {
            const int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            result.fd = fd;
            return result;
        }
        // A timeout is reported as ETIMEDOUT; otherwise the socket's pending error, or errno when
        // poll or getsockopt failed.
        lastError = ready == 0 ? ETIMEDOUT : (soError ? soError : errno);
        ::close(fd);
    }
    result.failure = TcpConnection::Failure::Connect;
    result.error = lastError;
    result.text = systemError("Cannot connect to " + host + ":" + service, lastError);
    return result;
}

}  // namespace mirabo::drivers
