#pragma once

// A host for line assembly that behaves like a channel with one sink and a
// driver of the simulated exchange's conventions, and records what the
// assembly asked for.

#include <string>
#include <vector>

#include "mml/assembler.h"
#include "mml/printout.h"

namespace mirabo::mml::test {

// The string lists of the simulated exchange, double-NUL-terminated.
extern const char* const kSimLists[kListCount];

struct Finished {
    std::vector<std::string> lines;
    uint32_t flags;
    uint32_t faultCode;
    std::string command;
};

class RecordingHost : public AssemblyHost {
public:
    RecordingHost();

    Assembler assembler{*this};
    uint32_t settings[kSettingCount] = {1, 1, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 1, 0, 0, 0};
    Printout printout;
    // What the assembly did, in order: "line TEXT", "part TEXT", "start",
    // "end", "prompt", "send TEXT", "release", ...
    std::vector<std::string> events;
    std::vector<Finished> finished;

    // One poll tick: each chunk is one read; no chunk means a quiet read.
    void tick(const std::vector<std::string>& chunks);
    // Brings the dialogue to a completed prompt, then sends `command` as
    // the channel's send path does.
    void sendCommand(const std::string& command);
    // The events without partial lines (those depend on how text was split).
    std::vector<std::string> wholeEvents() const;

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
    void autoRelease() override;
    void sendText(const char* text) override;
    void answerPage() override;
    void transmissionPrompt() override;
    void sendQueued() override;
};

}  // namespace mirabo::mml::test
