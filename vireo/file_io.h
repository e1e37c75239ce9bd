#pragma once

// File access shared by the property list and the desktop: whole reads and
// writes that survive interrupted system calls, and a replace-by-rename
// writer so that a failed write never damages the previous file.

#include <cstddef>
#include <cstdint>
#include <string>

namespace mirabo::vireo::io {

// An open file for reading; closes itself.
class Reader {
public:
    explicit Reader(const char* fileName);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    // Bytes left between the read position and the end of the file.
    uint64_t remaining() const { return size_ - position_; }
    // Reads up to `length` bytes; gives how many came.
    size_t read(void* buffer, size_t length);

private:
    int fd_ = -1;
    uint64_t size_ = 0;
    uint64_t position_ = 0;
};

// Writes a temporary file beside the target and renames it over the target
// on commit(); dropped without commit(), it removes the temporary file. A
// target reached through symbolic links is the file they lead to; a
// replaced file keeps its mode and, where the writer may give it, its group.
class ReplacingWriter {
public:
    explicit ReplacingWriter(const char* fileName);
    ~ReplacingWriter();
    ReplacingWriter(const ReplacingWriter&) = delete;
    ReplacingWriter& operator=(const ReplacingWriter&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    bool write(const void* data, size_t length);
    // Flushes to disk, closes and renames; false (target untouched) on any failure.
    bool commit();

private:
    void discard();

    std::string target_;
    std::string temporary_;
    int fd_ = -1;
};

}  // namespace mirabo::vireo::io
