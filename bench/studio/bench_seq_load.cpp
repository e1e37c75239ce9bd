// Loading a sequence directory as the studio does on start-up: loadAll of
// every .SEQ file into the cache, then parsing each into an object list. The
// same files are `cat` to /dev/null by a real process in the same run, as the
// floor that reading the bytes alone costs.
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
    runCat();  // both sides read from a warm page cache

    long long parsed = 0;
    const double load = bestSeconds(repetitions, [&] {
        SequenceCache cache;
        cache.loadAll(directory, QStringLiteral("*.SEQ"), false);
        parsed = 0;
        ObjectList list;
        SequenceHeader header;
        for (const auto& [name, sequence] : cache.Sequences) {
            parseSequence(sequence->Data, name, list, header);
            parsed += list.count();
        }
    });
    const double cat = bestSeconds(repetitions, runCat);

    std::printf("%d files, %lld objects, %.1f MB, best of %d runs\n", files, objects,
        static_cast<double>(bytes) / (1 << 20), repetitions);
    std::printf("loadAll + parse  %9.0f files/s  %7.1f MB/s  (%.3f s)%s\n", files / load,
        static_cast<double>(bytes) / (1 << 20) / load, load,
        parsed == objects ? "" : "  (OBJECT COUNT MISMATCH)");
    std::printf("cat > /dev/null  %9.0f files/s  %7.1f MB/s  (%.3f s)\n", files / cat,
        static_cast<double>(bytes) / (1 << 20) / cat, cat);
    std::printf("ratio loadAll+parse / cat time %.1f\n", load / cat);
    std::filesystem::remove_all(dir);
    return parsed == objects ? 0 : 1;
}
