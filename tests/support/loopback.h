#pragma once

// Loopback ports for the tests: a server the test starts on a port it picks,
// a port that refuses, a listener that never answers.
//
// A port picked before the server binds it may be taken by another test in
// between; startOnFreePort then starts the server again on another port.

#include <chrono>
#include <cstdint>
#include <functional>

namespace mirabo::test {

// A port on 127.0.0.1 that nothing listened on a moment ago: as the address
// of a peer that refuses, or for a server that binds it (see startOnFreePort).
uint16_t freePort();

// Starts a server on a free loopback port: `start` starts it on the port it
// is given and says whether it came up there (see waitUntilAnswering). When
// it did not, the port may have been taken meanwhile, so it is tried again on
// another one, a few times. The port the server listens on, or 0.
uint16_t startOnFreePort(const std::function<bool(uint16_t port)>& start);

// True when something accepts connections on 127.0.0.1:port now.
bool portAnswers(uint16_t port);

// Waits until a server just started accepts connections on 127.0.0.1:port.
// Between two tries of the port it waits on the server itself: `ended(ms)`
// waits at most that long for the server to end and says whether it has (a
// server that lost the port ends), so that ends the wait at once. False when
// the server ended or the time is up.
bool waitUntilAnswering(uint16_t port, const std::function<bool(std::chrono::milliseconds)>& ended,
    std::chrono::milliseconds timeout = std::chrono::seconds(20));

// Listens on 127.0.0.1: the system completes every connection, nothing ever
// reads or answers.
class SilentListener {
public:
    SilentListener();
    ~SilentListener();
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    uint16_t port() const { return port_; }

private:
    int socket_ = -1;
    uint16_t port_ = 0;
};

}  // namespace mirabo::test
