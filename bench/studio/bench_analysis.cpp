// The printout work of a run on a large printout: an analysis object whose 32
// programs search, select and collect over it, and the list functions that
// scripts then apply (row selection, column cut, alignment).
//
// Usage: bench_analysis [lines=20000] [repetitions=5]
// 20,000 lines of about 50 characters is the 1 MB a printout buffer holds.

#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "studio/runner/printout_analysis.h"
#include "studio/script/list_functions.h"

using namespace mirabo::studio;
using namespace mirabo::studio::scriptlists;

namespace {

// Runs f the given number of times and returns the fastest wall time in milliseconds; with zero or
// fewer repetitions the loop never runs and 1e12 comes back.
template <typename F> double bestMs(int repetitions, F f)
{
    double best = 1e12;
    for (int i = 0; i < repetitions; ++i) {
        const auto start = std::chrono::steady_clock::now();
        f();
        const std::chrono::duration<double, std::milli> d = std::chrono::steady_clock::now() - start;
        best = std::min(best, d.count());
    }
    return best;
}

// Builds the printout as three header lines, one data line per i with a page header before every
// 60th, then EXECUTED and END; for lines=120 that is 3 + 120 + 2 page headers + 2 = 127 lines.
QStringList printout(int lines)
{
    QStringList result{"MIRABO-SIM  2026-12-12  21:30:00", "START", "DN      STATE     CATEGORY      LINE"};
    for (int i = 0; i < lines; ++i) {
        // The page number is i / 60 + 2, so i=59 gives PAGE 2 and i=119 gives PAGE 3.
        if (i % 60 == 59)
            result << QStringLiteral("MIRABO-SIM  PAGE  %1").arg(i / 60 + 2);
        // Each row starts with 100000 + i, the number the FIND STRING programs search for; the row
        // is BUSY when i is a multiple of 7 and MAJOR when it is a multiple of 5.
        result << QStringLiteral("%1  %2  %3  LINE-%4 ALARM %5")
                      .arg(100000 + i)
                      .arg(i % 7 ? "IDLE    " : "BUSY    ")
                      .arg(i % 3 ? "ORDINARY    " : "PAYPHONE    ")
                      .arg(i % 512)
                      .arg(i % 5 ? "MINOR" : "MAJOR");
    }
    result << "EXECUTED"
           << "END";
    return result;
}

// Hands the analysis the same lines on every call, never asks it to stop, is not in listen mode,
// keeps the OK flag set and runs no script, so only the analysis itself is timed.
class Host : public AnalysisHost {
public:
    explicit Host(QStringList lines)
        : lines_(std::move(lines))
    {
    }
    QStringList printoutLines() override { return lines_; }
    void processEvents() override { }
    bool stopRequested() override { return false; }
    bool listenMode() override { return false; }
    void runScript(const SequenceObject&) override { }
    bool okFlag() override { return true; }

private:
    QStringList lines_;
};

// 16 programs that search towards the end and select, 8 that collect a
// column, 8 that collect everything.
SequenceObject analysisObject(int lines)
{
    SequenceObject object;
    object.SHAPE_ = kind::analyze;
    for (int n = 0; n < 16; ++n) {
        // For n=0 the search is for 100000 + lines - 1, the last data row (119999 for 20000
        // lines), for n=1 the row before it, and so on up to 16 rows.
        object.PARAM_[static_cast<size_t>(n)] = {"GOTO LINE.............0",
            QStringLiteral("FIND STRING...........%1").arg(100000 + lines - 1 - n), "GOTO RIGHT............8",
            "SEL PARAMETER LENGHT..8"};
    }
    for (int n = 16; n < 24; ++n)
        object.PARAM_[static_cast<size_t>(n)] = {"GOTO LINE.............3", "COLLECT UNTIL.........6"};
    for (int n = 24; n < 32; ++n)
        object.PARAM_[static_cast<size_t>(n)] = {"COLLECT ALL.........", "LINEUP"};
    return object;
}

}  // namespace

int main(int argc, char** argv)
{
    // Neither argument is clamped; lines=0 still gives the five header and trailer lines.
    const int lines = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int repetitions = argc > 2 ? std::atoi(argv[2]) : 5;
    const QStringList text = printout(lines);
    qsizetype bytes = 0;
    // Adds two bytes per line for a two-byte line break when estimating the size in MB.
    for (const QString& line : text)
        bytes += line.size() + 2;
    std::printf("printout: %lld lines, %.2f MB\n", static_cast<long long>(text.size()), bytes / 1048576.0);

    Host host(text);
    RunData data;
    const SequenceObject object = analysisObject(lines);
    // data is reused across repetitions, so the parameter printed is the one the last run left.
    const double analysis = bestMs(repetitions, [&] { analyseObject(object, data, host); });
    std::printf("analysis object, 32 programs:        %9.2f ms  (parameter 1 = %s)\n", analysis,
        qPrintable(data.parameters.at(1)));

    // The list functions take one joined text, so the join is done once, outside every timing.
    const QString joined = listtext::text(text);
    QString rows;
    const double fetch
        = bestMs(repetitions, [&] { rows = fetchallrowscontain(joined, "BUSY", "MAJOR", "", "", ""); });
    std::printf("fetchallrowscontain, 2 patterns:     %9.2f ms  (%lld rows)\n", fetch,
        static_cast<long long>(listtext::entries(rows).size()));

    // Every repetition writes list 0 again before the column is cut into list 1, so the figure
    // covers both calls.
    const double cut = bestMs(repetitions, [&] {
        writetolist(data.lists, 0, joined);
        columnfromlist(data.lists, 1, 7, 0, 1, 0);
    });
    std::printf(
        "writetolist + columnfromlist:        %9.2f ms  (%d entries)\n", cut, getlistcount(data.lists, 1));

    const double align = bestMs(repetitions, [&] {
        writetolist(data.lists, 2, joined);
        columnize(data.lists, 2);
    });
    std::printf("writetolist + columnize:             %9.2f ms\n", align);
    return 0;
}
