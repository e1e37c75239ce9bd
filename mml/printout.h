#pragma once

// One printout being collected: the lines of one answer of the exchange,
// NUL-separated in a 1 MB range, ended by the marker line. Sinks and the
// simple interface each own one.

#include <cstdint>
#include <string>
#include <string_view>

namespace mirabo::mml {

constexpr const char* kEndMarker = "## end of printout";

// Printout flags, as clients see them.
enum PrintoutFlag : uint32_t {
    kSawStart = 0x1,
    kSawError = 0x2,
    kSawEnd = 0x4,
    kFollowUpSent = 0x8,
    kSawBusy = 0x10,
    kFinished = 0x20,
    kHasFaultCode = 0x40,
    kStoredClass2 = 0x100,
    kStoredClass3 = 0x200,
    kStoredClass5 = 0x400,
};

// Command flag that makes a start a continuation of the printout before.
constexpr uint32_t kContinuationCommand = 0x2000;

// The line after `line` in a finished printout, or nullptr at its end
// marker (what MML_ISink_GetNextLine gives).
const char* nextLine(const char* line);

class Printout {
public:
    Printout();
    ~Printout();
    Printout(const Printout&) = delete;
    Printout& operator=(const Printout&) = delete;

    // Starts collecting unless already active. `commandFlags` tells whether
    // this is a continuation; `command` becomes the printout's command text.
    void start(uint32_t commandFlags, std::string_view command);
    // Stores a complete line of a class other than 1 while active; the
    // header line goes first. False when the line was not stored.
    bool addLine(std::string_view line, int lineClass, bool complete, std::string_view header);
    // Finishes an active printout: trailing blank lines go, the marker is
    // stored and kFinished set. True when it finished now.
    bool end();
    // After the sink has told its client: the counters start again.
    void clearAfterNotify();
    // The client takes the buffer of a finished printout; 0, 3 or 12.
    uint32_t take(const char* buffer);
    // Gives the buffer to a client regardless of state (the simple result).
    char* handOver();

    void addFlags(uint32_t flags) { flags_ |= flags; }
    void setFaultCode(uint32_t code);

    bool active() const { return active_; }
    const char* buffer() const { return buffer_; }
    uint32_t length() const { return used_; }
    uint32_t lineCount() const { return count_; }
    uint32_t flags() const { return flags_; }
    uint32_t faultCode() const { return faultCode_; }
    uint32_t error() const { return error_; }
    void setError(uint32_t error) { error_ = error; }
    const std::string& command() const { return command_; }

private:
    bool store(std::string_view text, bool marker = false);
    void trimBlankTail();

    uint32_t error_ = 0;
    char* buffer_ = nullptr;
    uint32_t committed_ = 0;
    uint32_t used_ = 0;
    uint32_t count_ = 0;
    bool active_ = false;
    bool owned_ = false;
    std::string command_;
    uint32_t flags_ = 0;
    uint32_t savedFlags_ = 0;
    bool hasSaved_ = false;
    uint32_t faultCode_ = 0;
};

}  // namespace mirabo::mml
