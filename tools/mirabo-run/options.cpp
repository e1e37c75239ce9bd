/*
 * Turns mirabo-run's command line into Options in one pass, then checks how the options combine.
 * parseOptions walks the arguments left to right. Each option with a value takes the next argument
 * through a shared lambda, and the text after --http goes through parseBinding. The checks on
 * combinations run only after the loop, so the order of options on the line does not matter. The
 * usage text that main prints with a parse error, and with --help, is kept here too.
 */
#include "tools/mirabo-run/options.h"

#include <QStringList>

namespace mirabo::run {

const char* const usage
    = "usage: mirabo-run --seqdir DIR (--channel FILE.chn | --terminal N) [--simulate] [--answers FILE]\n"
      "                  [--transcript FILE] [--http-response FILE] [--prompt-delay MS] SEQ.SEQ\n"
      "       mirabo-run --http [ADDR:]PORT --seqdir DIR (--channel FILE.chn | --terminal N)\n"
      "  --seqdir DIR      the sequence library: every *.SEQ file of DIR\n"
      "  --channel FILE    the channel file of the exchange\n"
      "  --terminal N      channel N (1-9) of the terminal program (org.mirabo.dde.CORVANE)\n"
      "  --simulate        run without sending commands (no channel needed)\n"
      "  --answers FILE    answers for the script input boxes, one a line\n"
      "  --transcript FILE write the dialogue with the exchange to FILE, in the\n"
      "                    format that mml-sim --replay answers from (with --channel\n"
      "                    only: the terminal holds its own dialogue)\n"
      "  --http-response FILE\n"
      "                    run as if started from the browser: scripts' messages\n"
      "                    become the page, written to FILE, that the browser gets\n"
      "  --http [ADDR:]PORT serve the remote control's pages on ADDR (default\n"
      "                    127.0.0.1) and PORT (0: any free one) until interrupted,\n"
      "                    running the sequences a browser asks for\n"
      "  --prompt-delay MS the pause after every printout, in milliseconds, for this\n"
      "                    run (0: none); without it the PromptDelay setting\n"
      "exit status: 0 run ended OK, 1 ended not OK or stopped, 2 error\n";

namespace {

// "[ADDR:]PORT"; the address stays the loopback one when none is given.
bool parseBinding(const QString& text, Options& options)
{
    // The last colon splits address from port. With no colon, lastIndexOf gives -1, so mid(0)
    // reads the whole text as the port: "8080" gives port 8080 and keeps the loopback address,
    // while "host:80" gives address "host" and port 80.
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const int port = text.mid(colon + 1).toInt(&ok);
    // Port 0 passes on purpose; the usage text gives it as "any free one".
    if (!ok || port < 0 || port > 65535)
        return false;
    if (colon >= 0) {
        // ":80" would leave an empty address, so it is rejected rather than bound.
        if (colon == 0)
            return false;
        options.httpAddress = text.left(colon);
    }
    // The port is set only after every check has passed, so a rejected binding leaves httpPort at
    // its negative default.
    options.httpPort = port;
    return true;
}

}  // namespace

std::optional<Options> parseOptions(const QStringList& args, QString& error)
{
    Options options;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        // Consumes the argument after the option and advances i past it, so the loop never reads
        // that value as an option or as the sequence. The value is taken as it stands, even when
        // it starts with '-'. At the end of the line it sets error and returns false.
        auto value = [&](QString& into) {
            if (i + 1 >= args.size()) {
                error = arg + QStringLiteral(" needs a value");
                return false;
            }
            into = args.at(++i);
            return true;
        };
        // Returns at once and skips every check below, so --help with any other arguments, valid
        // or not, still ends in the usage text.
        if (arg == u"--help" || arg == u"-h") {
            options.help = true;
            return options;
        }
        if (arg == u"--simulate") {
            options.simulate = true;
        } else if (arg == u"--seqdir") {
            if (!value(options.seqDir))
                return std::nullopt;
        } else if (arg == u"--channel") {
            if (!value(options.channelFile))
                return std::nullopt;
        } else if (arg == u"--terminal") {
            QString number;
            if (!value(number))
                return std::nullopt;
            bool ok = false;
            // toInt fails on text such as "x" (ok false); the range 1 to 9 is checked on the same
            // line.
            options.terminal = number.toInt(&ok);
            if (!ok || options.terminal < 1 || options.terminal > 9) {
                error = QStringLiteral("--terminal needs a channel number from 1 to 9");
                return std::nullopt;
            }
        } else if (arg == u"--answers") {
            if (!value(options.answersFile))
                return std::nullopt;
        } else if (arg == u"--transcript") {
            if (!value(options.transcriptFile))
                return std::nullopt;
        } else if (arg == u"--http-response") {
            if (!value(options.httpResponseFile))
                return std::nullopt;
        } else if (arg == u"--http") {
            QString binding;
            if (!value(binding))
                return std::nullopt;
            if (!parseBinding(binding, options)) {
                error = QStringLiteral("--http needs [ADDR:]PORT with a port from 0 to 65535");
                return std::nullopt;
            }
        } else if (arg == u"--prompt-delay") {
            QString number;
            if (!value(number))
                return std::nullopt;
            bool ok = false;
            options.promptDelayMs = number.toInt(&ok);
            if (!ok || options.promptDelayMs < 0) {
                error = QStringLiteral("--prompt-delay needs milliseconds, 0 or more");
                return std::nullopt;
            }
        } else if (arg.startsWith(u'-')) {
            error = QStringLiteral("unknown option ") + arg;
            return std::nullopt;
        } else if (options.sequence.isEmpty()) {
            options.sequence = arg;
        } else {
            error = QStringLiteral("one sequence only");
            return std::nullopt;
        }
    }
    // Serving depends only on httpPort, which parseBinding sets from -1 to a port only on success.
    const bool serving = options.httpPort >= 0;
    if (serving && (!options.sequence.isEmpty() || !options.httpResponseFile.isEmpty() || options.simulate)) {
        error = QStringLiteral(
            "--http serves the sequences a browser asks for: no sequence, --http-response or --simulate");
        return std::nullopt;
    }
    // A sequence is needed unless serving, because a browser chooses the sequences then.
    if (options.seqDir.isEmpty() || (options.sequence.isEmpty() && !serving)) {
        error = QStringLiteral("--seqdir and a sequence are required");
        return std::nullopt;
    }
    if (!options.channelFile.isEmpty() && options.terminal != 0) {
        error = QStringLiteral("--channel and --terminal exclude each other");
        return std::nullopt;
    }
    // --simulate alone is enough, because it sends no commands.
    if (options.channelFile.isEmpty() && options.terminal == 0 && !options.simulate) {
        error = QStringLiteral("--channel is required unless --terminal or --simulate");
        return std::nullopt;
    }
    // The terminal program holds the dialogue with the exchange.
    if (options.terminal != 0 && !options.transcriptFile.isEmpty()) {
        error = QStringLiteral("--transcript needs --channel");
        return std::nullopt;
    }
    return options;
}

}  // namespace mirabo::run
