// mirabo-comm: a raw check of a channel's port. Opens the port through the
// channel's protocol driver and copies standard input to the port and the
// port to standard output.

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <string>
#include <unistd.h>

#include "norvel.h"
#include "platform/msgwnd.h"
#include "trelan.h"
#include "trelan_login.h"

namespace {

const char usage[] = R"(Usage: mirabo-comm --channel FILE.chn [options]

Opens the channel's port through its protocol driver (with the automated
log-on when the channel has it switched on), then copies standard input to
the port and the port to standard output, byte for byte.

Options:
  --channel FILE   the channel file
  --crlf           send a line end typed as LF as CR LF
  --linger MS      after the end of standard input, go on showing what the
                   port sends until it has been quiet for MS milliseconds
                   (default 1000), then close
  --help           this text

Exit status: 0 when the input ended or the far end closed the connection,
1 when the channel or its port could not be opened, 2 for wrong usage.
)";

using Clock = std::chrono::steady_clock;

// Set by the notification callback and read on each pass of the copy loop in run; volatile so
// every pass reads it again.
volatile int farEndClosed = 0;

// Handed to msgwnd_create in run; only the protocol's closed event changes anything, and every
// message is answered with 0.
intptr_t notification(MsgWnd*, uint32_t msg, uintptr_t wParam, intptr_t, void*)
{
    if (msg == PROTOCOL_EVENT_MESSAGE && wParam == PROTOCOL_EVENT_CLOSED)
        farEndClosed = 1;
    return 0;
}

// The category is fetched but dropped; the zeroed buffer gives an empty text when nothing is
// written into it.
std::string commError(NCCHANNEL channel)
{
    char text[256] = {};
    uint32_t category = 0;
    COMMError(channel, &category, text, sizeof text);
    return text;
}

// Writes all count bytes, carrying on after a short write and retrying after EINTR; false when a
// write fails or writes nothing, which ends the copy loop in run.
bool writeOut(const char* bytes, std::size_t count)
{
    while (count) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        count -= std::size_t(n);
    }
    return true;
}

// lingerMs starts at the 1000 ms that --help names as the default; main rejects negative values.
struct Options {
    std::string channelFile;
    bool crlf = false;
    long lingerMs = 1000;
};

// Start-up, open and the copy loop run in that order, and the loop is followed by close, shutdown
// and finale. The result is 1 only when the port cannot be started or opened; once the loop runs,
// it returns 0 even if the loop ended on a read or write error.
int run(NCCHANNEL channel, const Options& options)
{
    MsgWnd* window = msgwnd_create(notification, nullptr);
    COMMInitialisation(nullptr, nullptr, 0);
    if (!COMMStartUp(channel, 0, window)) {
        std::fprintf(stderr, "mirabo-comm: cannot start the port: %s\n", commError(channel).c_str());
        // The library keeps the channel's record after a failed start-up until it is shut down.
        COMMShutdown(channel);
        msgwnd_destroy(window);
        return 1;
    }
    // A failed open also shuts the channel down before the window goes, as after a failed
    // start-up.
    if (!COMMOpen(channel, 0)) {
        std::fprintf(stderr, "mirabo-comm: cannot open the port: %s\n", commError(channel).c_str());
        COMMShutdown(channel);
        msgwnd_destroy(window);
        return 1;
    }
    char description[200] = {};
    if (COMMConfigInfo(channel, description, sizeof description))
        std::fprintf(stderr, "mirabo-comm: connected: %s\n", description);
    // The log-on engine started with the port; what it knows will fail
    // is said before the exchange's questions go unanswered.
    char logon[512] = {};
    // One byte less than the buffer is offered so the text stays NUL-terminated; an empty text
    // means there is nothing to say.
    if (NCGetProp(channel, &LOGINPROP_ERROR, 0, logon, sizeof logon - 1) && logon[0])
        std::fprintf(stderr, "mirabo-comm: log-on: %s\n", logon);

    bool inputOpen = true;
    // Reset when a chunk arrives from the port and when standard input ends, so the linger counts
    // from whichever came last.
    auto quietSince = Clock::now();
    char buffer[65536];
    std::string out;
    for (;;) {
        // The port is read before anything else on each pass, so pending port data is shown before
        // the close flag, the linger or standard input is looked at; 0 means nothing was waiting.
        const int32_t got = COMMRead(channel, buffer, sizeof buffer);
        if (got < 0) {
            std::fprintf(stderr, "mirabo-comm: %s\n", commError(channel).c_str());
            break;
        }
        if (got > 0) {
            if (!writeOut(buffer, std::size_t(got)))
                break;
            quietSince = Clock::now();
            // Loops straight back to read again without polling standard input, so a busy port is
            // emptied before more input is sent.
            continue;
        }
        if (farEndClosed) {
            std::fprintf(stderr, "mirabo-comm: the far end closed the connection\n");
            break;
        }
        // Only after standard input has ended: with --linger 1000 and the last port bytes at 3.2
        // s, the loop ends on the first quiet pass at or after 4.2 s.
        if (!inputOpen && Clock::now() - quietSince >= std::chrono::milliseconds(options.lingerMs))
            break;
        // Poll the port every 10 ms, as a channel's reader does.
        pollfd p{STDIN_FILENO, POLLIN, 0};
        // Once input has ended, poll is given no descriptors and only waits the 10 ms, which paces
        // the port reads.
        const int ready = ::poll(&p, inputOpen ? 1 : 0, 10);
        msgwnd_process_pending();
        // Pending window messages are processed on every pass before this check, so a closed event
        // is seen on the next pass even while input is idle.
        if (ready <= 0 || !inputOpen)
            continue;
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // End of file or a read error both close the input side and start the linger clock.
        if (n <= 0) {
            inputOpen = false;
            quietSince = Clock::now();
            continue;
        }
        out.clear();
        for (ssize_t i = 0; i < n; ++i) {
            // A CR is added only before an LF that has no CR before it in the same chunk, so
            // "a\nb\r\n" becomes "a\r\nb\r\n"; an LF that opens a chunk always gets one, because
            // the previous chunk is not looked at.
            if (options.crlf && buffer[i] == '\n' && (i == 0 || buffer[i - 1] != '\r'))
                out += '\r';
            out += buffer[i];
        }
        // At most 65536 bytes are read, so out holds at most 131072 bytes, which fits the uint32_t
        // count.
        if (!COMMWrite(channel, out.data(), uint32_t(out.size()))) {
            std::fprintf(stderr, "mirabo-comm: cannot write to the port: %s\n", commError(channel).c_str());
            break;
        }
    }
    // The port is closed before the channel is shut down and the library finalised, and the window
    // is destroyed only after them.
    COMMClose(channel, 1);
    COMMShutdown(channel);
    COMMFinale(0);
    msgwnd_destroy(window);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(usage, stdout);
            return 0;
        } else if (arg == "--channel" && i + 1 < argc) {
            options.channelFile = argv[++i];
        } else if (arg == "--crlf") {
            options.crlf = true;
        } else if (arg == "--linger" && i + 1 < argc) {
            char* end = nullptr;
            options.lingerMs = std::strtol(argv[++i], &end, 10);
            // strtol must consume the whole value, so "500ms" is refused; negative milliseconds
            // are refused too.
            if (*end || options.lingerMs < 0) {
                std::fprintf(stderr, "mirabo-comm: --linger needs milliseconds\n");
                return 2;
            }
        } else {
            std::fprintf(stderr, "mirabo-comm: unknown option %s (see --help)\n", arg.c_str());
            return 2;
        }
    }
    // Without a channel file, the full usage goes to standard error with status 2.
    if (options.channelFile.empty()) {
        std::fputs(usage, stderr);
        return 2;
    }
    if (!NCStartup(NC_API_VERSION, nullptr)) {
        std::fprintf(stderr, "mirabo-comm: the channel module did not start\n");
        return 1;
    }
    // The file is opened directly, without the selection dialog.
    const NCCHANNEL channel = NCSelectChannelDirectly(options.channelFile.c_str(), 0);
    if (!channel) {
        char text[256] = {};
        const uint32_t code = NCGetLastError(0);
        NCFormatError(code, text, sizeof text, nullptr);
        // With code 0 there is no colon or text; a nonzero code whose formatted text is empty
        // reads "unknown error".
        std::fprintf(stderr, "mirabo-comm: cannot open the channel %s%s%s\n", options.channelFile.c_str(),
            code ? ": " : "", text[0] ? text : (code ? "unknown error" : ""));
        NCShutDown();
        return 1;
    }
    const int status = run(channel, options);
    // The channel is deselected and the module shut down whatever run returned, and run's status
    // is passed on.
    NCDeselectChannel(channel);
    NCShutDown();
    return status;
}
