#pragma once

// A helper program run as a real second process, talked to through its
// standard input and output.

#include <string>
#include <sys/types.h>
#include <vector>

namespace norvel::test {

class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& argv);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next line the child writes, without its newline; empty at its end.
    std::string readLine();
    // Ends the child's input; a child waiting for it goes on.
    void closeInput();
    // Waits for the child to end; its exit status, or 128 + signal.
    int wait();
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
};

// Runs the program to its end: exit status and everything it wrote to
// standard output and standard error.
struct RunResult {
    int status;
    std::string out;
    std::string err;
};
RunResult run(const std::vector<std::string>& argv);

}  // namespace norvel::test
