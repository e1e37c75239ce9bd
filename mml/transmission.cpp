// Command-file transmission: one command per prompt from the channel's
// source, with the pauses, resumes and busy retries around it.

#include <cstring>
#include <string>

#include "mml/channel.h"
#include "mml/errors.h"

namespace mirabo::mml {

namespace {

// busyRetries runs 0, 1, 2, 4, …, 64, 128. Each value below 128 allows one more busy wait, so the
// eighth busy report raises the count to 128 and the ninth is reported as an error line.
constexpr uint32_t kMaxBusyRetries = 128;
constexpr const char* kBusyText = "FUNCTION BUSY";

}  // namespace

void Channel::startTransmission(int startLine)
{
    transmission = std::make_unique<Transmission>();
    transmission->lineCounter = startLine - 1;
    notifySource(MMLEV_STARTED, "Transmission started");
    // The transmission may have ended while the client handled the start notification.
    if (!transmission)
        return;
    assembler.flags = kCmdTransmission;
    assembler.waitRequest = false;
    if (connectionState() != TRG_STATE_CONNECTED && current_[kSetAutoConnect]) {
        connectWithSourceTexts(1);
        assembler.flags |= kCmdConnectForQueued;
    }
    transmissionStep();
}

// A file source is read directly. Otherwise the client fills the buffer on MMLEV_NEXT_LINE, and
// strnlen leaves the last byte out, so the line stays within the buffer.
bool Channel::readSourceLine(std::string& line)
{
    if (!source)
        return false;
    if (source->file)
        return source->file->readLine(line);
    char buffer[MML_TEXT_SIZE] = {};
    if (!notifySource(MMLEV_NEXT_LINE, nullptr, buffer) || !transmission)
        return false;
    line.assign(buffer, strnlen(buffer, MML_TEXT_SIZE - 1));
    return true;
}

bool Channel::sourceAtEnd()
{
    if (!source)
        return true;
    if (source->file)
        return source->file->atEnd();
    return notifySource(MMLEV_AT_END) != 0;
}

// Joins lines while continuesCommand() says the command goes on. A total that would reach
// MML_TEXT_SIZE, a negative skipCount or a failed read gives false. With skipCount 3, the first
// two lines read are dropped and the third starts the command.
bool Channel::readCommand(std::string& command)
{
    command.clear();
    for (;;) {
        if (!transmission || transmission->skipCount < 0)
            return false;
        std::string line;
        if (!readSourceLine(line) || !transmission)
            return false;
        if (command.size() + line.size() >= MML_TEXT_SIZE)
            return false;
        if (command.empty())
            transmission->commandLine = transmission->lineCounter + 1;
        command += line;
        ++transmission->lineCounter;
        if (transmission->skipCount > 0 && --transmission->skipCount > 0) {
            command.clear();
            continue;
        }
        if (!continuesCommand(line))
            break;
    }
    transmissionCommand = command;
    notifySource(MMLEV_TAKEN, command.c_str());
    // In single-step mode each command taken, except one at the end of the source, is held until
    // the client resumes.
    if (transmission && current_[kSetSingleStep] && !sourceAtEnd() && transmission)
        transmission->singleStepHold = true;
    return transmission != nullptr;
}

// The guard stops reentry, since notifications sent from inside a step can lead back here, and
// stops a paused or waiting transmission. The loop repeats only for lines skipped as comments or
// blanks.
void Channel::transmissionStep()
{
    uint32_t& flags = assembler.flags;
    if (!transmission || (flags & (kCmdPaused | kCmdStepRunning)) || assembler.waitRequest)
        return;
    const bool first = transmission->firstStep;
    transmission->firstStep = false;
    flags |= kCmdStepRunning;
    for (;;) {
        assembler.clearErrorState();
        pauseReason.clear();
        std::string command;
        // A held-back or resend command is used again instead of reading a new one.
        if (flags & (kCmdHeldBack | kCmdResend)) {
            flags &= ~(kCmdHeldBack | kCmdResend);
            command = transmissionCommand;
        } else if (!readCommand(command)) {
            endTransmission();
            break;
        }
        if (transmission->singleStepHold) {
            transmission->singleStepHold = false;
            pauseReason = "Paused (single step)";
            flags |= kCmdHeldBack;
            // The state stays running, but the client has to say when to go on.
            notifySource(MMLEV_PAUSED, pauseReason.c_str());
            break;
        }
        if (skippedLine(command, current_[kSetSendComments] != 0))
            continue;
        // On the first step of an unconnected channel, any command not starting with '@' is kept
        // for resending and waits for a prompt.
        if (first && connectionState() != TRG_STATE_CONNECTED && !startsWith(command, '@')) {
            flags |= kCmdResend | kCmdContinueAtPrompt;
            break;
        }
        if (!fitsCommand(command)) {
            // Cut to fit, it would still go with its terminator and the
            // exchange would run what is left of it. The client may correct
            // it (resume 0), skip it (1) or end.
            lastError = kErrBadCommand;
            const std::string reason = "Command longer than " + std::to_string(kMaxCommandLength)
                + " characters with its tabs expanded in line " + std::to_string(transmission->commandLine);
            pauseTransmission(reason.c_str());
            break;
        }
        if (current_[kSetEcho])
            flags |= kCmdEchoArmed;
        if (current_[kSetAutoRelease])
            flags |= kCmdReleaseArmed;
        notifySource(MMLEV_SENDING, command.c_str());
        if (!transmission || closed)
            break;
        sendStep(command);
        // Marks that the next step runs when the exchange sends its next prompt.
        flags |= kCmdContinueAtPrompt;
        break;
    }
    flags &= ~kCmdStepRunning;
}

// Only a file source is dropped with the transmission; a client source stays.
void Channel::endTransmission()
{
    if (!transmission)
        return;
    notifySource(MMLEV_ELEMENT_ENDED, "reason");
    transmission.reset();
    if (source && source->file)
        source.reset();
}

// Pauses on text with no ';' unless its first non-blank characters are "!@".
void Channel::semicolonCheck(const std::string& text)
{
    if (!transmission || !current_[kSetSemicolonCheck] || !(assembler.flags & kCmdTransmission)
        || text.find(';') != std::string::npos)
        return;
    const std::size_t first = text.find_first_not_of(" \t");
    if (first != std::string::npos && text.compare(first, 2, "!@") == 0)
        return;
    pauseTransmission("Missing semicolon");
}

// State 1 is paused. Queued commands can still go while the exchange is connected and its prompt
// is complete.
void Channel::pauseTransmission(const char* reason)
{
    if (!transmission)
        return;
    transmission->state = 1;
    pauseReason = reason;
    notifySource(MMLEV_PAUSED, reason);
    assembler.flags |= kCmdPaused;
    if (connectionState() == TRG_STATE_CONNECTED && assembler.promptState() == kPromptComplete)
        sendQueued();
}

// A detected error pauses only when the pause-on-error setting is on. A paused transmission still
// lets queued commands go, and a running one steps on unless it is waiting.
void Channel::transmissionPrompt()
{
    if (!transmission) {
        sendQueued();
        return;
    }
    if (assembler.errorState() && current_[kSetPauseOnError]) {
        pauseTransmission("Paused (error detected)");
        return;
    }
    if (transmissionPaused())
        sendQueued();
    else if (!assembler.waitRequest)
        transmissionStep();
}

void Channel::busyLine()
{
    if (!transmissionActive())
        return;
    if (busyRetries < kMaxBusyRetries) {
        assembler.clearErrorState();
        assembler.flags |= kCmdBusyWait;
        assembler.waitRequest = true;
        busyRetries = busyRetries ? busyRetries * 2 : 1;
        return;
    }
    assembler.setErrorState();
    notifySource(MMLEV_ERROR_LINE, kBusyText);
}

// Mode 0 resends the held command, -1 ends the transmission, 1 goes on, and n above 1 sets
// skipCount to n, so the next n−1 lines are dropped. State 2 is resumed.
void Channel::resumeTransmission(int32_t mode)
{
    uint32_t& flags = assembler.flags;
    if (mode == 0)
        flags |= kCmdResend;
    transmission->state = 2;
    if (mode == -1) {
        // Ending must not send what was held back for the step.
        transmission->skipCount = -1;
        flags &= ~(kCmdHeldBack | kCmdResend);
    } else {
        if (mode > 1)
            transmission->skipCount = mode;
        notifySource(MMLEV_RESUMED, "Resumed");
    }
    flags &= ~kCmdPaused;
    // The held command goes to the client in the buffer, and whatever comes back replaces it.
    char buffer[MML_TEXT_SIZE] = {};
    std::strncpy(buffer, transmissionCommand.c_str(), MML_TEXT_SIZE - 1);
    notifySource(MMLEV_RESUMED_TEXT, buffer, buffer);
    if (!transmission || closed)
        return;
    // The client may have corrected the command it is about to repeat.
    transmissionCommand.assign(buffer, strnlen(buffer, MML_TEXT_SIZE - 1));
    // A resume ends any busy wait and restarts the retry doubling from 0.
    if ((flags & kCmdBusyWait) && assembler.waitRequest) {
        flags &= ~kCmdBusyWait;
        busyRetries = 0;
        assembler.waitRequest = false;
    }
    // If the transmission is held until connected and is waiting, resuming starts the connection.
    // Otherwise, when no prompt is awaited, a connected channel steps now and an unconnected one
    // waits for a prompt.
    if ((flags & kCmdHoldUntilConnect) && assembler.waitRequest) {
        connectWithSourceTexts(1);
        flags |= kCmdConnectForQueued;
    } else if (!(flags & kCmdContinueAtPrompt) && !assembler.waitRequest) {
        if (connectionState() == TRG_STATE_CONNECTED)
            transmissionStep();
        else
            flags |= kCmdContinueAtPrompt;
    }
}

// Clears every command flag and the busy state, and lets queued commands go at once if the
// exchange is ready.
void Channel::stopTransmission()
{
    lastError = kErrSuccess;
    notifySource(MMLEV_STOPPED);
    endTransmission();
    busyRetries = 0;
    assembler.waitRequest = false;
    assembler.flags = 0;
    if (connectionState() == TRG_STATE_CONNECTED && assembler.promptState() == kPromptComplete)
        sendQueued();
}

}  // namespace mirabo::mml
