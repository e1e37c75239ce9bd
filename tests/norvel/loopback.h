#pragma once

// Loopback ports for directory tests: one nobody listens on, and a listener
// that takes connections but never says a word.

namespace mirabo::norvel::test {

// A port on 127.0.0.1 that was free a moment ago.
int freePort();

// Listens on 127.0.0.1: the system completes every connection, nothing ever
// reads or answers.
class SilentListener {
public:
    SilentListener();
    ~SilentListener();
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    int port() const { return port_; }

private:
    int socket_ = -1;
    int port_ = 0;
};

// True once something accepts connections on 127.0.0.1:port.
bool portAnswers(int port);

}  // namespace mirabo::norvel::test
