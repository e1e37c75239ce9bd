// The studio's start on a large sequence directory: from making the main
// window to its first painted canvas, beside the library's load of the same
// directory (SequenceCache::loadAll) in the same run. The window's start
// includes that load, so the difference is what the window adds: the list,
// the settings, the layout and the first paint.
//
// Usage: bench_studio_start [files=10000] [repetitions=3]
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "studio/sequence/sequence_cache.h"
#include "studio/window/canvas_view.h"
#include "studio/window/main_window.h"

using namespace mirabo::studio;

namespace {

// Ends the wait once the watched widget has painted.
class FirstPaint : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

double windowStartMs(const QString& directory)
{
    QElapsedTimer clock;
    clock.start();
    StudioOptions options;
    options.sequenceDirectory = directory;
    options.sequence = QStringLiteral("SEQ00000.SEQ");
    MainWindow window(options);
    FirstPaint watch;
    window.canvas()->installEventFilter(&watch);
    window.show();
    while (!watch.painted)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // The paint event has been delivered; let it finish.
    QCoreApplication::processEvents();
    return clock.nsecsElapsed() / 1e6;
}

double loadMs(const QString& directory)
{
    QElapsedTimer clock;
    clock.start();
    SequenceCache cache;
    cache.loadAll(directory, QStringLiteral("*.SEQ"), false);
    return clock.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int files = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int repetitions = argc > 2 ? std::atoi(argv[2]) : 3;

    std::string pattern = (std::filesystem::temp_directory_path() / "mirabo-bench-start-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return 1;
    const std::filesystem::path dir = pattern;
    // The window's settings and the load cache file go to folders of the
    // run's own.
    qputenv("MIRABO_CONFIG_DIR", QByteArray::fromStdString((dir / "config").string()));
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString((dir / "cache").string()));
    const std::filesystem::path sequences = dir / "seqs";
    std::filesystem::create_directories(sequences);
    // The demo's main sequence under many names: a real file of seven objects.
    const std::filesystem::path source = MIRABO_SOURCE_DIR "/examples/demo/MAIN.SEQ";
    for (int i = 0; i < files; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "SEQ%05d.SEQ", i);
        std::filesystem::copy_file(source, sequences / name);
    }
    const QString directory = QString::fromStdString(sequences.string());

    double load = 1e9;
    double start = 1e9;
    for (int i = 0; i < repetitions; ++i) {
        load = std::min(load, loadMs(directory));
        start = std::min(start, windowStartMs(directory));
    }
    std::printf(
        "sequence directory: %d files (examples/demo/MAIN.SEQ copies), best of %d\n", files, repetitions);
    std::printf("  library load (SequenceCache::loadAll)   %9.1f ms\n", load);
    std::printf("  window start to first painted canvas    %9.1f ms   (%.2f x the load; goal <= 1.5 x)\n",
        start, start / load);
    std::filesystem::remove_all(dir);
    return 0;
}
