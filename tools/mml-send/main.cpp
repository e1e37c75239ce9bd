// mml-send: sends MML commands on a channel and prints the printouts that
// answer them (options.cpp has the usage text).

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "mml.h"
#include "norvel.h"
#include "platform/msgwnd.h"
#include "tools/mml-send/options.h"
#include "tools/mml-send/report.h"
#include "trelan_login.h"

namespace {

constexpr uintptr_t kTimeoutTimer = 1;
// A prompt the exchange shows by itself on connecting usually comes at once;
// after this long mml-send asks for one.
constexpr uint32_t kAskForPromptMs = 300;

struct Session {
    NCCHANNEL channel = 0;
    MsgWnd* window = nullptr;
    volatile int waiting = 0;
    bool prompted = false;  // a prompt completed since the last reset
    bool broken = false;    // the connection ended
    bool timedOut = false;
    bool errorLine = false;
    bool cut = false;                // a printout lost lines (too big, or no memory)
    bool released = false;           // the exchange released the session during an answer
    bool quiet = false;              // the printout a reconnect completes was printed already
    std::vector<std::string> lines;  // the lines received since the last command
};

Session session;

void stopWaiting()
{
    session.waiting = 0;
}

intptr_t windowProc(MsgWnd*, uint32_t msg, uintptr_t wParam, intptr_t, void*)
{
    if (msg == MSGWND_TIMER && wParam == kTimeoutTimer) {
        session.timedOut = true;
        stopWaiting();
    }
    return 0;
}

void connectionEnded()
{
    session.broken = true;
    stopWaiting();
}

int32_t sourceProc(uint32_t event, MMLMSG*)
{
    switch (event) {
    case MMLEV_PROMPT:
        session.prompted = true;
        stopWaiting();
        break;
    case MMLEV_RELEASE_SEEN:
        // The exchange ended the session: nothing more answers the command,
        // and no prompt follows until a new connect.
        session.released = true;
        stopWaiting();
        break;
    case MMLEV_CLOSED:
    case MMLEV_FAR_END_CLOSED:
    case MMLEV_REOPEN:
        connectionEnded();
        break;
    default:
        break;
    }
    return 0;
}

std::string errorText(uint32_t code)
{
    char text[256] = {};
    MML_IMaster_FormatError(code, text, sizeof text, 0);
    return text;
}

void printPrintout(const MMLSINKMSG& msg)
{
    if (session.quiet)
        return;
    // While the notice runs, the channel's last error is the printout's own.
    const uint32_t error = MML_IMaster_GetLastError(msg.channel);
    const char* line = msg.buffer;
    for (uint32_t i = 0; line && i < msg.lineCount; ++i, line = MML_ISink_GetNextLine(line))
        std::fprintf(stdout, "%s\n", line);
    std::string summary = mirabo::mmlsend::summary(msg.lineCount, msg.flags, msg.faultCode);
    if (error != 0)
        summary += "; cut: " + errorText(error) + " (error " + std::to_string(error) + ")";
    std::fprintf(stdout, "<<< %s\n", summary.c_str());
    std::fflush(stdout);
    if (msg.flags & MMLPF_ERROR)
        session.errorLine = true;
    if (error != 0) {
        session.cut = true;
        std::fprintf(stderr, "mml-send: the printout was cut after %u lines: %s (error %u)\n", msg.lineCount,
            errorText(error).c_str(), error);
    }
}

int32_t sinkProc(uint32_t event, MMLSINKMSG* msg)
{
    switch (event) {
    case MMLEV_MAY_RECEIVE:
        return 1;
    case MMLEV_LINE:
        if (msg && msg->line)
            session.lines.emplace_back(msg->line);
        break;
    case MMLEV_PRINTOUT:
        if (msg)
            printPrintout(*msg);
        break;
    case MMLEV_FAR_END_CLOSED:
    case MMLEV_REOPEN:
        connectionEnded();
        break;
    default:
        break;
    }
    return 0;
}

std::string lastError(NCCHANNEL channel)
{
    return errorText(MML_IMaster_GetLastError(channel));
}

// Dispatches messages until a prompt completes, the connection ends or the
// time is up; true for the prompt.
bool waitForPrompt(uint32_t ms)
{
    if (session.prompted)
        return true;
    session.timedOut = false;
    session.waiting = 1;
    msgwnd_set_timer_once(session.window, kTimeoutTimer, ms ? ms : 1);
    msgwnd_wait_while(&session.waiting);
    msgwnd_kill_timer(session.window, kTimeoutTimer);
    return session.prompted;
}

bool connected()
{
    uint32_t status = 0;
    return MML_ISource_Status(session.channel, &status) && (status & MMLSTATUS_CONNECTED);
}

// The session is up once the exchange showed its prompt; ask for one when it
// shows none by itself.
bool connect(long timeoutMs)
{
    if (connected())
        return true;
    uint32_t first = static_cast<uint32_t>(std::min<long>(timeoutMs, kAskForPromptMs));
    if (waitForPrompt(first) || session.broken)
        return session.prompted;
    if (!MML_ISource_Connect(session.channel, 1)) {
        std::fprintf(stderr, "mml-send: cannot connect: %s\n", lastError(session.channel).c_str());
        return false;
    }
    return waitForPrompt(static_cast<uint32_t>(timeoutMs - first)) || connected();
}

// An answer the exchange ended with a release is complete: the lines that
// came since the command (its echo left out) are its printout.
void printReleasedAnswer(const std::string& command)
{
    std::vector<std::string>& lines = session.lines;
    if (!lines.empty() && lines.front().ends_with(command))
        lines.erase(lines.begin());
    for (const std::string& line : lines)
        std::fprintf(stdout, "%s\n", line.c_str());
    std::fprintf(
        stdout, "<<< %zu line%s; released by the exchange\n", lines.size(), lines.size() == 1 ? "" : "s");
    std::fflush(stdout);
}

bool connectOrSay(long timeoutMs)
{
    if (connect(timeoutMs))
        return true;
    std::string reason = session.broken ? "the connection ended" : "the exchange showed no prompt in time";
    // A log-on that cannot succeed leaves the exchange waiting at its question.
    char logon[512] = {};
    if (NCGetProp(session.channel, &LOGINPROP_ERROR, 0, logon, sizeof logon - 1) && logon[0])
        reason += std::string("; ") + logon;
    std::fprintf(stderr, "mml-send: %s\n", reason.c_str());
    return false;
}

// 0 when every command got its prompt back, else 3.
int sendAll(const mirabo::mmlsend::Options& options, std::istream* input)
{
    if (!connectOrSay(options.timeoutMs))
        return 3;
    bool sessionEnded = false;
    size_t next = 0;
    std::string command;
    for (;;) {
        if (input) {
            if (!std::getline(*input, command))
                break;
            if (!command.empty() && command.back() == '\r')
                command.pop_back();
            if (command.find_first_not_of(" \t") == std::string::npos)
                continue;
        } else if (next < options.commands.size()) {
            command = options.commands[next++];
        } else {
            break;
        }
        if (sessionEnded) {
            // A new session for the next command; the printout its prompt
            // completes holds the release's last lines, printed already.
            session.quiet = true;
            const bool up = connectOrSay(options.timeoutMs);
            session.quiet = false;
            if (!up)
                return 3;
            sessionEnded = false;
        }
        std::fprintf(stdout, ">>> %s\n", command.c_str());
        std::fflush(stdout);
        session.prompted = false;
        session.lines.clear();
        if (!MML_ISource_SendCommand(session.channel, command.c_str(), nullptr, nullptr)) {
            std::fprintf(stderr, "mml-send: cannot send %s: %s\n", command.c_str(),
                lastError(session.channel).c_str());
            return 3;
        }
        const bool prompted = waitForPrompt(static_cast<uint32_t>(options.timeoutMs));
        if (session.released && !session.broken) {
            session.released = false;
            sessionEnded = true;
            printReleasedAnswer(command);
            continue;
        }
        if (!prompted) {
            std::fprintf(stderr, "mml-send: %s: %s\n", command.c_str(),
                session.broken ? "the connection ended" : "no prompt in time");
            return 3;
        }
    }
    if (options.lingerMs > 0 && !session.broken && !sessionEnded) {
        session.prompted = false;
        session.timedOut = false;
        session.waiting = 1;
        msgwnd_set_timer_once(session.window, kTimeoutTimer, static_cast<uint32_t>(options.lingerMs));
        // Printouts sent unasked end with prompts of their own: keep going
        // until the time is up.
        while (!session.timedOut && !session.broken) {
            session.waiting = 1;
            msgwnd_wait_while(&session.waiting);
        }
    }
    return 0;
}

int run(const mirabo::mmlsend::Options& options)
{
    session.window = msgwnd_create(windowProc, nullptr);
    if (!MML_IMaster_OpenChannel(session.channel, 0, session.window)) {
        // libmml leaves a channel without a target driver unexplained.
        const uint32_t code = MML_IMaster_GetLastError(session.channel);
        NCDRIVER target{};
        const bool noTarget = (code == 0 || code == 1)
            && !NCGetProp(session.channel, &NCPROP_TARGET, 0, &target, sizeof target);
        std::fprintf(stderr, "mml-send: cannot open the channel: %s\n",
            noTarget ? "the channel names no target driver" : lastError(session.channel).c_str());
        return 3;
    }
    MMLSOURCE source{};
    source.size = sizeof source;
    source.name = "mml-send";
    source.proc = sourceProc;
    MMLSINK sink{};
    sink.size = sizeof sink;
    sink.proc = sinkProc;
    int status = 3;
    MMLSINKHANDLE sinkHandle = 0;
    if (!MML_ISource_Init(session.channel, &source)) {
        std::fprintf(stderr, "mml-send: %s\n", lastError(session.channel).c_str());
    } else if (!(sinkHandle = MML_ISink_Init(session.channel, &sink))) {
        std::fprintf(stderr, "mml-send: %s\n", lastError(session.channel).c_str());
    } else {
        // One session for all commands: without the automatic release after
        // an end line, each answer ends at its own prompt.
        MMLTRAFFIC traffic{};
        traffic.size = sizeof traffic;
        MML_ISource_GetTrafficSettings(session.channel, &traffic);
        traffic.settings[MMLTS_AUTO_RELEASE] = 0;
        MML_ISource_SetTrafficSettings(session.channel, &traffic);
        status = sendAll(options, options.commands.empty() ? &std::cin : nullptr);
        if (status == 0 && session.cut)
            status = 4;
        else if (status == 0 && session.errorLine)
            status = 1;
    }
    if (sinkHandle)
        MML_ISink_Done(session.channel, sinkHandle);
    MML_ISource_Done(session.channel);
    MML_IMaster_CloseChannel(session.channel);
    msgwnd_destroy(session.window);
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string usageError;
    std::optional<mirabo::mmlsend::Options> options
        = mirabo::mmlsend::parseOptions(std::vector<std::string>(argv + 1, argv + argc), usageError);
    if (!options) {
        std::fprintf(stderr, "mml-send: %s\n%s", usageError.c_str(), mirabo::mmlsend::kUsage);
        return 2;
    }
    if (options->help) {
        std::fputs(mirabo::mmlsend::kUsage, stdout);
        return 0;
    }
    if (!NCStartup(NC_API_VERSION, nullptr)) {
        std::fprintf(stderr, "mml-send: the channel module did not start\n");
        return 3;
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(options->channelFile, error)) {
        std::fprintf(stderr, "mml-send: %s: no such channel file\n", options->channelFile.c_str());
        NCShutDown();
        return 3;
    }
    session.channel = NCSelectChannelDirectly(options->channelFile.c_str(), 0);
    if (!session.channel) {
        // norvel says nothing of a file it cannot read as a channel file.
        std::string reason = "it cannot be read as a channel file";
        if (const uint32_t code = NCGetLastError(0)) {
            char text[256] = {};
            NCFormatError(code, text, sizeof text, nullptr);
            reason = text;
            if (code == NCERR_INVALID_IDSTRING)
                reason += ": another program holds the channel";
        }
        std::fprintf(stderr, "mml-send: cannot open the channel %s: %s\n", options->channelFile.c_str(),
            reason.c_str());
        NCShutDown();
        return 3;
    }
    int status = run(*options);
    NCDeselectChannel(session.channel);
    NCShutDown();
    return status;
}
