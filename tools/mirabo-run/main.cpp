// mirabo-run: runs a sequence of the library against an exchange without
// windows, printing what a studio would show (options.cpp has the usage).

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <optional>
#include <unistd.h>

#include "studio/runner/headless_ui.h"
#include "studio/sequence/sequence_error.h"
#include "studio/session/session.h"
#include "tools/mirabo-run/console.h"
#include "tools/mirabo-run/http_serve.h"
#include "tools/mirabo-run/jobs.h"
#include "tools/mirabo-run/logon_prompt.h"
#include "tools/mirabo-run/options.h"
#include "tools/mirabo-run/simulation.h"
#include "tools/mirabo-run/transcript.h"

namespace {

using namespace mirabo::studio;

volatile std::sig_atomic_t interrupted = 0;

void onInterrupt(int)
{
    interrupted = 1;
}

// Made by main once the application exists (its status line has a timer).
mirabo::run::Console* console = nullptr;

void print(const QString& line)
{
    console->line(line);
}

int fail(const QString& message)
{
    console->finish();
    std::fprintf(stderr, "mirabo-run: %s\n", message.toLocal8Bit().constData());
    return 2;
}

// The headless host, also reporting the objects reached and the printouts.
class RunUi : public HeadlessUi {
public:
    explicit RunUi(QStringList answers)
        : HeadlessUi(print, std::move(answers))
    {
    }

    void currentObject(int position) override
    {
        ++objectsRun;
        QString text = QStringLiteral("object %1").arg(position);
        if (objects && position >= 0 && position < objects->count()) {
            const SequenceObject& object = objects->at(position);
            text += QStringLiteral(" [%1]").arg(object.FOBJECT_NUMBER_);
            const QString description = object.FOBJECT_DESC_.join(QLatin1Char(' ')).trimmed();
            if (!description.isEmpty())
                text += QLatin1Char(' ') + description;
        }
        console->objectReached(text);
    }

    // Whatever the runner shows as an error ends its run, or kept it from
    // starting: the run's result is an error however the walk ended.
    void showError(const QString& text) override
    {
        failed = true;
        HeadlessUi::showError(text);
    }

    void scriptError(const QString& message, int line, int column) override
    {
        failed = true;
        HeadlessUi::scriptError(message, line, column);
    }

    // The run cannot be OK when what it read was not all there.
    void printoutIncomplete(const QString& text) override
    {
        if (incomplete.isEmpty())
            incomplete = text;
        print(QStringLiteral("warning: ") + text);
    }

    void showPrintout(const QString& text) override
    {
        if (text.isEmpty() || text == lastPrintout_)
            return;
        lastPrintout_ = text;
        for (const QString& line : text.split(QStringLiteral("\r\n")))
            print(QStringLiteral("  | ") + line);
    }

    // The open sequence, named once the session exists.
    const ObjectList* objects = nullptr;
    int objectsRun = 0;
    // An error or a script error was shown.
    bool failed = false;
    // The first printout found incomplete, and why.
    QString incomplete;

private:
    QString lastPrintout_;
};

QStringList readAnswers(const QString& file, bool& ok)
{
    ok = true;
    if (file.isEmpty())
        return {};
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        ok = false;
        return {};
    }
    return QString::fromLocal8Bit(in.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The reason the command line cannot be run, or nothing.
std::optional<QString> checkFiles(const mirabo::run::Options& options)
{
    if (!QFileInfo(options.seqDir).isDir())
        return options.seqDir + QStringLiteral(": no such sequence directory");
    if (options.httpPort >= 0)
        return std::nullopt;
    const QString sequenceFile = QDir(options.seqDir).filePath(QFileInfo(options.sequence).fileName());
    if (!QFileInfo(sequenceFile).isFile())
        return sequenceFile + QStringLiteral(": no such sequence");
    if (!options.channelFile.isEmpty() && !QFileInfo(options.channelFile).isFile())
        return options.channelFile + QStringLiteral(": no such channel file");
    return std::nullopt;
}

// Opens the channel of the command line; the reason it did not open, or
// nothing.
std::optional<QString> openChannel(ChannelFacade& facade, const mirabo::run::Options& options)
{
    if (!options.channelFile.isEmpty()) {
        try {
            facade.openChannel(1);
        } catch (const FacadeLinkError& e) {
            // The system's own text, then what lies beneath it.
            QString message = options.channelFile + QStringLiteral(": the channel did not open: ")
                + QString::fromUtf8(e.what());
            if (!facade.openFailure().isEmpty())
                message += QStringLiteral(" (") + facade.openFailure() + QLatin1Char(')');
            return message;
        }
        print(QStringLiteral("channel open: ") + options.channelFile);
        return std::nullopt;
    }
    if (options.terminal == 0)
        return std::nullopt;
    const QString topic = QStringLiteral("Channel #%1").arg(options.terminal);
    facade.terminal().AskText = [](const QString&, const QString& caption) {
        console->hideStatus();
        return mirabo::run::askOnTerminal(caption);
    };
    try {
        facade.openChannel(options.terminal);
    } catch (const LinkError& e) {
        QString message = topic + QStringLiteral(": the terminal channel did not open: ")
            + QString::fromUtf8(e.what()).replace(QLatin1Char('\r'), QLatin1Char(' '));
        if (!facade.terminal().openError().isEmpty())
            message += QStringLiteral(" (") + facade.terminal().openError() + QLatin1Char(')');
        return message;
    }
    // The terminal answers the open even when its exchange does not; a run
    // on a channel without a prompt would wait for ever.
    if (facade.terminal().connectFailed())
        return topic
            + (facade.terminal().loginAsked() ? QStringLiteral(
                   ": the exchange asks for a log-on and got no answer (answer it on a terminal)")
                                              : QStringLiteral(": the terminal's exchange did not answer"));
    print(QStringLiteral("channel open: terminal ") + topic);
    return std::nullopt;
}

struct Outcome {
    bool stopped = false;
    QString channelError;
};

// Runs from the start object; Ctrl+C stops the walk at the next object. The
// waits of the run keep dispatching, so the watch is heard while a command
// is outstanding.
Outcome runFromStart(SequenceRunner& runner)
{
    Outcome outcome;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (interrupted && !outcome.stopped) {
            outcome.stopped = true;
            print(QStringLiteral("interrupted: stopping at the next object"));
            runner.stop();
        }
    });
    watch.start(20);
    std::signal(SIGINT, onInterrupt);
    try {
        runner.runFromStart();
    } catch (const LinkError& e) {
        outcome.channelError = QString::fromUtf8(e.what());
    } catch (const ChannelLost& e) {
        outcome.channelError = QString::fromUtf8(e.what());
    }
    watch.stop();
    outcome.stopped = outcome.stopped || interrupted;
    return outcome;
}

int run(const mirabo::run::Options& options)
{
    if (const auto problem = checkFiles(options))
        return fail(*problem);
    bool answersOk = true;
    const QStringList answers = readAnswers(options.answersFile, answersOk);
    if (!answersOk)
        return fail(options.answersFile + QStringLiteral(": cannot read the answers"));

    // Outlives the session's facade, whose channel reports its closing to it.
    mirabo::run::Transcript transcript;
    RunUi ui(answers);
    SessionOptions sessionOptions;
    sessionOptions.linkKind = options.terminal != 0 ? LinkKind::Terminal : LinkKind::Module;
    sessionOptions.channelName = QFileInfo(options.channelFile).absoluteFilePath();
    sessionOptions.promptDelayMs = options.promptDelayMs;
    Session session(sessionOptions, ui);
    ui.objects = &session.objects;
    session.runner.setPassAnalysesWhenSimulating(true);
    const QString sequenceName = QFileInfo(options.sequence).fileName();
    const bool serving = options.httpPort >= 0;
    try {
        for (const QString& failure : serving ? QStringList() : session.loadLibrary(options.seqDir))
            std::fprintf(stderr, "mirabo-run: %s\n", failure.toLocal8Bit().constData());
        if (options.simulate)
            mirabo::run::markForSimulation(session);
        if (!serving)
            session.open(sequenceName);
    } catch (const SequenceError& e) {
        return fail(QDir(options.seqDir).filePath(sequenceName) + QStringLiteral(": ") + e.message());
    }

    ChannelFacade& facade = *session.facade();
    facade.setCollectPrintout(true);
    int commandsSent = 0;
    facade.OnCommandSent = [&](const QString& command) {
        ++commandsSent;
        console->commandSent();
        print(QStringLiteral("send: ") + command);
    };
    QString transcriptError;
    if (!options.transcriptFile.isEmpty()
        && !transcript.start(options.transcriptFile, facade.mmlLink(), transcriptError))
        return fail(transcriptError);
    // Like the transcript, the response file must be writable before any
    // command reaches the exchange, not found unwritable after the run.
    if (!options.httpResponseFile.isEmpty()) {
        QFile response(options.httpResponseFile);
        if (!response.open(QIODevice::WriteOnly | QIODevice::Append))
            return fail(options.httpResponseFile + QStringLiteral(": cannot write the response: ")
                + response.errorString());
    }
    if (const auto problem = openChannel(facade, options))
        return fail(*problem);
    if (serving) {
        const int status = mirabo::run::serveHttp(options, session, ui, print);
        if (facade.connected())
            facade.closeChannel();
        console->finish();
        return status;
    }

    const bool remote = !options.httpResponseFile.isEmpty();
    if (remote) {
        ui.setRemoteControl(true, {});
        session.library.remote.beginRequest();
    }
    const Outcome outcome = runFromStart(session.runner);
    if (facade.connected())
        facade.closeChannel();

    QString result = session.state.OkFlag ? QStringLiteral("OK") : QStringLiteral("NOT OK");
    int status = session.state.OkFlag ? 0 : 1;
    if (!ui.incomplete.isEmpty()) {
        result = QStringLiteral("NOT OK (") + ui.incomplete + QLatin1Char(')');
        status = 1;
    }
    if (outcome.stopped) {
        result = QStringLiteral("STOPPED");
        status = 1;
    }
    if (ui.failed || !outcome.channelError.isEmpty()) {
        result = QStringLiteral("ERROR");
        status = 2;
    }
    if (remote) {
        const QByteArray response = session.library.remote.response().toUtf8();
        QFile out(options.httpResponseFile);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(response) < 0 || !out.flush())
            return fail(options.httpResponseFile + QStringLiteral(": cannot write the response"));
        print(QStringLiteral("http response: %1 bytes").arg(response.size()));
    }
    console->finish();
    if (!outcome.channelError.isEmpty())
        std::fprintf(stderr, "mirabo-run: channel: %s\n", outcome.channelError.toLocal8Bit().constData());
    print(QStringLiteral("summary: %1 objects run, %2 commands sent, result %3")
              .arg(ui.objectsRun)
              .arg(commandsSent)
              .arg(result));
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString error;
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (mirabo::run::wantsJobs(args)) {
        const auto jobs = mirabo::run::parseJobsOptions(args, error);
        if (!jobs) {
            std::fprintf(stderr, "mirabo-run: %s\n%s%s", error.toLocal8Bit().constData(), mirabo::run::usage,
                mirabo::run::jobsUsage);
            return 2;
        }
        return mirabo::run::runJobs(QCoreApplication::applicationFilePath(), *jobs);
    }
    const std::optional<mirabo::run::Options> options = mirabo::run::parseOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "mirabo-run: %s\n%s", error.toLocal8Bit().constData(), mirabo::run::usage);
        return 2;
    }
    if (options->help) {
        std::fputs(mirabo::run::usage, stdout);
        std::fputs(mirabo::run::jobsUsage, stdout);
        return 0;
    }
    mirabo::run::Console output(STDOUT_FILENO);
    console = &output;
    return run(*options);
}
