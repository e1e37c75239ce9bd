#pragma once

// Turns the characters an exchange sends into lines and decides, line by
// line, what they mean: prompts, echoes, error, busy, release, start and end
// lines, and what to do when the prompt returns. It does no I/O: the channel
// feeds it the chunks it read and carries out what it asks for through the
// host interface, so the whole logic runs on byte fixtures in tests.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "mml/command_flags.h"
#include "mml/string_list.h"

namespace mirabo::mml {

// Numbers of the driver's string lists.
enum ListNumber : int {
    kListPrompt = 1,
    kListSubPrompt = 2,
    kListRelease = 3,
    kListError = 4,
    kListStart = 5,
    kListEnd = 6,
    kListBusy = 7,
    kListFollowUp = 8,
    kListEndCommand = 9,
    kListConnectionEnd = 11,
    kListPaging = 12,
    kListLinePrompt = 13,
};
constexpr int kListCount = 13;

class AssemblyHost {
public:
    virtual ~AssemblyHost() = default;
    // Line class 0-6 of a cleaned line (1 header, 2/3/5 acknowledgements,
    // 6 a line that starts nothing).
    virtual int classify(const std::string& line) = 0;
    // A fault code read from a line after an error line.
    virtual bool faultCode(const std::string& line, uint32_t& code) = 0;

    virtual void startPrintouts() = 0;
    virtual void endPrintouts() = 0;
    // ORs printout flags into every printout object.
    virtual void markPrintouts(uint32_t flags) = 0;
    virtual void storeFaultCode(uint32_t code) = 0;
    virtual void passLine(const std::string& line, int lineClass, bool complete) = 0;

    // An error line during the current command (reason = the matched text).
    virtual void errorLine(const char* reason) = 0;
    // A busy line after an error line, with busy handling on.
    virtual void busyLine() = 0;
    // A release character or line: the connection is released.
    virtual void releaseSeen() = 0;
    // The exchange ended the connection after a release: connect again.
    virtual void connectAgain() = 0;

    // The prompt completed: the connection is up.
    virtual void promptCompleted() = 0;
    virtual void autoRelease() = 0;
    virtual void sendText(const char* text) = 0;
    // The prompt after a transmission command (error pause rule and next step).
    virtual void transmissionPrompt() = 0;
    virtual void sendQueued() = 0;
    // A paging prompt waits for a key: send the one that shows the next page.
    virtual void answerPage() = 0;
};

enum PromptState : int { kPromptNone = 0, kPromptPending = 1, kPromptComplete = 2 };

constexpr std::size_t kMaxLine = 255;

class Assembler {
public:
    explicit Assembler(AssemblyHost& host)
        : host_(host)
    {
    }

    void setList(int number, const char* entries) { lists_[number - 1] = StringList(entries); }
    const StringList& list(int number) const { return lists_[number - 1]; }
    // The release character of the driver, or -1.
    void setReleaseChar(int c) { releaseChar_ = c; }
    // The traffic settings block in force (17 words), owned by the channel.
    void setSettings(const uint32_t* settings) { settings_ = settings; }

    // A read delivered bytes: a pending prompt was not the end after all.
    void bytesArrived();
    // One chunk of received (already translated) text.
    void feed(std::string_view chunk);
    // A tick passed without a byte: a pending prompt is complete.
    void quietTick();

    // Forgets everything of the current dialogue (port events).
    void reset();
    void clearErrorState() { errorState_ = false; }

    uint32_t flags = 0;
    bool waitRequest = false;
    std::string lastCommand;

    int promptState() const { return promptState_; }
    int promptKind() const { return promptKind_; }
    bool errorState() const { return errorState_; }
    void setErrorState() { errorState_ = true; }
    const std::string& headerLine() const { return header_; }
    const std::string& pendingLine() const { return line_; }

private:
    // `pending`: the bytes of the current piece not yet cleaned.
    void assemble(std::string_view pending, bool pieceComplete);
    // Cleans `pending` into line_ (see assemble); where it stopped, before
    // the end only when the line is full.
    std::size_t clean(std::string_view pending, bool& release);
    void completeLine(
        const std::string& line, int lineClass, int stateAtStart, bool& release, bool& endAfter);
    void completePrompt();
    // True when `prompt` (a match at the end of the line so far) counts: a
    // prompt of the line-start list must be all the line holds but blanks
    // and control characters.
    bool standsAlone(const char* prompt) const;
    uint32_t setting(int word) const { return settings_ ? settings_[word] : 0; }

    AssemblyHost& host_;
    std::array<StringList, kListCount> lists_{};
    int releaseChar_ = -1;
    const uint32_t* settings_ = nullptr;

    std::string raw_;   // raw tail of the current line, for prompt endings
    std::string line_;  // the cleaned line assembled so far
    std::string header_;
    std::string spare_;  // the buffer of the line last handed to the host
    int promptState_ = kPromptNone;
    int promptKind_ = 0;
    bool errorState_ = false;
    // A page was answered: the line end the exchange sends before the next
    // page is no line of the printout.
    bool pageAnswered_ = false;
};

// True when `line` is the echo of `command`: equal once leading spaces are
// skipped, or lacking exactly one of the command's characters.
bool isEcho(std::string_view line, std::string_view command);

}  // namespace mirabo::mml
