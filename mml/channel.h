#pragma once

// The record of one open channel: its driver, the line assembly, the source
// and sinks, and the operations the exports run on it.

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "mml.h"
#include "mml/assembler.h"
#include "mml/command_lines.h"
#include "mml/printout.h"
#include "mml/send_step.h"
#include "mml/target_driver.h"

struct MsgWnd;

namespace mirabo::mml {

struct Source {
    std::string name;
    uintptr_t userData = 0;
    MsgWnd* window = nullptr;
    uint32_t message = 0;
    MMLSOURCEPROC proc = nullptr;
    std::optional<std::string> connectText1;
    std::optional<std::string> connectText2;
    // Set while a command file is sent: the file is the source, and nobody
    // hears the events.
    std::unique_ptr<FileSource> file;
};

// The running transmission of a channel.
struct Transmission {
    int lineCounter = 0;
    int commandLine = 0;  // the line the current command starts on
    int skipCount = 0;    // -1: the next read ends the transmission
    int state = 2;        // 2 running, 1 paused
    bool firstStep = true;
    bool singleStepHold = false;
};

struct Sink {
    MMLSINKHANDLE handle = 0;
    uintptr_t userData = 0;
    MsgWnd* window = nullptr;
    uint32_t message = 0;
    MMLSINKPROC proc = nullptr;
    Printout printout;
};

constexpr int kSinkSlots = 4;
constexpr uintptr_t kWaitTimerId = 11;
enum WaitReason : int { kWaitConnect = 1, kWaitSimple = 2 };
enum CommandKind : int { kKindSource = 3, kKindSimple = 4 };
enum CommState : int { kCommNone = 0, kCommStarted = 1, kCommOpen = 2 };

class Channel : public AssemblyHost {
public:
    explicit Channel(NCCHANNEL id);
    ~Channel() override;

    NCCHANNEL id;
    uintptr_t openValue = 0;
    MsgWnd* owner = nullptr;
    MsgWnd* window = nullptr;
    uint32_t lastError = 0;
    uintptr_t pollTimer = 0;
    int commState = kCommNone;
    std::unique_ptr<TargetDriver> driver;
    Assembler assembler{*this};
    std::string received;  // read but not yet assembled
    Translation sendTable;
    Translation receiveTable;
    const bool receiveKeepsAscii = keepsAscii(receiveTable);
    uint32_t sequence = 0;
    volatile int waitFlag = 0;
    int waitReason = 0;
    std::array<std::unique_ptr<Sink>, kSinkSlots> sinks;
    std::array<uint32_t, kSettingCount> sourceBlock{};
    std::array<uint32_t, kSettingCount> simpleBlock{};
    std::unique_ptr<Source> source;
    // The thread running the receive step, and how deep (a wait inside the
    // step polls again on that thread); under the module's lock.
    std::thread::id receiver;
    int receiveDepth = 0;
    // The thread of each call holding the record, once per call (calls
    // nest); under the module's lock.
    std::vector<std::thread::id> callers;
    // Set once the channel is closed while one of its calls is still
    // running; read by calls on other threads.
    std::atomic<bool> closed{false};
    std::atomic<int> busy{0};
    std::vector<std::unique_ptr<Sink>> retiredSinks;

    // The printout that answers the last simple command.
    std::unique_ptr<Printout> simple;
    uint32_t simpleSequence = 0;
    bool simpleDue = false;

    std::unique_ptr<Transmission> transmission;
    std::string transmissionCommand;
    std::string pauseReason;
    uint32_t busyRetries = 0;

    bool hasHandle() const { return driver && driver->handle; }
    int connectionState() const { return driver ? driver->init.state : 0; }
    void setConnectionState(int state);
    void useBlock(bool simple);

    // Runs once per poll tick.
    void receiveStep();
    uint32_t sendCommand(const char* text, const uint32_t* settings, int kind, uint32_t* sequenceOut);
    void sendStep(const std::string& text);
    void connect(uint32_t value, const char* text1, const char* text2);
    void connectWithSourceTexts(uint32_t value);
    void release(uint32_t value);
    void autoRelease() override { release(1); }
    void breakOff();
    void reportState();
    void portEvent(uintptr_t kind);
    int32_t notifySource(uint32_t event, const char* text = nullptr, char* buffer = nullptr);
    // Dispatches messages until a prompt, a printout or the time-out ends
    // the wait (0xFFFFFFFF: no time-out, 0: no wait).
    void modalWait(uint32_t timeoutMs, int reason);

    // Transmissions.
    bool transmissionActive() const { return transmission && transmission->state != 0; }
    bool transmissionPaused() const { return transmission && transmission->state == 1; }
    void startTransmission(int startLine);
    void transmissionStep();
    void pauseTransmission(const char* reason);
    void resumeTransmission(int32_t mode);
    void stopTransmission();
    // Ends the transmission without the stop notice: the source hears that
    // its element is gone, and a command file frees the source slot.
    void endTransmission();
    uint32_t status() const;
    Sink* findSink(MMLSINKHANDLE handle);
    // Drops every sink and the printouts they own.
    void dropSinks();

    // Line assembly asks for these.
    int classify(const std::string& line) override;
    bool faultCode(const std::string& line, uint32_t& code) override;
    void startPrintouts() override;
    void endPrintouts() override;
    void markPrintouts(uint32_t flags) override;
    void storeFaultCode(uint32_t code) override;
    void passLine(const std::string& line, int lineClass, bool complete) override;
    void errorLine(const char* reason) override;
    void busyLine() override;
    void releaseSeen() override;
    void connectAgain() override;
    void promptCompleted() override;
    void sendText(const char* text) override;
    void answerPage() override;
    void transmissionPrompt() override;
    void sendQueued() override;

private:
    struct Queued {
        std::string text;
        uint32_t flags;
        int kind;
        uint32_t sequence;
    };

    bool sinksAllow();
    bool readCommand(std::string& command);
    bool readSourceLine(std::string& line);
    bool sourceAtEnd();
    void semicolonCheck(const std::string& text);
    void assembleReceived();
    int32_t notifySink(Sink& sink, uint32_t event, const char* line, int lineClass);

    const uint32_t* current_ = nullptr;
    std::optional<Queued> queued_;
    int lastReported_ = 0;
};

// Marks a call of the channel's own thread as running: sinks retired by a
// notification inside it are freed once the outermost such call ends.
class BusyGuard {
public:
    explicit BusyGuard(Channel* channel)
        : channel_(channel)
    {
        ++channel_->busy;
    }
    ~BusyGuard();
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    Channel* channel_;
};

}  // namespace mirabo::mml
