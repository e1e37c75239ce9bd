#include "platform/shared_memory.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

#include "platform/process.h"

namespace mirabo::platform {

namespace {

std::string errnoText(const char* what)
{
    return std::string(what) + ": " + std::generic_category().message(errno);
}

// The mutex segment starts zero-filled. Whoever moves `state` from 0 to its
// own pid initialises the mutex and then sets it to kReady; the others wait.
// If the initialiser dies half-way, a waiter that finds its pid gone takes
// the job over, so a crash can never leave the name unusable.
constexpr int32_t kReady = -1;
constexpr int kInitWaitMs = 5000;

struct MutexBlock {
    int32_t state;
    pthread_mutex_t mutex;
};

bool initialiseMutex(pthread_mutex_t* mutex)
{
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    const bool ok = pthread_mutex_init(mutex, &attr) == 0;
    pthread_mutexattr_destroy(&attr);
    return ok;
}

}  // namespace

std::string sharedMemorySystemName(const std::string& name)
{
    const char* prefix = std::getenv("MIRABO_SHM_PREFIX");
    return '/' + std::string(prefix ? prefix : "mirabo-") + name + '-' + std::to_string(getuid());
}

SharedMemory::~SharedMemory()
{
    close();
}

SharedMemory::SharedMemory(SharedMemory&& other) noexcept
    : data_(std::exchange(other.data_, nullptr))
    , size_(std::exchange(other.size_, 0))
    , created_(other.created_)
    , error_(std::move(other.error_))
{
}

SharedMemory& SharedMemory::operator=(SharedMemory&& other) noexcept
{
    if (this != &other) {
        close();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        created_ = other.created_;
        error_ = std::move(other.error_);
    }
    return *this;
}

bool SharedMemory::open(const std::string& name, std::size_t size)
{
    close();
    error_.clear();
    created_ = false;
    if (name.empty() || name.find('/') != std::string::npos || size == 0) {
        error_ = "invalid shared memory name or size";
        return false;
    }
    const std::string systemName = sharedMemorySystemName(name);
    int fd = -1;
    // Another process may remove the name between our two attempts.
    for (int attempt = 0; fd < 0 && attempt < 3; ++attempt) {
        fd = shm_open(systemName.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        if (fd >= 0)
            created_ = true;
        else if (errno == EEXIST)
            fd = shm_open(systemName.c_str(), O_RDWR, 0);
        if (fd < 0 && errno != ENOENT)
            break;
    }
    if (fd < 0) {
        error_ = errnoText(systemName.c_str());
        return false;
    }
    // The names are predictable: a segment found under one may have been
    // made first by another local user, who would then read and rewrite
    // what we store, shrink it under our mapping, or hold the robust mutex
    // whose list the C library follows. Only our own private one is used.
    struct stat st { };
    if (fstat(fd, &st) != 0) {
        error_ = errnoText(systemName.c_str());
        ::close(fd);
        return false;
    }
    if (st.st_uid != geteuid() || (st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        error_ = systemName + ": refused: made by uid " + std::to_string(st.st_uid) + " with mode "
            + std::to_string((st.st_mode >> 6) & 7) + std::to_string((st.st_mode >> 3) & 7)
            + std::to_string(st.st_mode & 7) + "; only a segment of uid " + std::to_string(geteuid())
            + " that no one else may use is opened (remove it to start afresh)";
        ::close(fd);
        return false;
    }
    // Growing only: an opener that comes before the creator's ftruncate and
    // the creator both set the same size, and nobody cuts off written data.
    // The size is checked again just before the map, so that nothing is
    // mapped past the end of the segment.
    if ((static_cast<std::size_t>(st.st_size) < size && ftruncate(fd, off_t(size)) != 0)
        || fstat(fd, &st) != 0 || static_cast<std::size_t>(st.st_size) < size) {
        error_ = errnoText(systemName.c_str());
        ::close(fd);
        return false;
    }
    void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    if (data == MAP_FAILED) {
        error_ = errnoText(systemName.c_str());
        return false;
    }
    data_ = data;
    size_ = size;
    return true;
}

void SharedMemory::close()
{
    if (data_)
        munmap(data_, size_);
    data_ = nullptr;
    size_ = 0;
}

bool SharedMemory::remove(const std::string& name)
{
    return shm_unlink(sharedMemorySystemName(name).c_str()) == 0 || errno == ENOENT;
}

bool NamedMutex::open(const std::string& name)
{
    if (!memory_.open(name + ".mutex", sizeof(MutexBlock)))
        return false;
    auto* block = static_cast<MutexBlock*>(memory_.data());
    std::atomic_ref<int32_t> state(block->state);
    const int32_t self = getpid();
    for (int waited = 0; waited < kInitWaitMs;) {
        int32_t seen = state.load(std::memory_order_acquire);
        if (seen == kReady)
            return true;
        const bool orphaned = seen > 0 && seen != self && !processExists(seen);
        if (seen == 0 || orphaned) {
            if (state.compare_exchange_strong(seen, self, std::memory_order_acq_rel)) {
                if (!initialiseMutex(&block->mutex))
                    break;
                state.store(kReady, std::memory_order_release);
                return true;
            }
            continue;
        }
        usleep(1000);
        ++waited;
    }
    memory_.close();
    return false;
}

bool NamedMutex::remove(const std::string& name)
{
    return SharedMemory::remove(name + ".mutex");
}

bool NamedMutex::lock(int timeoutMs)
{
    abandoned_ = false;
    if (!isOpen())
        return false;
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    const long ms = timeoutMs > 0 ? timeoutMs : 0;
    deadline.tv_sec += ms / 1000;
    deadline.tv_nsec += (ms % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    auto* mutex = &static_cast<MutexBlock*>(memory_.data())->mutex;
    const int rc = pthread_mutex_clocklock(mutex, CLOCK_MONOTONIC, &deadline);
    if (rc == EOWNERDEAD) {
        pthread_mutex_consistent(mutex);
        abandoned_ = true;
        return true;
    }
    return rc == 0;
}

void NamedMutex::unlock()
{
    if (isOpen())
        pthread_mutex_unlock(&static_cast<MutexBlock*>(memory_.data())->mutex);
}

}  // namespace mirabo::platform
