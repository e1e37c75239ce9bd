// Loading a sequence directory as the studio does on start-up: loadAll of
// every .SEQ file into the cache, then parsing each into an object list. The
// same files are `cat` to /dev/null by a real process in the same run, as the
// floor that reading the bytes alone costs. Both are timed warm (files in the
// page cache) and cold (page cache dropped before every run, which needs
// root; without it the cold figures are left out and the reason printed).
// loadAll is timed without a load cache file, with a current one (a second
// start on an unchanged directory) and writing it afresh (the first start).
//
// Usage: bench_seq_load [files=10000] [repetitions=3]

#include <QCoreApplication>
#include <QProcess>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>

#include "studio/sequence/file_lines.h"
#include "studio/sequence/sequence_cache.h"
#include "studio/sequence/sequence_file.h"

using namespace mirabo::studio;

namespace {

template <typename F> double bestSeconds(int repetitions, F f)
{
    double best = 1e9;
    for (int i = 0; i < repetitions; ++i) {
        const auto start = std::chrono::steady_clock::now();
        f();
        const std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
        best = std::min(best, d.count());
    }
    return best;
}

// A plausible sequence: a chain of command and analyze objects with a
// command, a short script and now and then an analysis program.
std::string sequence(std::mt19937& rng, int objects)
{
    static const QString kinds[] = {kind::command, kind::command, kind::analyze, kind::sequence};
    ObjectList list = ObjectList::newSequence();
    for (int i = 1; i < objects; ++i) {
        SequenceObject& o = list.append();
        o.fillDefaults(0);
        o.SHAPE_ = i == objects - 1 ? kind::startStop : kinds[rng() % 4];
        o.FOBJECT_NUMBER_ = QString::number(i);
        o.TOPLEFTX_ = QString::number(30 + 50 * (rng() % 6));
        o.TOPLEFTY_ = QString::number(40 + 40 * i);
        o.updateBox(i);
        o.CONNFROM_ = QString::number(i - 1);
        list.at(i - 1).CONNTO_ = o.FOBJECT_NUMBER_;
        o.GIVEN_COMMAND_ = {QStringLiteral("ZCEC:LIST=%1, MODE=LONG;").arg(rng() % 1000)};
        o.SCRIPT_EXEC_
            = {"begin", QStringLiteral("  x := 'value, %1';").arg(i), "  if x <> '' then setyes;", "end;"};
        if (o.SHAPE_ == kind::analyze)
            o.PARAM_[0] = {"FIND", "\"STATE:\"", "SKIP", "1", "GET"};
        if (o.SHAPE_ == kind::sequence)
            o.TABLE_NAME_OFF_OBJECT_ = QStringLiteral("CALLED%1.SEQ").arg(rng() % 100);
    }
    SequenceHeader header;
    header.description = QStringLiteral("Generated sequence of %1 objects").arg(objects);
    return bytesFromLines(sequenceLines(list, header));
}

// Empties the page cache so that the next read comes from the disk.
bool dropCaches()
{
    ::sync();
    std::ofstream drop("/proc/sys/vm/drop_caches");
    drop << "3" << std::flush;
    return static_cast<bool>(drop);
}

void report(const char* what, int files, double megabytes, double seconds)
{
    std::printf(
        "%-24s %9.0f files/s  %7.1f MB/s  (%.3f s)\n", what, files / seconds, megabytes / seconds, seconds);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int files = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int repetitions = argc > 2 ? std::atoi(argv[2]) : 3;

    std::string pattern = (std::filesystem::temp_directory_path() / "mirabo-bench-seq-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return 1;
    const std::filesystem::path dir = pattern;
    std::mt19937 rng(1998);
    std::uintmax_t bytes = 0;
    long long objects = 0;
    for (int i = 0; i < files; ++i) {
        const int count = 5 + static_cast<int>(rng() % 196);
        const std::string text = sequence(rng, count);
        std::ofstream((dir / ("S" + std::to_string(i) + ".SEQ")).string(), std::ios::binary) << text;
        bytes += text.size();
        objects += count;
    }

    const QString directory = QString::fromStdString(dir.string());
    const QString catCommand = QStringLiteral("find . -name '*.SEQ' -print0 | xargs -0 cat > /dev/null");
    auto runCat = [&] {
        QProcess cat;
        cat.setWorkingDirectory(directory);
        cat.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), catCommand});
        if (!cat.waitForFinished(-1) || cat.exitCode() != 0)
            std::fprintf(stderr, "cat failed\n");
    };
    // The start-up pays the load; a sequence is split into lines and parsed
    // only when it is read, so "+ parse" reads every file of the cache.
    long long parsed = 0;
    const QString cacheFolder = QString::fromStdString((dir / "cache").string());
    enum class Kept { None, Current, Written };
    auto load = [&](bool parse, Kept kept = Kept::None) {
        SequenceCache cache;
        cache.LoadCacheFolder = kept == Kept::None ? QString() : cacheFolder;
        if (kept == Kept::Written)
            std::filesystem::remove_all(dir / "cache");
        cache.loadAll(directory, QStringLiteral("*.SEQ"), false);
        if (kept == Kept::Current && cache.LastLoad.fromLoadCache != files)
            std::fprintf(stderr, "the load cache file held %lld of %d files\n",
                static_cast<long long>(cache.LastLoad.fromLoadCache), files);
        if (!parse)
            return;
        parsed = 0;
        ObjectList list;
        SequenceHeader header;
        for (const auto& [name, sequence] : cache.Sequences) {
            parseSequence(sequence->lines(), name, list, header);
            parsed += list.count();
        }
    };
    const double megabytes = static_cast<double>(bytes) / (1 << 20);
    std::printf("%d files, %lld objects, %.1f MB, best of %d runs\n", files, objects, megabytes, repetitions);

    // The files must be older than the load that writes the cache file by
    // more than the file clock's step, or it would not vouch for them.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    load(false, Kept::Written);
    if (dropCaches()) {
        const double loadCold = bestSeconds(repetitions, [&] {
            dropCaches();
            load(false);
        });
        const double keptCold = bestSeconds(repetitions, [&] {
            dropCaches();
            load(false, Kept::Current);
        });
        const double parseCold = bestSeconds(repetitions, [&] {
            dropCaches();
            load(true);
        });
        const double catCold = bestSeconds(repetitions, [&] {
            dropCaches();
            runCat();
        });
        report("cold loadAll", files, megabytes, loadCold);
        report("cold loadAll, cache file", files, megabytes, keptCold);
        report("cold loadAll + parse", files, megabytes, parseCold);
        report("cold cat > /dev/null", files, megabytes, catCold);
        std::printf("cold ratio to cat: loadAll %.2f, with the cache file %.2f, loadAll + parse %.2f\n",
            loadCold / catCold, keptCold / catCold, parseCold / catCold);
    } else {
        std::printf("cold: not measured, cannot write /proc/sys/vm/drop_caches (needs root)\n");
    }

    runCat();  // every side reads from a warm page cache
    const double loadWarm = bestSeconds(repetitions, [&] { load(false); });
    const double writtenWarm = bestSeconds(repetitions, [&] { load(false, Kept::Written); });
    const double keptWarm = bestSeconds(repetitions, [&] { load(false, Kept::Current); });
    const double parseWarm = bestSeconds(repetitions, [&] { load(true); });
    const double catWarm = bestSeconds(repetitions, runCat);
    report("warm loadAll", files, megabytes, loadWarm);
    report("warm loadAll, cache file", files, megabytes, keptWarm);
    report("warm loadAll, writing it", files, megabytes, writtenWarm);
    report("warm loadAll + parse", files, megabytes, parseWarm);
    report("warm cat > /dev/null", files, megabytes, catWarm);
    std::printf("warm ratio to cat: loadAll %.2f, with the cache file %.2f, writing it %.2f, "
                "loadAll + parse %.2f\n",
        loadWarm / catWarm, keptWarm / catWarm, writtenWarm / catWarm, parseWarm / catWarm);
    if (parsed != objects)
        std::printf("OBJECT COUNT MISMATCH: %lld parsed, %lld written\n", parsed, objects);
    std::filesystem::remove_all(dir);
    return parsed == objects ? 0 : 1;
}
