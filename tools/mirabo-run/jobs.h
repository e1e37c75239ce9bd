#pragma once

// mirabo-run --jobs: the same sequence against many exchanges, each run a
// mirabo-run process of its own on one channel file, a bounded number at a
// time. Each run's output and transcript go to files named after its
// channel; one summary line per channel and a total are printed.

#include <QString>
#include <QStringList>
#include <optional>

namespace mirabo::run {

struct JobsOptions {
    int jobs = 1;
    QString channelList;  // a file of channel files, one a line, or a folder of *.chn
    QString outDir;
    // The rest of the command line, given to every run.
    QStringList runArgs;
};

extern const char* const jobsUsage;

// True when the command line asks for runs on many channels.
bool wantsJobs(const QStringList& args);
// nullopt with the reason in `error` when the line is not valid.
std::optional<JobsOptions> parseJobsOptions(const QStringList& args, QString& error);

struct ChannelEntry {
    QString file;  // the channel file, absolute
    QString name;  // what its output files and summary line are called
};

// The channel files a list names, in its order (a folder's in name order),
// each with a name of its own; nullopt with the reason when it cannot be
// read or names none.
std::optional<QList<ChannelEntry>> readChannelList(const QString& list, QString& error);

// Runs `program` once per channel, at most options.jobs at a time; the exit
// status: 0 when every run ended OK, 1 otherwise, 2 when nothing could run.
int runJobs(const QString& program, const JobsOptions& options);

}  // namespace mirabo::run
