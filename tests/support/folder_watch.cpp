/*
 * A nonblocking inotify descriptor watches the folder for files made, written, closed after
 * writing or moved in. waitForChange polls it for the time left, then drains every queued event.
 */
#include "tests/support/folder_watch.h"

#include <algorithm>
#include <poll.h>
#include <stdexcept>
#include <sys/inotify.h>
#include <unistd.h>

namespace mirabo::test {

FolderWatch::FolderWatch(const std::string& folder)
    : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    if (fd_ < 0
        || ::inotify_add_watch(fd_, folder.c_str(), IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO) < 0)
        throw std::runtime_error("cannot watch " + folder);
}

FolderWatch::~FolderWatch()
{
    ::close(fd_);
}

bool FolderWatch::waitForChange(std::chrono::steady_clock::time_point deadline)
{
    const auto left
        = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd pfd{fd_, POLLIN, 0};
    // A deadline already past becomes a zero timeout, so poll checks once without waiting; for
    // example, -30 ms left becomes 0.
    if (::poll(&pfd, 1, int(std::max<long long>(left.count(), 0))) <= 0)
        return false;
    // Every event so far counts as this one change.
    alignas(inotify_event) char events[4096];
    // The nonblocking read fails once the queue is empty, which ends the drain.
    while (::read(fd_, events, sizeof events) > 0) { }
    return true;
}

}  // namespace mirabo::test
