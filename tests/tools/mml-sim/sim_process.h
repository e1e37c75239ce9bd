#pragma once

// The real mml-sim program started on a free loopback port, and a small
// telnet client that talks to it.

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "tests/support/temp_dir.h"

namespace mirabo::mmlsim::test {

class SimProcess {
public:
    // Starts mml-sim with the arguments and reads the port from its first
    // line of output; port() is 0 when that failed.
    explicit SimProcess(const std::vector<std::string>& args);
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    std::uint16_t port() const { return port_; }
    pid_t pid() const { return pid_; }
    const std::string& firstLine() const { return firstLine_; }
    // What the program wrote on standard error so far.
    std::string log() const;
    // Sends SIGTERM and returns the exit status (-1 when killed by a signal).
    int terminate();
    // Waits for the program to end by itself; returns the exit status.
    int wait();

private:
    mirabo::test::TempDir dir_;
    pid_t pid_ = -1;
    std::uint16_t port_ = 0;
    std::string firstLine_;
};

class TelnetClient {
public:
    explicit TelnetClient(std::uint16_t port);
    ~TelnetClient();
    TelnetClient(const TelnetClient&) = delete;
    TelnetClient& operator=(const TelnetClient&) = delete;

    bool connected() const { return fd_ >= 0; }
    void send(std::string_view bytes);
    // Data (telnet commands removed) read until it ends with `marker`, or
    // until the connection closes or nothing comes for a long time.
    std::string readUntil(std::string_view marker);
    // Data read until the exchange hangs up.
    std::string readToEnd();
    bool closedByPeer() const { return eof_; }
    // Every telnet command received, IAC included, in arrival order.
    const std::string& commands() const { return commands_; }
    // Shuts the sending side only, as socat does at the end of its input.
    void shutdownSending();
    void close();

private:
    bool readMore();

    int fd_ = -1;
    bool eof_ = false;
    std::string pending_;  // data not yet handed out
    std::string commands_;
    std::string partial_;  // an incomplete telnet command
};

}  // namespace mirabo::mmlsim::test
