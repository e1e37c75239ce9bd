#pragma once

// A real program started by a test: its standard output is read line by
// line, its standard input written; it is killed when the object goes.

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace mirabo::test {

class Process {
public:
    // mergeErrors: standard error goes where standard output goes.
    explicit Process(const std::vector<std::string>& argv, bool mergeErrors = false);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // The next line of standard output without its newline; nullopt at the
    // end of the output or when none came within the timeout.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Everything the program writes until it ends or the timeout passes.
    std::string readAll(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    bool write(const std::string& bytes);
    void closeInput();
    // Asks the program to end (SIGTERM) and waits for it.
    void terminate();
    // Waits for the program's end: exit status, 128 + signal, or -1 on timeout.
    int wait(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string buffer_;
    bool ended_ = false;
};

// mml-sim on a free loopback port.
class Simulator {
public:
    explicit Simulator(const std::vector<std::string>& options = {});
    uint16_t port() const { return port_; }
    Process& process() { return process_; }

private:
    static std::vector<std::string> command(const std::vector<std::string>& options);
    Process process_;
    uint16_t port_ = 0;
};

std::string binary(const std::string& name);  // a program of the build tree's bin/

// Runs a program to its end with no input: its exit status (128 + signal
// when killed) and what it wrote to standard output and to standard error.
struct RunResult {
    int status;
    std::string out;
    std::string err;
};
RunResult run(const std::vector<std::string>& argv);

}  // namespace mirabo::test
