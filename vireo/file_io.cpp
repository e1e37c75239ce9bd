#include "vireo/file_io.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mirabo::vireo::io {

Reader::Reader(const char* fileName)
{
    if (!fileName)
        return;
    // Without O_NONBLOCK the open of a FIFO named like a channel or desktop
    // file waits for a writer; only a regular file is read, with blocking
    // reads.
    fd_ = ::open(fileName, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st;
    if (fd_ >= 0
        && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)
            || ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK) != 0)) {
        ::close(fd_);
        fd_ = -1;
    }
    if (fd_ >= 0)
        size_ = static_cast<uint64_t>(st.st_size);
}

Reader::~Reader()
{
    if (fd_ >= 0)
        ::close(fd_);
}

size_t Reader::read(void* buffer, size_t length)
{
    auto* out = static_cast<char*>(buffer);
    size_t done = 0;
    while (fd_ >= 0 && done < length) {
        const ssize_t n = ::read(fd_, out + done, length - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    position_ += done;
    // The file may grow while it is read; never report a negative remainder.
    if (position_ > size_)
        size_ = position_;
    return done;
}

ReplacingWriter::ReplacingWriter(const char* fileName)
{
    if (!fileName || !*fileName)
        return;
    // A link is written through: the file it leads to is replaced, beside
    // itself, and the link stays a link.
    char resolved[PATH_MAX];
    target_ = ::realpath(fileName, resolved) ? resolved : fileName;
    struct stat original { };
    const bool replacing = ::stat(target_.c_str(), &original) == 0 && S_ISREG(original.st_mode);
    static std::atomic<unsigned> counter{0};
    // O_EXCL with a name of our own: the temporary file is never someone
    // else's file or link. A new file takes its mode from the umask as any
    // other; a replaced one starts private and then takes the original's
    // mode and group, so that a private file stays private and a file of a
    // shared folder stays readable to the group it was given to.
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temporary_ = target_ + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replacing ? 0600 : 0666);
        if (fd_ < 0 && errno != EEXIST)
            break;
    }
    if (fd_ >= 0 && replacing) {
        // Only a member of the group (or root) may give the file that group;
        // for anyone else the writer's group stays.
        const bool kept = (::fchown(fd_, uid_t(-1), original.st_gid) == 0 || errno == EPERM)
            && ::fchmod(fd_, original.st_mode & 07777) == 0;
        if (!kept)
            discard();
    }
}

ReplacingWriter::~ReplacingWriter()
{
    discard();
}

void ReplacingWriter::discard()
{
    if (fd_ < 0)
        return;
    ::close(fd_);
    fd_ = -1;
    ::unlink(temporary_.c_str());
}

bool ReplacingWriter::write(const void* data, size_t length)
{
    const auto* in = static_cast<const char*>(data);
    while (fd_ >= 0 && length > 0) {
        const ssize_t n = ::write(fd_, in, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        in += n;
        length -= static_cast<size_t>(n);
    }
    return fd_ >= 0;
}

bool ReplacingWriter::commit()
{
    if (fd_ < 0)
        return false;
    if (::fsync(fd_) != 0) {
        discard();
        return false;
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 || ::rename(temporary_.c_str(), target_.c_str()) != 0) {
        ::unlink(temporary_.c_str());
        return false;
    }
    // Make the rename itself durable; the data is already safe either way.
    const auto slash = target_.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : target_.substr(0, slash);
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

}  // namespace mirabo::vireo::io
