/*
 * Runs one sequence on many channels, each in a child mirabo-run process. parseJobsOptions splits
 * out the jobs options and checks the remaining arguments as a child would get them.
 * readChannelList turns a list file or a folder into channel files with distinct output names.
 * runJobs keeps up to N children going in a Qt event loop, each with its merged output in NAME.log
 * and a NAME.transcript. When a child ends, its summary is read from its log and printed and the
 * next channel is started; the total line and the exit status come after the last one.
 */
#include "tools/mirabo-run/jobs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "tools/mirabo-run/options.h"

namespace mirabo::run {

const char* const jobsUsage
    = "       mirabo-run --jobs N --channels LIST --out DIR --seqdir DIR [--answers FILE]\n"
      "                  [--prompt-delay MS] SEQ.SEQ\n"
      "  --jobs N          run SEQ on every channel of LIST, at most N at a time,\n"
      "                    each in a mirabo-run process of its own\n"
      "  --channels LIST   a file naming one channel file a line (relative to the\n"
      "                    list's folder; blank lines and lines starting with #\n"
      "                    skipped), or a folder: its *.chn files in name order\n"
      "  --out DIR         NAME.log (the run's output) and NAME.transcript per\n"
      "                    channel, NAME the channel file's name without .chn\n"
      "  prints \"channel NAME: RESULT, N commands sent, T s\" as each run ends and\n"
      "  a total; exit status 0 when every run ended OK, 1 otherwise\n";

namespace {

// What a run may not be given on its own: the jobs set them per channel.
const QStringList perChannelOptions{QStringLiteral("--channel"), QStringLiteral("--terminal"),
    QStringLiteral("--transcript"), QStringLiteral("--http-response"), QStringLiteral("--simulate")};

// Owns its process; the Jobs stay in runJobs' vector until it returns, so the raw pointers held by
// the signal handlers stay valid.
struct Job {
    ChannelEntry channel;
    std::unique_ptr<QProcess> process;
    QElapsedTimer clock;
};

// An out folder "out" and channel name "alpha" give out/alpha.log.
QString logFile(const QString& outDir, const ChannelEntry& channel)
{
    return QDir(outDir).filePath(channel.name + QStringLiteral(".log"));
}

// The summary line of one finished run, read from its log.
QString summaryOf(const QString& outDir, const Job& job, bool& ok)
{
    // commands counts "send: " lines; reason keeps the last "mirabo-run: " line and result the
    // text after the last ", result " on the last summary line that has one.
    int commands = 0;
    QString result;
    QString reason;
    QFile log(logFile(outDir, job.channel));
    if (log.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QString prefix = QStringLiteral("mirabo-run: ");
        const QString summary = QStringLiteral("summary: ");
        const QString resultMark = QStringLiteral(", result ");
        for (const QString& line : QString::fromLocal8Bit(log.readAll()).split(QLatin1Char('\n'))) {
            if (line.startsWith(u"send: "))
                ++commands;
            else if (line.startsWith(prefix))
                reason = line.mid(prefix.size());
            else if (line.startsWith(summary) && line.contains(resultMark))
                result = line.mid(line.lastIndexOf(resultMark) + resultMark.size());
        }
    }
    const QProcess& process = *job.process;
    // A run counts as OK only when it exited normally with code 0.
    const bool exited = process.exitStatus() == QProcess::NormalExit;
    ok = exited && process.exitCode() == 0;
    // A crashed run is always reported as abnormal. A missing result, or a plain ERROR from a
    // failed run, becomes ERROR with the last mirabo-run message in parentheses when there is one:
    // "ERROR (cannot open the port)". Any other result found is kept as is, even when the exit
    // code is not 0.
    if (!exited)
        result = QStringLiteral("ERROR (the run ended abnormally)");
    else if (result.isEmpty() || (!ok && result == u"ERROR"))
        result
            = QStringLiteral("ERROR") + (reason.isEmpty() ? QString() : QStringLiteral(" (") + reason + u')');
    // For example "channel alpha: OK, 12 commands sent, 3.40 s", the time counted from the child's
    // start.
    return QStringLiteral("channel %1: %2, %3 commands sent, %4 s")
        .arg(job.channel.name, result)
        .arg(commands)
        .arg(double(job.clock.elapsed()) / 1000.0, 0, 'f', 2);
}

void printLine(const QString& line)
{
    std::fputs((line + u'\n').toLocal8Bit().constData(), stdout);
    // Flushed so each summary appears as its run ends, also through a pipe.
    std::fflush(stdout);
}

}  // namespace

bool wantsJobs(const QStringList& args)
{
    // Either option alone selects jobs mode; parseJobsOptions then insists on --jobs, --channels
    // and --out together.
    return args.contains(QStringLiteral("--jobs")) || args.contains(QStringLiteral("--channels"));
}

std::optional<JobsOptions> parseJobsOptions(const QStringList& args, QString& error)
{
    JobsOptions options;
    bool jobsGiven = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        // Only these three are taken here; every other argument is kept in order for each child.
        const bool ours = arg == u"--jobs" || arg == u"--channels" || arg == u"--out";
        if (!ours) {
            // Refused because runJobs gives each child its own --channel and --transcript.
            if (perChannelOptions.contains(arg)) {
                error = arg + QStringLiteral(" cannot be given with --jobs");
                return std::nullopt;
            }
            options.runArgs.append(arg);
            continue;
        }
        if (i + 1 >= args.size()) {
            error = arg + QStringLiteral(" needs a value");
            return std::nullopt;
        }
        // The next argument is always taken as the value, even when it starts with "--".
        const QString value = args.at(++i);
        if (arg == u"--jobs") {
            bool number = false;
            // toInt fails on text that is not a number, and 0 or a negative count is refused.
            options.jobs = value.toInt(&number);
            if (!number || options.jobs < 1) {
                error = QStringLiteral("--jobs needs a number of runs, 1 or more");
                return std::nullopt;
            }
            jobsGiven = true;
        } else if (arg == u"--channels") {
            options.channelList = value;
        } else {
            options.outDir = value;
        }
    }
    // Each of the three must appear; when one is given twice, the later value wins.
    if (!jobsGiven || options.channelList.isEmpty() || options.outDir.isEmpty()) {
        error = QStringLiteral("--jobs, --channels and --out go together");
        return std::nullopt;
    }
    // The rest must make a valid run once a channel is added.
    QString runError;
    // The kept arguments go through parseOptions with a --channel added, as a child will see them,
    // and its error is returned unchanged.
    if (!parseOptions(
            options.runArgs + QStringList{QStringLiteral("--channel"), QStringLiteral("x.chn")}, runError)) {
        error = runError;
        return std::nullopt;
    }
    return options;
}

std::optional<QList<ChannelEntry>> readChannelList(const QString& list, QString& error)
{
    const QFileInfo info(list);
    QStringList files;
    // A folder gives only its regular *.chn files, in name order, without descending into
    // subfolders.
    if (info.isDir()) {
        const QDir dir(list);
        for (const QString& name : dir.entryList({QStringLiteral("*.chn")}, QDir::Files, QDir::Name))
            files.append(dir.absoluteFilePath(name));
    } else {
        QFile in(list);
        if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
            error = list + QStringLiteral(": cannot read the channel list");
            return std::nullopt;
        }
        // Relative lines are resolved against the list file's folder, not the working directory,
        // and cleaned: "../b/x.chn" in /l/list gives /b/x.chn.
        const QDir base = info.absoluteDir();
        for (const QString& raw : QString::fromLocal8Bit(in.readAll()).split(QLatin1Char('\n'))) {
            const QString line = raw.trimmed();
            // Trimmed first, so blank lines and indented "#" lines are skipped too.
            if (!line.isEmpty() && !line.startsWith(u'#'))
                files.append(QDir::cleanPath(base.absoluteFilePath(line)));
        }
    }
    // An empty list, or a folder with no .chn file, is an error rather than a run of nothing.
    if (files.isEmpty()) {
        error = list + QStringLiteral(": names no channel file");
        return std::nullopt;
    }
    QList<ChannelEntry> entries;
    QSet<QString> taken;
    for (const QString& file : files) {
        // Only the last suffix is removed: "a.b.chn" gives "a.b".
        const QString stem = QFileInfo(file).completeBaseName();
        QString name = stem;
        // The same file named twice, or two folders' files of one name, still
        // get output files of their own.
        for (int n = 2; taken.contains(name); ++n)
            name = stem + QStringLiteral("-%1").arg(n);
        taken.insert(name);
        entries.append({file, name});
    }
    return entries;
}

int runJobs(const QString& program, const JobsOptions& options)
{
    QString error;
    const std::optional<QList<ChannelEntry>> channels = readChannelList(options.channelList, error);
    if (!channels) {
        std::fprintf(stderr, "mirabo-run: %s\n", error.toLocal8Bit().constData());
        return 2;
    }
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(options.outDir)) {
        std::fprintf(stderr, "mirabo-run: %s: cannot make the output folder\n",
            options.outDir.toLocal8Bit().constData());
        return 2;
    }

    QElapsedTimer total;
    total.start();
    QEventLoop loop;
    std::vector<std::unique_ptr<Job>> jobs;
    // next is the index of the next channel to start, running the count of live children and
    // passed the count of OK runs.
    qsizetype next = 0;
    int running = 0;
    int passed = 0;

    // The handlers call startMore again, so it is a std::function that refers to itself through
    // the reference capture.
    std::function<void()> startMore = [&] {
        while (running < options.jobs && next < channels->size()) {
            auto job = std::make_unique<Job>();
            job->channel = channels->at(next++);
            job->process = std::make_unique<QProcess>();
            QProcess& process = *job->process;
            // Standard error and output share the log in the order written, and standard input is
            // the null device, so a question from a child reads end of file instead of waiting.
            process.setProcessChannelMode(QProcess::MergedChannels);
            process.setStandardInputFile(QProcess::nullDevice());
            process.setStandardOutputFile(logFile(options.outDir, job->channel));
            const QString transcript
                = QDir(options.outDir).filePath(job->channel.name + QStringLiteral(".transcript"));
            Job* raw = job.get();
            // Prints the summary, frees a slot and starts the next channel; the loop quits only
            // when startMore found nothing left and no child runs.
            QObject::connect(&process, &QProcess::finished, &loop, [&, raw] {
                bool ok = false;
                printLine(summaryOf(options.outDir, *raw, ok));
                passed += ok ? 1 : 0;
                --running;
                startMore();
                if (running == 0)
                    loop.quit();
            });
            // Only a failed start is handled here, since in that case QProcess emits no finished;
            // the run is counted as not OK.
            QObject::connect(&process, &QProcess::errorOccurred, &loop, [&, raw](QProcess::ProcessError e) {
                if (e != QProcess::FailedToStart)
                    return;
                printLine(QStringLiteral("channel %1: ERROR (mirabo-run did not start: %2), 0 commands sent")
                              .arg(raw->channel.name, raw->process->errorString()));
                --running;
                startMore();
                if (running == 0)
                    loop.quit();
            });
            // Counted before start, so the decrement in either handler always has its increment.
            ++running;
            job->clock.start();
            process.start(program,
                options.runArgs
                    + QStringList{QStringLiteral("--channel"), job->channel.file,
                        QStringLiteral("--transcript"), transcript});
            // Moving the unique_ptr leaves the Job where it is, so raw stays valid.
            jobs.push_back(std::move(job));
        }
    };
    startMore();
    // exec returns when a handler sees running fall to zero.
    if (running > 0)
        loop.exec();

    // Channels whose run did not start count as not OK.
    const auto count = int(channels->size());
    printLine(QStringLiteral("total: %1 channels, %2 OK, %3 not OK, %4 s")
                  .arg(count)
                  .arg(passed)
                  .arg(count - passed)
                  .arg(double(total.elapsed()) / 1000.0, 0, 'f', 2));
    // 0 only when every channel's run ended OK.
    return passed == count ? 0 : 1;
}

}  // namespace mirabo::run
