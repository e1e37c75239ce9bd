// mirabo-run: runs a sequence of the library against an exchange without
// windows, printing what a studio would show (options.cpp has the usage).

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <memory>
#include <unistd.h>

#include "scriptengine/include/mirabo_script.h"
#include "studio/channel/CorvaneDllDeeCom.h"
#include "studio/runner/HeadlessUi.h"
#include "studio/runner/SequenceRunner.h"
#include "studio/script/HostLibrary.h"
#include "studio/script/ScriptBridge.h"
#include "studio/sequence/sequence_commands.h"
#include "studio/sequence/sequence_error.h"
#include "tools/mirabo-run/console.h"
#include "tools/mirabo-run/logon_prompt.h"
#include "tools/mirabo-run/options.h"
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
    RunUi(const ObjectList& objects, QStringList answers)
        : HeadlessUi(
            [this](const QString& line) {
                if (line.startsWith(QLatin1String("script error:")))
                    scriptFailed = true;
                print(line);
            },
            std::move(answers))
        , objects_(objects)
    {
    }

    void currentObject(int position) override
    {
        ++objectsRun;
        QString text = QStringLiteral("object %1").arg(position);
        if (position >= 0 && position < objects_.count()) {
            const TESTIPANELI& object = objects_.at(position);
            text += QStringLiteral(" [%1]").arg(object.FOBJECT_NUMBER_);
            const QString description = object.FOBJECT_DESC_.join(QLatin1Char(' ')).trimmed();
            if (!description.isEmpty())
                text += QLatin1Char(' ') + description;
        }
        console->objectReached(text);
    }

    void showPrintout(const QString& text) override
    {
        if (text.isEmpty() || text == lastPrintout_)
            return;
        lastPrintout_ = text;
        for (const QString& line : text.split(QStringLiteral("\r\n")))
            print(QStringLiteral("  | ") + line);
    }

    int objectsRun = 0;
    bool scriptFailed = false;

private:
    const ObjectList& objects_;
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

int run(const mirabo::run::Options& options)
{
    if (!QFileInfo(options.seqDir).isDir())
        return fail(options.seqDir + QStringLiteral(": no such sequence directory"));
    const QString sequenceFile = QDir(options.seqDir).filePath(QFileInfo(options.sequence).fileName());
    if (!QFileInfo(sequenceFile).isFile())
        return fail(sequenceFile + QStringLiteral(": no such sequence"));
    if (!options.channelFile.isEmpty() && !QFileInfo(options.channelFile).isFile())
        return fail(options.channelFile + QStringLiteral(": no such channel file"));
    bool answersOk = true;
    const QStringList answers = readAnswers(options.answersFile, answersOk);
    if (!answersOk)
        return fail(options.answersFile + QStringLiteral(": cannot read the answers"));

    TSeqLoader cache;
    ObjectList objects;
    SequenceHeader header;
    RunState state;
    try {
        cache.LoadAll(options.seqDir, QStringLiteral("*.SEQ"), false);
        readSequence(cache, QFileInfo(options.sequence).fileName(), objects, header);
    } catch (const SequenceError& e) {
        return fail(sequenceFile + QStringLiteral(": ") + e.message());
    }
    state.CurrentSequenceName = QFileInfo(options.sequence).fileName();

    // Outlives the facade, whose channel reports its closing to it.
    mirabo::run::Transcript transcript;
    TCorvane_Dll_Dde facade(QFileInfo(options.channelFile).absoluteFilePath(),
        options.terminal != 0 ? TCorvanetype::KV_DDE : TCorvanetype::KV_DLL);
    facade.setCollectPrintout(true);
    int commandsSent = 0;
    facade.OnCommandSent = [&](const QString& command) {
        ++commandsSent;
        console->commandSent();
        print(QStringLiteral("send: ") + command);
    };
    QString transcriptError;
    if (!options.transcriptFile.isEmpty()
        && !transcript.start(options.transcriptFile, facade.channel(), transcriptError))
        return fail(transcriptError);
    if (!options.channelFile.isEmpty()) {
        try {
            facade.OpenChannel(1);
        } catch (const TKVCDDELinkError& e) {
            return fail(options.channelFile + QStringLiteral(": the channel did not open: ")
                + QString::fromUtf8(e.what()));
        }
        print(QStringLiteral("channel open: ") + options.channelFile);
    } else if (options.terminal != 0) {
        const QString topic = QStringLiteral("Channel #%1").arg(options.terminal);
        facade.corvane().AskText = [](const QString&, const QString& caption) {
            console->hideStatus();
            return mirabo::run::askOnTerminal(caption);
        };
        try {
            facade.OpenChannel(options.terminal);
        } catch (const KVLinkError& e) {
            return fail(topic + QStringLiteral(": the terminal channel did not open: ")
                + QString::fromUtf8(e.what()).replace(QLatin1Char('\r'), QLatin1Char(' ')));
        }
        // The terminal answers the open even when its exchange does not; a
        // run on a channel without a prompt would wait for ever.
        if (facade.corvane().connectFailed())
            return fail(topic
                + (facade.corvane().loginAsked()
                        ? QStringLiteral(
                            ": the exchange asks for a log-on and got no answer (answer it on a terminal)")
                        : QStringLiteral(": the terminal's exchange did not answer")));
        print(QStringLiteral("channel open: terminal ") + topic);
    }

    RunUi ui(objects, answers);
    mirabo::script::Engine engine;
    ScriptBridge bridge(engine, state, ui);
    SequenceRunner runner(state, objects, header, cache, facade, ui);
    HostLibrary library(engine, runner);
    runner.setScriptBridge(&bridge);
    const bool remote = !options.httpResponseFile.isEmpty();
    if (remote) {
        ui.setRemoteControl(true, {});
        library.remote.beginRequest();
    }
    if (options.simulate)
        runner.ToggleSimulationMode();

    // Ctrl+C stops the walk at the next object; the waits of the run keep
    // dispatching, so the timer is heard while a command is outstanding.
    QTimer watch;
    bool stopped = false;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (interrupted && !stopped) {
            stopped = true;
            print(QStringLiteral("interrupted: stopping at the next object"));
            runner.Stop();
        }
    });
    watch.start(20);
    std::signal(SIGINT, onInterrupt);

    QString channelError;
    try {
        runner.RunFromStart();
    } catch (const KVLinkError& e) {
        channelError = QString::fromUtf8(e.what());
    }
    watch.stop();
    stopped = stopped || interrupted;
    if (facade.Connected())
        facade.CloseChannel();

    QString result = state.OkFlag ? QStringLiteral("OK") : QStringLiteral("NOT OK");
    int status = state.OkFlag ? 0 : 1;
    if (stopped) {
        result = QStringLiteral("STOPPED");
        status = 1;
    }
    if (ui.scriptFailed || !channelError.isEmpty()) {
        result = QStringLiteral("ERROR");
        status = 2;
    }
    if (remote) {
        QFile out(options.httpResponseFile);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || out.write(library.remote.response().toUtf8()) < 0 || !out.flush())
            return fail(options.httpResponseFile + QStringLiteral(": cannot write the response"));
        print(QStringLiteral("http response: %1 bytes").arg(library.remote.response().toUtf8().size()));
    }
    console->finish();
    if (!channelError.isEmpty())
        std::fprintf(stderr, "mirabo-run: channel: %s\n", channelError.toLocal8Bit().constData());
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
    const std::optional<mirabo::run::Options> options
        = mirabo::run::parseOptions(QCoreApplication::arguments().mid(1), error);
    if (!options) {
        std::fprintf(stderr, "mirabo-run: %s\n%s", error.toLocal8Bit().constData(), mirabo::run::usage);
        return 2;
    }
    if (options->help) {
        std::fputs(mirabo::run::usage, stdout);
        return 0;
    }
    mirabo::run::Console output(STDOUT_FILENO);
    console = &output;
    return run(*options);
}
