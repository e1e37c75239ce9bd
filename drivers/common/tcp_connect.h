#pragma once

// A TCP connection to a host's first address that answers within a time,
// for the drivers that reach their far end over the network.

#include <cstdint>
#include <string>

namespace mirabo::drivers {

struct TcpConnection {
    enum class Failure { None, Lookup, Connect };
    int fd = -1;  // non-blocking, close-on-exec, TCP_NODELAY set
    Failure failure = Failure::None;
    int error = 0;     // errno of a failed connection
    std::string text;  // "Cannot find host ..." or "Cannot connect to host:port: ..."
};

TcpConnection connectTcp(const std::string& host, uint16_t port, long timeoutMs);

}  // namespace mirabo::drivers
