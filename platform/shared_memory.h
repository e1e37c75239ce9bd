#pragma once

// Named shared memory and a named mutex shared by all processes of one user.
//
// A name such as "NCChannels" becomes the system name
// "/<prefix>NCChannels-<uid>": the prefix is $MIRABO_SHM_PREFIX when set,
// else "mirabo-"; the uid keeps the users of one machine apart. Segments are
// readable and writable by their user only.

#include <cstddef>
#include <string>

#include "platform/export.h"

namespace mirabo::platform {

MIRABO_PLATFORM_API std::string sharedMemorySystemName(const std::string& name);

class MIRABO_PLATFORM_API SharedMemory {
public:
    SharedMemory() = default;
    ~SharedMemory();
    SharedMemory(SharedMemory&& other) noexcept;
    SharedMemory& operator=(SharedMemory&& other) noexcept;
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;

    // Opens the segment, creating it filled with zero bytes when absent, and
    // maps `size` bytes of it (a smaller segment is grown with zero bytes).
    // A segment found that belongs to another user or that others may use is
    // refused. False on failure, with errorString().
    bool open(const std::string& name, std::size_t size);
    // Unmaps; the segment lives on until remove().
    void close();
    // Removes the name; processes that have it mapped keep their mapping.
    static bool remove(const std::string& name);

    bool isOpen() const { return data_ != nullptr; }
    // True when open() made the segment rather than finding it.
    bool created() const { return created_; }
    void* data() const { return data_; }
    std::size_t size() const { return size_; }
    const std::string& errorString() const { return error_; }

private:
    void* data_ = nullptr;
    std::size_t size_ = 0;
    bool created_ = false;
    std::string error_;
};

// A mutex that every process of the user reaching it by the same name shares.
// Like the original platform's mutexes it is recursive for its owning thread
// and survives its owner: when the owner dies while holding it, the next
// locker gets it (and abandoned() tells so) instead of waiting forever.
// It lives in a small shared segment of its own, "<name>.mutex". Unlock
// before the object goes: destroying it does not release a held lock.
class MIRABO_PLATFORM_API NamedMutex {
public:
    NamedMutex() = default;
    NamedMutex(NamedMutex&&) noexcept = default;
    NamedMutex& operator=(NamedMutex&&) noexcept = default;

    bool open(const std::string& name);
    static bool remove(const std::string& name);
    bool isOpen() const { return memory_.isOpen(); }

    // Waits at most timeoutMs; false on timeout or error.
    bool lock(int timeoutMs);
    void unlock();
    // True when the last successful lock() took the mutex over from an owner
    // that died holding it: the data it guards may be half written.
    bool abandoned() const { return abandoned_; }
    const std::string& errorString() const { return memory_.errorString(); }

private:
    SharedMemory memory_;
    bool abandoned_ = false;
};

}  // namespace mirabo::platform
