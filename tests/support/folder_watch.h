#pragma once

// Waits for another process to write into a folder, woken by the kernel
// (inotify) when a file there is made, written or closed, instead of
// looking again and again.

#include <chrono>
#include <string>

namespace mirabo::test {

class FolderWatch {
public:
    explicit FolderWatch(const std::string& folder);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Returns once something in the folder changed since the last call (at
    // once if it already has), or false when the deadline passes first.
    bool waitForChange(std::chrono::steady_clock::time_point deadline);

private:
    int fd_ = -1;
};

}  // namespace mirabo::test
