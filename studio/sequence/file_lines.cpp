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
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
    size_t start = 0;
    size_t i = 0;
    while (i < bytes.size()) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        // Most lines of a sequence are empty; they need no allocation.
        lines.append(i == start ? QString() : platform::codepage::fromAnsi(bytes.substr(start, i - start)));
        i += (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
        start = i;
    }
    if (start < bytes.size())
        lines.append(platform::codepage::fromAnsi(bytes.substr(start)));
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

std::string loadBytes(const QString& path)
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
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail(path, "read", errno);
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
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
