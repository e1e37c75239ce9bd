/*
 * Runs indexed work on the caller and on helper threads that all claim indexes from one atomic
 * counter, so each index is taken once; loadFiles uses this to read every path into its own result
 * slot.
 */
#include "studio/sequence/parallel_load.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "studio/sequence/file_lines.h"

namespace mirabo::studio {

namespace {

// Below this many items a thread costs more than it saves.
constexpr qsizetype itemsPerThread = 64;

}  // namespace

void forEachOnAllCores(qsizetype count, const std::function<void(qsizetype)>& work)
{
    std::atomic<qsizetype> next{0};
    auto drain = [&] {
        for (qsizetype i = next++; i < count; i = next++)
            work(i);
    };
    const auto cores = static_cast<qsizetype>(std::max(1u, std::thread::hardware_concurrency()));
    // Example: 200 items on 8 cores give min(8, 200 / 64 + 1) - 1 = 3 helpers beside the caller.
    // Under 64 items there are none.
    const qsizetype helpers = std::min(cores, count / itemsPerThread + 1) - 1;
    std::vector<std::jthread> threads;
    threads.reserve(static_cast<size_t>(helpers));
    for (qsizetype t = 0; t < helpers; ++t)
        threads.emplace_back(drain);
    // The caller drains too. The jthreads join as the vector is destroyed, so all work has
    // returned before this function does.
    drain();
}

std::vector<LoadedFile> loadFiles(const QStringList& paths)
{
    std::vector<LoadedFile> loaded(static_cast<size_t>(paths.size()));
    forEachOnAllCores(paths.size(), [&](qsizetype i) {
        LoadedFile& file = loaded[static_cast<size_t>(i)];
        try {
            file.bytes = loadBytes(paths[i], &file.stamp);
        } catch (...) {
            file.error = std::current_exception();
        }
    });
    return loaded;
}

}  // namespace mirabo::studio
