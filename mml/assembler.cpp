/*
 * Turns the character stream from the port into lines and prompts, and drives the host through
 * them. feed splits each chunk at carriage returns, keeps a bounded tail of the raw text for
 * recognising prompts, and hands each piece to assemble. assemble answers paging prompts, notes
 * prompts, cleans control bytes out of the current line and reports both partial and finished
 * lines to the host. completeLine matches each finished line against the configured lists and sets
 * command flags. A noted prompt stays pending: bytesArrived drops it, while quietTick completes
 * it, so completePrompt runs only when quietTick comes before more bytes, and then acts on those
 * flags.
 */
#include "mml/assembler.h"

#include <algorithm>
#include <cstring>

namespace mirabo::mml {

namespace {

// Prompts are short; the tail kept for recognising them needs no more.
constexpr std::size_t kRawTail = 256;

std::string_view skipSpaces(std::string_view text)
{
    // Only the space character is skipped, not tabs; text made only of spaces gives an empty view.
    const std::size_t start = text.find_first_not_of(' ');
    return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

// True when one of the eight bytes is below 32 (a byte of 128 or more is
// not): the borrow of the subtraction reaches a byte's top bit only from a
// byte below 32 itself.
bool hasControl(uint64_t word)
{
    constexpr uint64_t kSpaces = 0x2020202020202020ull;
    constexpr uint64_t kHighBits = 0x8080808080808080ull;
    // For a byte 0x0A, 0x0A minus 0x20 wraps to 0xEA, whose top bit is set, and the top bit of
    // ~0x0A is set too; for 'A' (0x41) the difference 0x21 has its top bit clear.
    return ((word - kSpaces) & ~word & kHighBits) != 0;
}

bool isBlank(std::string_view line)
{
    // An empty line counts as blank.
    return line.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace

// After leading spaces, a line is the echo of command when it is equal to it, or when it is the
// command with exactly one character missing. Example: line "DSP;" against "DSPX;" stops i at 3,
// and ";" equals ";". An empty command never matches.
bool isEcho(std::string_view line, std::string_view command)
{
    const std::string_view a = skipSpaces(line);
    const std::string_view b = skipSpaces(command);
    if (b.empty())
        return false;
    if (a == b)
        return true;
    if (a.size() + 1 != b.size())
        return false;
    std::size_t i = 0;
    while (i < a.size() && a[i] == b[i])
        ++i;
    return a.substr(i) == b.substr(i + 1);
}

void Assembler::reset()
{
    // Clears the assembly and prompt state and every command flag; lists_, releaseChar_ and spare_
    // are kept.
    raw_.clear();
    line_.clear();
    header_.clear();
    lastCommand.clear();
    promptState_ = kPromptNone;
    promptKind_ = 0;
    errorState_ = false;
    pageAnswered_ = false;
    waitRequest = false;
    flags = 0;
}

void Assembler::bytesArrived()
{
    // More bytes after a pending prompt mean it was not the final prompt, so it is dropped rather
    // than completed.
    if (promptState_ == kPromptPending)
        promptState_ = kPromptNone;
}

void Assembler::quietTick()
{
    if (promptState_ == kPromptPending)
        completePrompt();
}

bool Assembler::standsAlone(const char* prompt) const
{
    // A null prompt does not stand alone, and one that is not in the line-prompt list always does.
    // prompt must be text that ends raw_, as endOf returns, so the length taken from raw_ never
    // exceeds it.
    if (!prompt)
        return false;
    if (!lists_[kListLinePrompt - 1].matchLine(prompt))
        return true;
    // Such a prompt starts its line: the same text inside a line
    // ("DN=<number>") is the printout's, even when the line pauses just after
    // it, as on a slow line.
    const std::string_view before = std::string_view(raw_).substr(0, raw_.size() - std::strlen(prompt));
    return std::all_of(
        before.begin(), before.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

void Assembler::feed(std::string_view chunk)
{
    std::size_t pos = 0;
    // Each piece ends at a carriage return or at the end of the chunk, and only the first kind is
    // complete: "AB\rC" gives "AB" complete and then "C" incomplete.
    while (pos < chunk.size()) {
        const std::size_t cr = chunk.find('\r', pos);
        const bool complete = cr != std::string_view::npos;
        const std::string_view piece = chunk.substr(pos, complete ? cr - pos : std::string_view::npos);
        pos = complete ? cr + 1 : chunk.size();
        raw_.append(piece);
        // raw_ is cut back to its last kRawTail bytes only once it passes twice that, so the erase
        // runs at most once per 256 appended bytes rather than on every piece.
        if (raw_.size() > 2 * kRawTail)
            raw_.erase(0, raw_.size() - kRawTail);
        assemble(piece, complete);
    }
}

std::size_t Assembler::clean(std::string_view pending, bool& release)
{
    const char* bytes = pending.data();
    const std::size_t size = pending.size();
    std::size_t i = 0;
    while (i < size) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 32) {
            if (releaseChar_ > 0 && c == releaseChar_)
                release = true;
            if (c == 8 && !line_.empty())
                line_.pop_back();
            ++i;
            continue;
        }
        if (line_.size() == kMaxLine)
            break;
        // A run of printable characters goes in at once, as far as the line
        // has room.
        const std::size_t end = std::min(size, i + (kMaxLine - line_.size()));
        // j starts after bytes[i], which is known to be printable; the scan moves eight bytes at a
        // time until a word holds a control byte, then byte by byte to the exact end. memcpy reads
        // the word without any alignment demand.
        std::size_t j = i + 1;
        while (j + 8 <= end) {
            uint64_t word;
            std::memcpy(&word, bytes + j, 8);
            if (hasControl(word))
                break;
            j += 8;
        }
        while (j < end && static_cast<unsigned char>(bytes[j]) >= 32)
            ++j;
        // A release character of 32 or above is searched for in the printable run; one below 32 is
        // caught in the control branch.
        if (releaseChar_ >= 32 && std::memchr(bytes + i, releaseChar_, j - i))
            release = true;
        line_.append(bytes + i, j - i);
        i = j;
    }
    return i;
}

void Assembler::assemble(std::string_view pending, bool pieceComplete)
{
    // The loop runs once per line; it repeats only when a line overflows and the remaining bytes
    // start the next one.
    for (;;) {
        // A paging prompt goes before any other: it is answered at once and
        // is no part of the printout, nor a prompt that ends it.
        if (const char* page = lists_[kListPaging - 1].endOf(raw_)) {
            // The paging prompt's text is removed from the end of the new bytes first, and the
            // rest from line_. Example: a 6-character prompt with 2 characters in pending drops
            // those 2 and trims 4 from line_.
            std::size_t length = std::strlen(page);
            const std::size_t fromPending = std::min(length, pending.size());
            pending.remove_suffix(fromPending);
            length -= fromPending;
            line_.resize(line_.size() - std::min(length, line_.size()));
            raw_.clear();
            pageAnswered_ = true;
            host_.answerPage();
        }
        if (promptState_ != kPromptComplete) {
            if (standsAlone(lists_[kListPrompt - 1].endOf(raw_))) {
                promptKind_ = 0;
                promptState_ = kPromptPending;
            } else if (standsAlone(lists_[kListSubPrompt - 1].endOf(raw_))) {
                promptKind_ = 1;
                promptState_ = kPromptPending;
            }
        }
        // This is captured before clean, so completeLine sees whether a prompt was already
        // complete before this line began.
        const int stateAtStart = promptState_;

        // Clean the new bytes into the line; the 256th character starts
        // the next line.
        bool release = false;
        const std::size_t i = clean(pending, release);
        const bool overflow = i < pending.size();
        const std::string_view rest = pending.substr(i);
        const bool complete = overflow || pieceComplete;
        // Answering a page whose piece brings no text would produce an empty line, so that line is
        // dropped.
        if (complete && pageAnswered_ && line_.empty() && rest.empty()) {
            pageAnswered_ = false;
            raw_.clear();
            return;
        }
        if (complete)
            pageAnswered_ = false;

        // The line the host is told about, in a buffer of its own: the
        // host's calls may reach the assembly again (a client waiting in a
        // notification), and the buffer is reused, so no line allocates.
        std::string line = std::move(spare_);
        if (complete) {
            // The finished line leaves line_, which starts the next one.
            line.swap(line_);
            line_.clear();
        } else {
            // An incomplete line is copied, so line_ keeps growing until the line ends.
            line.assign(line_);
        }
        const int lineClass = host_.classify(line);
        bool endAfter = false;
        if (complete) {
            completeLine(line, lineClass, stateAtStart, release, endAfter);
            // Bytes left over after an overflow become the start of raw_ for the next line.
            raw_ = rest;
        }
        // A release seen in the bytes or as a release-list line resets the prompt state; printouts
        // end here unless the connection end is being watched.
        if (release) {
            promptState_ = kPromptNone;
            if (!(flags & kCmdWatchConnectionEnd))
                host_.endPrintouts();
            host_.releaseSeen();
        }
        // A line of class 1 is kept as header_.
        if (complete && lineClass == 1)
            header_ = line;
        host_.passLine(line, lineClass, complete);
        if (endAfter)
            host_.endPrintouts();
        // The buffer goes back to spare_ for the next line.
        spare_ = std::move(line);
        if (!overflow)
            return;
        pending = rest;
    }
}

void Assembler::completeLine(
    const std::string& line, int lineClass, int stateAtStart, bool& release, bool& endAfter)
{
    // Echo detection needs no prompt pending and the echo armed; a match turns kCmdEchoArmed into
    // kCmdEchoSeen, so one command yields at most one echo.
    if (promptState_ == kPromptNone && (flags & kCmdEchoArmed) && isEcho(line, lastCommand)) {
        flags &= ~kCmdEchoArmed;
        flags |= kCmdEchoSeen;
    }
    promptState_ = kPromptNone;
    if (lists_[kListRelease - 1].matchLine(line))
        release = true;

    // Once in error state, lines are checked only for busy and fault codes. A busy line marks
    // printouts with 0x10 and goes to busyLine only when kSetBusy is set; any other line is
    // searched for a fault code.
    if (errorState_) {
        const bool busy = lists_[kListBusy - 1].matchLine(line) != nullptr;
        if (busy)
            host_.markPrintouts(0x10);
        if (busy && setting(kSetBusy)) {
            host_.busyLine();
        } else {
            uint32_t code = 0;
            if (host_.faultCode(line, code))
                host_.storeFaultCode(code);
        }
    } else if (const char* reason = lists_[kListError - 1].matchLine(line)) {
        host_.startPrintouts();
        setErrorState();
        host_.markPrintouts(0x2);
        host_.errorLine(reason);
    } else if ((flags & kCmdReleaseArmed) && lists_[kListEnd - 1].matchLine(line)) {
        host_.markPrintouts(0x4);
        if (promptKind_ == 1 && setting(kSetAutoRelease) == 2)
            flags |= kCmdEndBeforeRelease;
        else
            flags |= kCmdReleaseAtPrompt;
    } else if (lists_[kListStart - 1].matchLine(line)) {
        host_.startPrintouts();
        host_.markPrintouts(0x1);
    } else if (flags & kCmdWatchConnectionEnd) {
        const bool connectionEnd = lists_[kListConnectionEnd - 1].matchLine(line) != nullptr;
        // With the connection end watched, lines of class 2, 3 or 5 set a continuation. A class-0
        // connection-end line then clears that continuation instead of acting; without one it
        // holds or connects again.
        if (lineClass == 2 || lineClass == 3 || lineClass == 5) {
            flags |= kCmdContinuation;
        } else if (lineClass == 0 && connectionEnd) {
            if (flags & kCmdContinuation) {
                flags &= ~kCmdContinuation;
            } else if (setting(kSetHoldAfterRelease)) {
                waitRequest = true;
            } else {
                host_.connectAgain();
                flags |= kCmdConnectForQueued;
            }
        }
        endAfter = connectionEnd;
    }

    // A new printout starts only for an ordinary line: not a connection end, not while a release
    // or end is pending, not right after a completed prompt, not of class 1 or 6, not blank and
    // not containing ';'.
    const bool startsNothing = endAfter || (flags & (kCmdReleaseAtPrompt | kCmdEndBeforeRelease))
        || stateAtStart == kPromptComplete || lineClass == 1 || lineClass == 6 || isBlank(line)
        || line.find(';') != std::string::npos;
    if (!startsNothing)
        host_.startPrintouts();
}

void Assembler::completePrompt()
{
    promptState_ = kPromptComplete;
    // Printouts end at the prompt unless kCmdEchoSeen, kCmdReleaseAtPrompt, kCmdEndBeforeRelease
    // or kCmdConnectForQueued is set.
    if (!(flags & (kCmdEchoSeen | kCmdReleaseAtPrompt | kCmdEndBeforeRelease | kCmdConnectForQueued)))
        host_.endPrintouts();
    host_.promptCompleted();
    flags &= ~(kCmdConnectForQueued | kCmdConnectPending);
    // A requested release is served at every prompt, apart from the chain below, where one branch
    // runs per prompt in order: release, end command, echo follow-up, continuation, and otherwise
    // the queued send.
    if (flags & kCmdReleaseRequested) {
        flags &= ~kCmdReleaseRequested;
        host_.autoRelease();
    }
    if (flags & kCmdReleaseAtPrompt) {
        flags &= ~kCmdReleaseAtPrompt;
        host_.autoRelease();
        // After the release, the connection end is watched when that setting is on. With hold set,
        // a wait is requested here only when the connection end is not watched; when it is
        // watched, completeLine requests the wait.
        if (setting(kSetWatchConnectionEnd))
            flags |= kCmdWatchConnectionEnd;
        if (setting(kSetHoldAfterRelease)) {
            flags |= kCmdHoldUntilConnect;
            if (!setting(kSetWatchConnectionEnd))
                waitRequest = true;
        }
    } else if (flags & kCmdEndBeforeRelease) {
        flags &= ~kCmdEndBeforeRelease;
        const char* end = lists_[kListEndCommand - 1].first();
        // When kListEndCommand has no entry, "END;" is sent; the release then follows at the next
        // prompt.
        host_.sendText(end ? end : "END;");
        flags |= kCmdReleaseAtPrompt;
    } else if (flags & kCmdEchoSeen) {
        flags &= ~kCmdEchoSeen;
        // A follow-up is sent only when kListFollowUp has an entry, and only then are printouts
        // marked with 0x8.
        if (const char* followUp = lists_[kListFollowUp - 1].first()) {
            host_.sendText(followUp);
            host_.markPrintouts(0x8);
        }
    } else if ((flags & kCmdContinueAtPrompt) && !(flags & (kCmdWatchConnectionEnd | kCmdHoldUntilConnect))) {
        flags &= ~kCmdContinueAtPrompt;
        host_.transmissionPrompt();
    } else {
        host_.sendQueued();
    }
}

}  // namespace mirabo::mml
