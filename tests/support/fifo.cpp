#include "tests/support/fifo.h"

#include <fcntl.h>
#include <future>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace mirabo::test {

Fifo::Fifo(std::string path)
    : path_(std::move(path))
{
    if (::mkfifo(path_.c_str(), 0600) != 0)
        throw std::runtime_error("mkfifo " + path_);
}

Fifo::~Fifo()
{
    ::unlink(path_.c_str());
}

bool Fifo::returnsWithin(const std::function<void()>& call, std::chrono::milliseconds deadline) const
{
    std::packaged_task<void()> task(call);
    std::future<void> done = task.get_future();
    std::thread thread(std::move(task));
    const bool returned = done.wait_for(deadline) == std::future_status::ready;
    // A writer that opens and closes at once gives a blocked reader its end
    // of file; until the reader has opened, the open fails and is retried.
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
    }
    thread.join();
    return returned;
}

}  // namespace mirabo::test
