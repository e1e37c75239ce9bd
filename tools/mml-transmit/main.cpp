// mml-transmit: sends a command file on an MML channel with the module's
// transmission, pausing and asking as told (options.cpp has the usage).

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "mml.h"
#include "mml/command_lines.h"
#include "norvel.h"
#include "platform/msgwnd.h"
#include "tools/mml-transmit/options.h"

using mirabo::mmltransmit::OnError;
using mirabo::mmltransmit::Options;

namespace {

constexpr uintptr_t kBusyTimer = 1;
constexpr int kBarWidth = 30;
// Busy answers to one command before it counts as an error: as many as the
// module's retry counter takes to double from 1 to 128, where it would give
// up if every retry did not start it again.
constexpr int kBusyRetries = 8;
const char* const kBusyReason = "FUNCTION BUSY";

struct Run {
    NCCHANNEL channel = 0;
    MsgWnd* window = nullptr;
    std::unique_ptr<mirabo::mml::FileSource> file;
    bool terminal = false;
    int total = 0;
    int sent = 0;
    int skipped = 0;
    int errors = 0;
    int busy = 0;
    std::string current;
    std::string next;  // the command read last, which a single step holds back
    bool singleStep = false;
    std::optional<std::string> pause;  // a pause reason not yet answered
    bool ended = false;
    bool broken = false;
    bool busyHold = false;
    bool busyTimer = false;
    int busyInARow = 0;      // busy answers to the current command
    bool repeating = false;  // the next command sent is the current one again
    bool stoppedAtError = false;
};

Run run;

struct FileCommands {
    int count = 0;         // from the start line on, as the transmission counts them
    int lines = 0;         // of the whole file
    int unfinishedAt = 0;  // the line where a command starts that the file never ends
};

FileCommands readCommands(const std::string& path, int fromLine)
{
    mirabo::mml::FileSource source(path, 1);
    FileCommands found;
    std::string line;
    std::string command;
    int startsAt = 0;
    while (source.readLine(line)) {
        if (++found.lines < fromLine)
            continue;
        if (command.empty())
            startsAt = found.lines;
        command += line;
        if (mirabo::mml::continuesCommand(line))
            continue;
        if (!mirabo::mml::skippedLine(command, false))
            ++found.count;
        command.clear();
    }
    if (!command.empty())
        found.unfinishedAt = startsAt;
    return found;
}

// Why the file cannot be sent as it is, or nothing: the transmission would
// drop an unfinished last command, and a start line past the end sends
// nothing, each without a word.
std::optional<std::string> fileProblem(const Options& options, const FileCommands& commands)
{
    if (commands.lines < options.fromLine)
        return options.commandFile + ": --from " + std::to_string(options.fromLine)
            + " is past its last line (" + std::to_string(commands.lines) + ")";
    if (commands.unfinishedAt)
        return options.commandFile + ":" + std::to_string(commands.unfinishedAt)
            + ": the command starting here is not finished: the file ends on a line that continues it";
    return std::nullopt;
}

void showProgress()
{
    if (run.terminal) {
        const int filled = run.total ? run.sent * kBarWidth / run.total : kBarWidth;
        std::printf("\r\033[K[%s%s] %d/%d %.40s", std::string(std::size_t(filled), '#').c_str(),
            std::string(std::size_t(kBarWidth - filled), ' ').c_str(), run.sent, run.total,
            run.current.c_str());
    } else {
        std::printf("%d/%d %s\n", run.sent, run.total, run.current.c_str());
    }
    std::fflush(stdout);
}

void note(const std::string& text)
{
    if (run.terminal)
        std::printf("\r\033[K");
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

intptr_t windowProc(MsgWnd*, uint32_t msg, uintptr_t wParam, intptr_t, void*)
{
    if (msg == MSGWND_TIMER && wParam == kBusyTimer) {
        msgwnd_kill_timer(run.window, kBusyTimer);
        run.busyHold = false;
        run.busyTimer = false;
        run.repeating = true;
        MML_ISource_Resume(run.channel, 0);
    }
    return 0;
}

int32_t sourceProc(uint32_t event, MMLMSG* msg)
{
    switch (event) {
    case MMLEV_NEXT_LINE: {
        std::string line;
        if (!run.file->readLine(line))
            return 0;
        std::snprintf(msg->buffer, msg->bufferSize, "%s", line.c_str());
        return 1;
    }
    case MMLEV_AT_END:
        // Only single step asks, and it must hold back the last command too.
        return run.singleStep ? 0 : run.file->atEnd();
    case MMLEV_TAKEN:
        run.next = msg->text ? msg->text : "";
        break;
    case MMLEV_SENDING:
        if (!run.repeating) {
            ++run.sent;
            run.busyInARow = 0;
        }
        run.repeating = false;
        run.current = msg->text;
        showProgress();
        break;
    case MMLEV_PAUSED:
        run.pause = msg->text ? msg->text : "";
        break;
    case MMLEV_ERROR_LINE:
        // Busy answers count only once they give up; plain errors are
        // counted by their printouts.
        if (msg->text && std::string(msg->text) == "FUNCTION BUSY")
            ++run.errors;
        break;
    case MMLEV_ELEMENT_ENDED:
        run.ended = true;
        break;
    case MMLEV_CLOSED:
    case MMLEV_FAR_END_CLOSED:
    case MMLEV_REOPEN:
        run.broken = true;
        break;
    default:
        break;
    }
    return 0;
}

int32_t sinkProc(uint32_t event, MMLSINKMSG* msg)
{
    if (event == MMLEV_MAY_RECEIVE)
        return 1;
    if (event != MMLEV_PRINTOUT || !msg)
        return 0;
    if ((msg->flags & MMLPF_ERROR) && !(msg->flags & MMLPF_BUSY)) {
        ++run.errors;
        const char* line = msg->buffer;
        for (uint32_t i = 0; line && i < msg->lineCount; ++i, line = MML_ISink_GetNextLine(line))
            note("  " + std::string(line));
    }
    if (msg->flags & MMLPF_BUSY) {
        ++run.busy;
        if (++run.busyInARow > kBusyRetries) {
            // Given up on: an error answer like any other, for --on-error.
            ++run.errors;
            run.busyInARow = 0;
            run.pause = std::string(kBusyReason) + " (" + std::to_string(kBusyRetries) + " retries)";
        } else {
            run.busyHold = true;
        }
    } else {
        run.busyInARow = 0;
    }
    return 1;
}

std::string lastError()
{
    char text[256] = {};
    MML_IMaster_FormatError(MML_IMaster_GetLastError(run.channel), text, sizeof text, 0);
    return text;
}

// Asks what to do at a pause about `command`; the resume mode.
int32_t ask(const std::string& reason, bool singleStep, const std::string& command)
{
    for (;;) {
        note(reason + ": " + command);
        std::printf("%s\n",
            singleStep ? "send it? [Enter=yes, s N=skip N lines, e=end]"
                       : "[r=repeat, c=continue, s N=skip N lines, e=end]");
        std::fflush(stdout);
        std::string answer;
        if (!std::getline(std::cin, answer))
            return -1;
        std::istringstream words(answer);
        std::string word;
        words >> word;
        if (word.empty() && singleStep)
            return 1;
        if (word == "r" && !singleStep)
            return 0;
        if (word == "c")
            return 1;
        if (word == "e")
            return -1;
        int count = 0;
        if (word == "s" && (words >> count) && count > 0)
            return count + 1;
    }
}

void answerPause(const Options& options)
{
    const std::string reason = *run.pause;
    run.pause.reset();
    const bool singleStep = reason == "Paused (single step)";
    const OnError onError
        = options.onError.value_or(run.terminal && isatty(STDIN_FILENO) ? OnError::Ask : OnError::Stop);
    int32_t mode = 1;
    // Single step asks before every command, whoever answers: the command
    // it names is the one about to be sent.
    if (singleStep)
        mode = ask(reason, true, run.next);
    else if (onError == OnError::Ask)
        mode = ask(reason, false, run.current);
    else {
        note(reason + ": " + run.current);
        if (onError == OnError::Stop) {
            run.stoppedAtError = true;
            mode = -1;
        }
    }
    if (mode > 1)
        run.skipped += mode - 1;
    run.repeating = mode == 0;
    if (mode == -1) {
        MML_ISource_Stop(run.channel);
        run.ended = true;
        return;
    }
    MML_ISource_Resume(run.channel, mode);
}

int transmit(const Options& options)
{
    MMLSOURCE source{sizeof(MMLSOURCE), "mml-transmit", 0, nullptr, 0, sourceProc, nullptr, nullptr};
    MMLSINK sink{sizeof(MMLSINK), nullptr, 0, nullptr, 0, sinkProc, nullptr, nullptr};
    MMLSINKHANDLE sinkHandle = 0;
    if (!MML_ISource_Init(run.channel, &source) || !(sinkHandle = MML_ISink_Init(run.channel, &sink))) {
        std::fprintf(stderr, "mml-transmit: %s\n", lastError().c_str());
        return 3;
    }
    MMLTRAFFIC traffic{sizeof(MMLTRAFFIC), {}};
    MML_ISource_GetTrafficSettings(run.channel, &traffic);
    // One session for the whole file: each answer ends at its own prompt.
    traffic.settings[MMLTS_AUTO_RELEASE] = 0;
    traffic.settings[MMLTS_SINGLE_STEP] = options.singleStep;
    traffic.settings[MMLTS_PAUSE_ON_ERROR] = 1;
    traffic.settings[MMLTS_SEMICOLON_CHECK] = 1;
    MML_ISource_SetTrafficSettings(run.channel, &traffic);

    const auto started = std::chrono::steady_clock::now();
    if (!MML_ISource_Start(run.channel)) {
        std::fprintf(stderr, "mml-transmit: %s\n", lastError().c_str());
        return 3;
    }
    while (!run.ended && !run.broken) {
        if (run.pause) {
            answerPause(options);
            continue;
        }
        uint32_t status = 0;
        MML_ISource_Status(run.channel, &status);
        // A busy answer holds the transmission until it is resumed.
        if (run.busyHold && !run.busyTimer && (status & MMLSTATUS_TRANSMITTING)
            && !(status & MMLSTATUS_PAUSED)) {
            run.busyTimer = true;
            msgwnd_set_timer_once(
                run.window, kBusyTimer, uint32_t(options.busyRetryMs ? options.busyRetryMs : 1));
        }
        msgwnd_process_pending();
        usleep(1000);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    note("");
    std::printf("sent %d of %d commands, skipped %d lines, %d errors, %d busy answers, %.1f s%s\n", run.sent,
        run.total, run.skipped, run.errors, run.busy, seconds,
        run.broken               ? " (the connection ended)"
            : run.stoppedAtError ? " (stopped at an error)"
                                 : "");
    MML_ISink_Done(run.channel, sinkHandle);
    MML_ISource_Done(run.channel);
    if (run.broken)
        return 3;
    return run.errors || run.stoppedAtError ? 1 : 0;
}

int start(const Options& options)
{
    run.window = msgwnd_create(windowProc, nullptr);
    if (!MML_IMaster_OpenChannel(run.channel, 0, run.window)) {
        std::fprintf(stderr, "mml-transmit: cannot open the channel: %s\n", lastError().c_str());
        return 3;
    }
    int status = 3;
    if (!MML_IMaster_VerifyConnection(run.channel, nullptr, nullptr, 30000))
        std::fprintf(stderr, "mml-transmit: no connection: %s\n", lastError().c_str());
    else
        status = transmit(options);
    MML_IMaster_CloseChannel(run.channel);
    msgwnd_destroy(run.window);
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string usageError;
    const std::optional<Options> options
        = mirabo::mmltransmit::parseOptions(std::vector<std::string>(argv + 1, argv + argc), usageError);
    if (!options) {
        std::fprintf(stderr, "mml-transmit: %s\n%s", usageError.c_str(), mirabo::mmltransmit::kUsage);
        return 2;
    }
    if (options->help) {
        std::fputs(mirabo::mmltransmit::kUsage, stdout);
        return 0;
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(options->commandFile, error)) {
        // A wrong file name is the caller's mistake, not the channel's (3).
        std::fprintf(stderr, "mml-transmit: %s: no such command file\n", options->commandFile.c_str());
        return 2;
    }
    const FileCommands commands = readCommands(options->commandFile, options->fromLine);
    if (const std::optional<std::string> problem = fileProblem(*options, commands)) {
        std::fprintf(stderr, "mml-transmit: %s\n", problem->c_str());
        return 2;
    }
    if (!NCStartup(NC_API_VERSION, nullptr)) {
        std::fprintf(stderr, "mml-transmit: the channel module did not start\n");
        return 3;
    }
    run.terminal = isatty(STDOUT_FILENO);
    run.singleStep = options->singleStep;
    run.total = commands.count;
    run.file = std::make_unique<mirabo::mml::FileSource>(options->commandFile, options->fromLine);
    run.channel = NCSelectChannelDirectly(options->channelFile.c_str(), 0);
    int status = 3;
    if (!run.channel)
        std::fprintf(stderr, "mml-transmit: cannot open the channel %s\n", options->channelFile.c_str());
    else {
        status = start(*options);
        NCDeselectChannel(run.channel);
    }
    NCShutDown();
    return status;
}
