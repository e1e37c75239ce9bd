#include "studio/sequence/file_lines.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/codepage.h"
#include "studio/sequence/sequence_error.h"

namespace mirabo::studio {

namespace {

[[noreturn]] void fail(const QString& path, const char* action, int error)
{
    throw SequenceError(QStringLiteral("%1: cannot %2: %3")
                            .arg(path, QLatin1String(action), QString::fromLocal8Bit(std::strerror(error))));
}

class Descriptor {
public:
    explicit Descriptor(int fd)
        : fd_(fd)
    {
    }
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

QStringList linesFromBytes(std::string_view bytes)
{
    // Windows-1252 differs from Latin-1 only in 0x80..0x9F; a file without
    // those bytes (nearly every file) takes Qt's vectorised Latin-1 path.
    const bool latin1 = std::none_of(bytes.begin(), bytes.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x80 && u < 0xA0;
    });
    auto text = [latin1](std::string_view line) {
        return latin1 ? QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size()))
                      : platform::codepage::fromAnsi(line);
    };
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    const char* start = begin;
    while (start < end) {
        const char* p = start;
        while (p < end && *p != '\r' && *p != '\n')
            ++p;
        if (p == end) {
            lines.append(text(std::string_view(start, static_cast<size_t>(end - start))));
            break;
        }
        // Most lines of a sequence are empty; they need no allocation.
        lines.append(p == start ? QString() : text(std::string_view(start, static_cast<size_t>(p - start))));
        start = p + ((*p == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1);
    }
    return lines;
}

std::string bytesFromLines(const QStringList& lines)
{
    std::string bytes;
    for (const QString& line : lines) {
        bytes += platform::codepage::toAnsi(line);
        bytes += "\r\n";
    }
    return bytes;
}

std::string loadBytes(const QString& path, FileStamp* stamp)
{
    const QByteArray name = QFile::encodeName(path);
    Descriptor fd(::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0)
        fail(path, "open", errno);
    struct stat st;
    if (::fstat(fd.get(), &st) != 0)
        fail(path, "read", errno);
    if (!S_ISREG(st.st_mode))
        fail(path, "read", S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    if (stamp)
        *stamp = stampOf(st);
    // Read straight into the result, sized by the file with one byte more
    // so that the end is seen in the same pass; a file that grows meanwhile
    // still reads whole.
    std::string bytes(static_cast<size_t>(st.st_size) + 1, '\0');
    size_t used = 0;
    for (;;) {
        if (used == bytes.size())
            bytes.resize(bytes.size() * 2);
        const ssize_t n = ::read(fd.get(), bytes.data() + used, bytes.size() - used);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail(path, "read", errno);
        if (n == 0)
            break;
        used += static_cast<size_t>(n);
    }
    bytes.resize(used);
    return bytes;
}

QStringList loadLines(const QString& path)
{
    return linesFromBytes(loadBytes(path));
}

void saveBytes(const QString& path, std::string_view bytes)
{
    // A link is written through: the file it leads to is replaced, beside
    // itself, and the link stays a link.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QByteArray target = QFile::encodeName(canonical.isEmpty() ? path : canonical);
    struct stat original;
    const bool replacing = ::stat(target.constData(), &original) == 0 && S_ISREG(original.st_mode);
    static std::atomic<unsigned> counter{0};
    QByteArray temporary;
    int fd = -1;
    // O_EXCL on a name of our own: the temporary file is never another file or
    // link. A replaced file starts private and then takes the original's mode
    // and group, so that a private sequence stays private.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = target + ".tmp" + QByteArray::number(::getpid()) + '-' + QByteArray::number(counter++);
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replacing ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        fail(path, "write", errno);
    Descriptor file(fd);
    // Only a member of the group (or root) may give the file that group; for
    // anyone else the writer's group stays.
    if (replacing
        && ((::fchown(file.get(), uid_t(-1), original.st_gid) != 0 && errno != EPERM)
            || ::fchmod(file.get(), original.st_mode & 07777) != 0)) {
        const int error = errno;
        ::unlink(temporary.constData());
        fail(path, "write", error);
    }
    if (!writeAll(file.get(), bytes) || ::fsync(file.get()) != 0 || ::close(file.release()) != 0
        || ::rename(temporary.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        fail(path, "write", error);
    }
    const QByteArray dir = QFile::encodeName(QFileInfo(QFile::decodeName(target)).absolutePath());
    Descriptor directory(::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() >= 0)
        ::fsync(directory.get());
}

}  // namespace mirabo::studio
