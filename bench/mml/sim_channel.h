#pragma once

// What the MML benchmarks share: a private configuration, mml-sim started on
// a table of the benchmark's own, and an MML channel to it through telnet.prt
// and itumml.trg, driven with libmml's exports.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "mml.h"

namespace mirabo::bench {

using Clock = std::chrono::steady_clock;

// A folder of its own for the configuration, the shared channel table, the
// table and the channel file; removed at the end.
class Workspace {
public:
    Workspace();
    ~Workspace();
    std::string file(const std::string& name) const { return dir_ + "/" + name; }

private:
    std::string dir_;
};

// A program started with its standard output (and, when asked, its standard
// error) read; SIGTERM at the end.
class Child {
public:
    explicit Child(const std::vector<std::string>& argv, bool mergeErrors = false);
    ~Child();
    std::string readLine();
    // Everything it writes until it ends; its exit status.
    int finish(std::string& output);
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int out_ = -1;
};

class Simulator {
public:
    Simulator(const Workspace& ws, const std::string& table);
    // mml-sim with these options besides --quiet and, unless they name one,
    // --listen on a free loopback port.
    explicit Simulator(const std::vector<std::string>& options);
    uint16_t port() const { return port_; }
    pid_t pid() const { return child_.pid(); }

private:
    Child child_;
    uint16_t port_ = 0;
};

// The workspace's channel file for mml-sim on the port, telnet.prt and
// itumml.trg, made with mirabo-chn; its path.
std::string writeChannelFile(const Workspace& ws, uint16_t port);

// The channel with one source and one sink. Automatic release is off, so
// every answer ends at its prompt.
class Channel {
public:
    Channel(const Workspace& ws, uint16_t port);
    ~Channel();

    // Sends and dispatches until the answer's printout finished; false on a
    // failure or after 60 s.
    bool roundTrip(const std::string& command);
    // When the last round trip saw its first line and its printout.
    Clock::time_point firstLine() const { return firstLine_; }
    Clock::time_point lastLine() const { return lastLine_; }
    Clock::time_point printoutDone() const { return printoutDone_; }
    uint32_t lastLength() const { return lastLength_; }

private:
    void release();
    [[noreturn]] void fail(const char* what);
    static int32_t sinkProc(uint32_t event, MMLSINKMSG* msg);
    static int32_t sourceProc(uint32_t event, MMLMSG* msg);
    static intptr_t windowProc(struct MsgWnd*, uint32_t msg, uintptr_t wParam, intptr_t, void*);
    bool waitFor(volatile int& flag, uint32_t ms);

    NCCHANNEL channel_ = 0;
    struct MsgWnd* window_ = nullptr;
    MMLSINKHANDLE sink_ = 0;
    volatile int waiting_ = 0;
    volatile int prompt_ = 0;
    bool broken_ = false;
    bool sawLine_ = false;
    Clock::time_point firstLine_;
    Clock::time_point lastLine_;
    Clock::time_point printoutDone_;
    uint32_t lastLength_ = 0;
};

// Statistics of a sample, in its own unit.
struct Stats {
    double mean = 0;
    double median = 0;
    double p99 = 0;
    double max = 0;
};
Stats statsOf(std::vector<double> values);

// The scripts and programs the benchmarks run beside libmml.
std::string sourceFile(const std::string& relative);
std::string buildFile(const std::string& relative);

}  // namespace mirabo::bench
