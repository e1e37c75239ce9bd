/*
 * Parses mml-transmit's arguments into an Options value and holds the usage text that main prints
 * after a usage error or for --help. parseOptions walks the arguments once, takes the next
 * argument as the value of --channel, --from and --busy-retry, and checks numbers through number.
 * It stops at the first argument it cannot place and leaves the reason in the caller's error
 * string. A --help returns at once and skips the final check for a channel and a command file,
 * though arguments before it are still checked.
 */
#include "tools/mml-transmit/options.h"

#include <cstdlib>

namespace mirabo::mmltransmit {

// The "8 retries" named here match kBusyRetries in main.cpp, and the exit statuses are the ones
// main returns.
const char* const kUsage = R"(Usage: mml-transmit --channel FILE.chn [--from LINE] [--single-step]
                    [--on-error=ask|stop|continue] [--busy-retry MS] COMMANDFILE

Sends the commands of COMMANDFILE (code page 850) on the MML channel, one per
prompt. A line ending in "," continues the command; "!" lines are comments.
On a terminal it shows a progress bar with the current command; otherwise it
prints one line per command sent. It pauses when an answer holds an error
line or a command lacks its ";", and asks whether to repeat it (r), continue
(c), skip the next N lines (s N) or end (e). A busy answer is repeated after
--busy-retry milliseconds (default 1000); after 8 retries the command counts
as an error, FUNCTION BUSY (8 retries), and --on-error applies.

Options:
  --channel FILE     the channel file
  --from LINE        start at this line of the file (default 1)
  --single-step      ask before each command, the last one too, naming it
                     (answers from standard input, a terminal or a pipe)
  --on-error=MODE    ask (default on a terminal), stop (default otherwise) or
                     continue without asking
  --help             this text

Exit status: 0 when every answer came without an error, 1 when some had one
(or the run was stopped at one), 2 for wrong usage or a command file that
is missing or cannot be sent whole (its last command unfinished, --from past
its end; nothing is sent), 3 when the channel could not be opened or the connection
failed.
)";

namespace {

// Accepts only a whole base-10 number in [low, high]; for example "12x" leaves end on 'x' and
// fails, and "0" fails for --from because its low is 1.
std::optional<long> number(const std::string& text, long low, long high)
{
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // The empty check is needed because strtol of "" gives 0 with *end already '\0', which would
    // pass when low is 0, as it is for --busy-retry.
    if (text.empty() || *end || value < low || value > high)
        return std::nullopt;
    return value;
}

}  // namespace

// A repeated --channel, --from, --busy-retry or --on-error overwrites the earlier value, while a
// second bare argument is rejected, because only the first one becomes the command file.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error)
{
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // When an option that needs a value is the last argument, hasValue is false, so it falls
        // to "unexpected argument" instead of reading past the end.
        const bool hasValue = i + 1 < args.size();
        if (arg == "--help") {
            options.help = true;
            return options;
        } else if (arg == "--channel" && hasValue) {
            options.channelFile = args[++i];
        } else if (arg == "--from" && hasValue) {
            // The upper bound keeps the value within int for the cast below.
            const auto line = number(args[++i], 1, 100000000);
            if (!line) {
                error = "--from needs a line number";
                return std::nullopt;
            }
            options.fromLine = int(*line);
        } else if (arg == "--busy-retry" && hasValue) {
            // Zero is allowed here; main turns a 0 into a 1 ms timer.
            const auto ms = number(args[++i], 0, 3600000);
            if (!ms) {
                error = "--busy-retry needs milliseconds";
                return std::nullopt;
            }
            options.busyRetryMs = *ms;
        } else if (arg == "--single-step") {
            options.singleStep = true;
        } else if (arg.rfind("--on-error=", 0) == 0) {
            // 11 is the length of "--on-error=", so a bare "--on-error=" gives an empty mode and
            // the error below.
            const std::string mode = arg.substr(11);
            if (mode == "ask")
                options.onError = OnError::Ask;
            else if (mode == "stop")
                options.onError = OnError::Stop;
            else if (mode == "continue")
                options.onError = OnError::Continue;
            else {
                error = "--on-error takes ask, stop or continue";
                return std::nullopt;
            }
        } else if (!arg.empty() && arg[0] != '-' && options.commandFile.empty()) {
            // An empty argument or a name starting with '-' never becomes the command file; it
            // ends up as an unexpected argument.
            options.commandFile = arg;
        } else {
            error = "unexpected argument " + arg;
            return std::nullopt;
        }
    }
    // This check runs only after all arguments are read, so their order does not matter.
    if (options.channelFile.empty() || options.commandFile.empty()) {
        error = "--channel and a command file are needed";
        return std::nullopt;
    }
    return options;
}

}  // namespace mirabo::mmltransmit
