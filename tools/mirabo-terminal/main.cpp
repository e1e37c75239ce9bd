// mirabo-terminal: a terminal program that serves MML channels to the studio
// over terminal conversations on the session bus, with a window for the
// operator when a display is there, without one for servers and tests.

#include <QApplication>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>

#include "platform/settings.h"
#include "tools/mirabo-terminal/terminal.h"
#include "tools/mirabo-terminal/terminal_window.h"

namespace {

// Printed whole on stdout for --help, and on stderr after each usage error.
const char* const usage = "usage: mirabo-terminal [--window|--no-window] [--channel N=FILE.chn]... [TOPIC]\n"
                          "  Serves org.mirabo.dde.CORVANE on the session bus: topic \"Channel #N\" is the\n"
                          "  MML channel of FILE.chn. Without --channel N, the channel file is the value\n"
                          "  ChannelN of the user setting Software\\Mirabo\\Terminal.\n"
                          "  TOPIC (\"Channel #N\") is the topic a client asked for when it started us.\n"
                          "  --window shows a tab per channel to type commands into (the default when\n"
                          "  a display is available); --no-window serves without one.\n"
                          "exit status: 0 ended by a signal or the end of the bus, 1 cannot serve, 2 usage\n";

const QString kService = QStringLiteral("CORVANE");
const QString kSettingsKey = QStringLiteral("Software\\Mirabo\\Terminal");
// Channel numbers run from 1 to this count, both for the ChannelN settings and for --channel N.
constexpr int kChannels = 9;
constexpr int kWatchMs = 100;

// Set by onSignal and read by the watch timer's poll; a volatile sig_atomic_t is what a signal
// handler can set.
volatile std::sig_atomic_t stopRequested = 0;

void onSignal(int)
{
    stopRequested = 1;
}

int usageError(const QString& message)
{
    std::fprintf(stderr, "mirabo-terminal: %s\n%s", message.toLocal8Bit().constData(), usage);
    return 2;
}

// A display the window can go to: an X or Wayland display, and no platform
// chosen that draws nowhere.
bool displayAvailable()
{
    // A platform that draws nowhere rules out the window even when DISPLAY is set.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.startsWith("offscreen") || platform.startsWith("minimal"))
        return false;
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

bool wantsWindow(int argc, char** argv)
{
    // Scanned from raw argv because the application object, which needs this answer to choose
    // QApplication or QCoreApplication, does not exist yet; the last of --window and --no-window
    // wins.
    bool window = displayAvailable();
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--window")
            window = true;
        else if (arg == "--no-window")
            window = false;
    }
    return window;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool window = wantsWindow(argc, argv);
    const std::unique_ptr<QCoreApplication> app = window ? std::make_unique<QApplication>(argc, argv)
                                                         : std::make_unique<QCoreApplication>(argc, argv);
    // Settings fill the map first, so a --channel for the same number replaces the setting's file.
    std::map<int, QString> files;
    for (int n = 1; n <= kChannels; ++n) {
        const std::optional<QString> file = mirabo::platform::Settings::value(
            mirabo::platform::Settings::Scope::User, kSettingsKey, QStringLiteral("Channel%1").arg(n));
        if (file && !file->isEmpty())
            files[n] = *file;
    }
    const QStringList args = QCoreApplication::arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        if (arg == u"--help" || arg == u"-h") {
            std::fputs(usage, stdout);
            return 0;
        }
        if (arg == u"--window" || arg == u"--no-window")
            continue;
        if (arg == u"--channel") {
            if (i + 1 >= args.size())
                return usageError(QStringLiteral("--channel needs N=FILE"));
            // For "3=a.chn", eq is 1, number is 3 and the file is a.chn; "3=" fails because eq + 1
            // equals the size, and "=a.chn" fails because the empty left part does not parse.
            const QString value = args.at(++i);
            const qsizetype eq = value.indexOf(u'=');
            bool ok = false;
            const int number = value.left(eq).toInt(&ok);
            if (eq < 0 || !ok || number < 1 || number > kChannels || eq + 1 == value.size())
                return usageError(QStringLiteral("--channel needs N=FILE with N from 1 to 9: ") + value);
            files[number] = value.mid(eq + 1);
        } else if (arg.startsWith(u'-')) {
            return usageError(QStringLiteral("unknown option ") + arg);
        } else if (mirabo::terminal::topicNumber(arg) == 0) {
            return usageError(QStringLiteral("not a topic: ") + arg);
        } else if (!files.count(mirabo::terminal::topicNumber(arg))) {
            std::fprintf(stderr, "mirabo-terminal: %s is not set\n", arg.toLocal8Bit().constData());
        }
    }

    mirabo::terminal::Terminal terminal(files);
    QString error;
    // When the server does not start, the program exits with status 1 before any window is made.
    if (!terminal.start(kService, error)) {
        std::fprintf(stderr, "mirabo-terminal: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    // Declared after terminal, so the window is destroyed first and clears its callbacks while the
    // Terminal still exists.
    std::unique_ptr<mirabo::terminal::TerminalWindow> shown;
    if (window) {
        shown = std::make_unique<mirabo::terminal::TerminalWindow>(terminal);
        shown->show();
    }
    // Printed and flushed only once the service is up, so a process reading stdout can wait for
    // this line.
    std::printf("mirabo-terminal serving org.mirabo.dde.%s\n", kService.toLatin1().constData());
    std::fflush(stdout);

    // A signal or a bus that went away ends the program; the channels are
    // closed on the way out.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    QTimer watch;
    // Polled every kWatchMs because the handler cannot call Qt; a lost bus connection ends the
    // program the same way.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (stopRequested || !terminal.bus().isConnected())
            QCoreApplication::quit();
    });
    watch.start(kWatchMs);
    // quit gives exit status 0, as the usage text states.
    return QCoreApplication::exec();
}
