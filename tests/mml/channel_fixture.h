#pragma once

// Channels for the module's tests: channel files in a private channel
// directory reaching a port on loopback (telnet.prt to a silent listener of
// the test, or to mml-sim), and the controls of the scripted target driver.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "mml.h"
#include "norvel.h"
#include "platform/module.h"
#include "tests/support/temp_dir.h"

namespace mirabo::mml::test {

class Channels {
public:
    Channels();
    ~Channels();
    // A selected channel reaching 127.0.0.1:port through telnet.prt, with the
    // target driver file and type (no target property when file is empty).
    NCCHANNEL make(int port, const std::string& targetFile, int32_t type = 0);

private:
    mirabo::test::TempDir dir_;
    std::vector<NCCHANNEL> selected_;
    int count_ = 0;
};

// The controls the scripted driver exports, bound in the copy libmml loaded.
class Script {
public:
    Script();
    void push(NCCHANNEL channel, const std::string& bytes);
    void failRead(NCCHANNEL channel);
    std::string written(NCCHANNEL channel);
    std::string calls(NCCHANNEL channel);
    void setState(NCCHANNEL channel, int32_t state, int32_t canConnect = 1);
    // The channel's next read waits until releaseRead().
    void holdNextRead(NCCHANNEL channel);
    void releaseRead(NCCHANNEL channel);
    bool readHeld(NCCHANNEL channel);
    // Reads that began while another read of the channel was running.
    int overlappingReads(NCCHANNEL channel);

private:
    mirabo::platform::Module module_;
    void (*push_)(NCCHANNEL, const char*, int32_t) = nullptr;
    int32_t (*taken_)(NCCHANNEL, char*, uint32_t, int32_t) = nullptr;
    void (*setState_)(NCCHANNEL, int32_t, int32_t) = nullptr;
    void (*holdRead_)(NCCHANNEL, int32_t) = nullptr;
    int32_t (*readState_)(NCCHANNEL, int32_t) = nullptr;
};

// A sink or source procedure's record of events.
struct Heard {
    uint32_t event = 0;
    std::string line;
    uint32_t lineClass = 0;
    std::vector<std::string> lines;  // of a finished printout
    uint32_t flags = 0;
    uint32_t faultCode = 0;
    std::string command;
};

std::string libraryDirectory();

// Serves the thread's messages until `done` holds or the timeout passes,
// sleeping in the event loop until a message (or the deadline) wakes it.
bool serveUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

}  // namespace mirabo::mml::test
