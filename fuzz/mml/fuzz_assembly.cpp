// Line assembly on arbitrary bytes from an exchange. The first byte picks
// the traffic settings and where the input is cut into reads; the rest is
// what arrives, with 0xFF splitting it into ticks. Printouts are collected
// into a real printout object, so the memory limit is exercised too.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "mml/assembler.h"
#include "mml/printout.h"

namespace {

// Passed to setList as lists 1 onwards, in this order; each literal has an extra NUL after its
// text, so every list ends in two NULs.
const char* const kLists[mirabo::mml::kListCount] = {"<\0", "-- MORE --\0", "CONNECTION RELEASED\0",
    "NOT ACCEPTED\0", "START\0", "END\0", "FUNCTION BUSY\0", ";\0", "END;\0", "\0", "CONNECTION CLOSED\0"};

// Feeds each assembled line into a real Printout and acts on the few callbacks that change
// assembler state; the rest are ignored.
class Host : public mirabo::mml::AssemblyHost {
public:
    mirabo::mml::Assembler assembler{*this};
    mirabo::mml::Printout printout;

    // Fixed classes for fixed words, so the fuzzer reaches them by spelling the words; a line over
    // 20 characters starting with M gets 1.
    int classify(const std::string& line) override
    {
        if (line == "ORDERED")
            return 2;
        if (line == "EXECUTED")
            return 3;
        if (line == "CONTINUED")
            return 5;
        return line.size() > 20 && line[0] == 'M' ? 1 : 0;
    }
    // Any line starting with FAULT counts, and its length becomes the code, so codes vary with the
    // input.
    bool faultCode(const std::string& line, uint32_t& code) override
    {
        code = uint32_t(line.size());
        return line.rfind("FAULT", 0) == 0;
    }
    void startPrintouts() override { printout.start(assembler.flags, assembler.lastCommand); }
    void endPrintouts() override
    {
        if (printout.end())
            printout.clearAfterNotify();
    }
    void markPrintouts(uint32_t flags) override { printout.addFlags(flags); }
    void storeFaultCode(uint32_t code) override { printout.setFaultCode(code); }
    void passLine(const std::string& line, int lineClass, bool complete) override
    {
        printout.addLine(line, lineClass, complete, assembler.headerLine());
    }
    void errorLine(const char*) override { }
    // Clearing the error state on a busy line lets assembly carry on as with a live exchange.
    void busyLine() override { assembler.clearErrorState(); }
    void releaseSeen() override { }
    void connectAgain() override { }
    void promptCompleted() override { }
    void autoRelease() override { }
    // Records the sent text as the last command, which startPrintouts hands to the printout.
    void sendText(const char* text) override { assembler.lastCommand = text; }
    void transmissionPrompt() override { }
    void answerPage() override { }
    // Re-arms the same flags set before the run, so echo and release handling can happen again.
    void sendQueued() override
    {
        assembler.flags = mirabo::mml::kCmdEchoArmed | mirabo::mml::kCmdReleaseArmed;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    Host host;
    uint32_t settings[mirabo::mml::kSettingCount] = {1, 1, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 1, 0, 0, 0};
    // The first byte picks settings: data[0] = 45 gives auto-release 45 % 3 = 0, hold (45 >> 2) &
    // 1 = 1, and read size 1 + (45 >> 3) = 6.
    settings[mirabo::mml::kSetAutoRelease] = data[0] % 3;
    settings[mirabo::mml::kSetHoldAfterRelease] = (data[0] >> 2) & 1;
    const std::size_t readSize = 1 + (data[0] >> 3);
    for (int list = 1; list <= mirabo::mml::kListCount; ++list)
        host.assembler.setList(list, kLists[list - 1]);
    host.assembler.setSettings(settings);
    host.assembler.setReleaseChar(0x04);
    host.assembler.lastCommand = "DISPSUB:DN=1;";
    host.assembler.flags = mirabo::mml::kCmdEchoArmed | mirabo::mml::kCmdReleaseArmed;
    const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    std::size_t at = 0;
    while (at < input.size()) {
        // A missing 0xFF makes find return npos, which min turns into the end: "AB\xFFC" gives a
        // tick of "AB", a quiet tick, then "C".
        const std::size_t tickEnd = std::min(input.find('\xFF', at), input.size());
        for (std::size_t read = at; read < tickEnd; read += readSize) {
            // Every read is announced with bytesArrived before its bytes are fed.
            host.assembler.bytesArrived();
            host.assembler.feed(std::string_view(input).substr(read, std::min(readSize, tickEnd - read)));
        }
        host.assembler.quietTick();
        // Skips the 0xFF itself; after the last tick this passes the end and stops the loop.
        at = tickEnd + 1;
    }
    // One more quiet tick after all input, so input ending in 0xFF ends with two quiet ticks in a
    // row.
    host.assembler.quietTick();
    return 0;
}
