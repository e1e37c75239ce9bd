/*
 * Holds mml-send's usage text and turns its argument list into Options. parseOptions walks the
 * arguments once and takes the value of --channel, --timeout and --linger from the argument after
 * each. It keeps every other argument not starting with "--" as a command, in order. Times are
 * given in seconds and stored as milliseconds by parseSeconds, and --channel is the one option
 * required.
 */
#include "tools/mml-send/options.h"

#include <cmath>
#include <cstdlib>

namespace mirabo::mmlsend {

const char* const kUsage = R"(Usage: mml-send --channel FILE.chn [--timeout S] [--linger S] [COMMAND...]

Opens the MML channel of the channel file, waits for the exchange's prompt,
sends each COMMAND (or, without any, each non-empty line of standard input)
and prints every printout the exchange answers with. The session stays up
between commands (the channel's automatic release after an end line is
turned off), so each answer ends at the exchange's next prompt.

  >>> COMMAND
  ...the printout's lines...
  <<< N lines; flags 0xHEX (names); fault code C

Options:
  --channel FILE   the channel file (protocol and target driver chosen)
  --timeout S      seconds to wait for the prompt after connecting and after
                   each command (default 30; fractions allowed)
  --linger S       after the last command, go on printing printouts the
                   exchange sends unasked for S seconds (default 0)
  --help           this text

Exit status: 0 when every printout came without an error line, 1 when a
printout carried an error line, 2 for wrong usage, 3 when the channel could
not be opened, the connection broke or an answer did not come in time, 4 when
a printout was cut (libmml keeps at most 1 MB of one printout).
)";

namespace {

// Takes seconds, whole or fractional, and gives milliseconds rounded to nearest: "1.5" gives 1500
// and "0.0004" gives 0. Empty text, trailing characters such as "2s", infinities, NaN, negatives
// and more than 86400 seconds all give nullopt.
std::optional<long> parseSeconds(const std::string& text)
{
    char* end = nullptr;
    double seconds = std::strtod(text.c_str(), &end);
    if (text.empty() || *end || !std::isfinite(seconds) || seconds < 0 || seconds > 86400)
        return std::nullopt;
    return std::lround(seconds * 1000);
}

}  // namespace

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error)
{
    Options options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A value option that is the last argument fails hasValue and falls through to the
        // unknown-option branch, whose message also covers a missing value.
        bool hasValue = i + 1 < args.size();
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            // Returning at once means arguments after --help go unchecked and --channel is not
            // required.
            return options;
        } else if (arg == "--channel" && hasValue) {
            options.channelFile = args[++i];
        } else if ((arg == "--timeout" || arg == "--linger") && hasValue) {
            std::optional<long> ms = parseSeconds(args[++i]);
            if (!ms) {
                error = arg + " needs a number of seconds";
                return std::nullopt;
            }
            (arg == "--timeout" ? options.timeoutMs : options.lingerMs) = *ms;
        } else if (arg == "--") {
            // Everything after "--" is a command, even text that starts with "--".
            options.commands.insert(options.commands.end(), args.begin() + i + 1, args.end());
            break;
        } else if (arg.starts_with("--")) {
            error = "unknown option " + arg + " (or its value is missing)";
            return std::nullopt;
        } else {
            options.commands.push_back(arg);
        }
    }
    if (options.channelFile.empty()) {
        error = "--channel FILE is required";
        return std::nullopt;
    }
    return options;
}

}  // namespace mirabo::mmlsend
