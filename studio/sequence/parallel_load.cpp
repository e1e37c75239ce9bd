#include "studio/sequence/parallel_load.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "studio/sequence/file_lines.h"

namespace mirabo::studio {

namespace {

// Below this many files a thread costs more than it saves.
constexpr qsizetype filesPerThread = 64;

}  // namespace

std::vector<LoadedFile> loadFiles(const QStringList& paths)
{
    std::vector<LoadedFile> loaded(static_cast<size_t>(paths.size()));
    std::atomic<qsizetype> next{0};
    auto work = [&] {
        for (qsizetype i = next++; i < paths.size(); i = next++) {
            LoadedFile& file = loaded[static_cast<size_t>(i)];
            try {
                file.bytes = loadBytes(paths[i]);
            } catch (...) {
                file.error = std::current_exception();
            }
        }
    };
    const auto cores = static_cast<qsizetype>(std::max(1u, std::thread::hardware_concurrency()));
    const qsizetype helpers = std::min(cores, paths.size() / filesPerThread + 1) - 1;
    std::vector<std::jthread> threads;
    threads.reserve(static_cast<size_t>(helpers));
    for (qsizetype t = 0; t < helpers; ++t)
        threads.emplace_back(work);
    work();
    return loaded;
}

}  // namespace mirabo::studio
