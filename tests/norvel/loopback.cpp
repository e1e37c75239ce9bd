#include "tests/norvel/loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace mirabo::norvel::test {

namespace {

sockaddr_in loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port and address are stored in network byte order. Port 0 asks bind for any free port.
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A socket bound to a port the system picks; the port in `port`.
int boundSocket(int& port)
{
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    // Any failure, including socket() itself, throws. getsockname is what reveals the port the
    // system chose.
    if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot bind a loopback socket");
    port = ntohs(address.sin_port);
    return s;
}

}  // namespace

int freePort()
{
    int port = 0;
    close(boundSocket(port));
    return port;
}

SilentListener::SilentListener()
{
    socket_ = boundSocket(port_);
    // After listen, the kernel completes handshakes into the queue of up to 16 even though accept
    // is never called.
    if (listen(socket_, 16) != 0)
        throw std::runtime_error("cannot listen on a loopback socket");
}

SilentListener::~SilentListener()
{
    close(socket_);
}

bool portAnswers(int port)
{
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = loopback(port);
    // Only the result of connect counts. Nothing is sent, and the socket is closed either way.
    const bool answered = connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(s);
    return answered;
}

}  // namespace mirabo::norvel::test
