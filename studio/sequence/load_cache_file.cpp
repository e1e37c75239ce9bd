#include "studio/sequence/load_cache_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "studio/sequence/block_checksum.h"

namespace mirabo::studio {

namespace {

// Layout, integers in the machine's own order (the format number read in
// another order is not 1):
//   header:  magic (8 bytes), format u32, reserved u32, payload size u64, checksum u64
//   payload: key size u32, key (UTF-8), start time i64, entry count u64, then
//            per entry: device u64, inode u64, size i64, modified i64,
//            changed i64, path size u32, bytes size u64, path (UTF-8), bytes
constexpr char magic[8] = {'M', 'I', 'R', 'S', 'E', 'Q', 'L', 'C'};
constexpr std::uint32_t format = 1;
constexpr std::size_t headerSize = 32;
constexpr std::uint64_t entryFixedSize = 5 * 8 + 4 + 8;

// A time step no file system we know of rounds to more than: the sub-second
// part of a stamp is zero only where times are kept in whole (or two) seconds.
constexpr std::int64_t fineStepNs = 10'000'000;
constexpr std::int64_t coarseStepNs = 2'000'000'000;

class Reader {
public:
    Reader(const char* begin, const char* end)
        : at_(begin)
        , end_(end)
    {
    }
    template <typename T> bool take(T& value)
    {
        if (std::size_t(end_ - at_) < sizeof value)
            return false;
        std::memcpy(&value, at_, sizeof value);
        at_ += sizeof value;
        return true;
    }
    bool take(std::string_view& bytes, std::uint64_t size)
    {
        if (std::uint64_t(end_ - at_) < size)
            return false;
        bytes = std::string_view(at_, std::size_t(size));
        at_ += size;
        return true;
    }
    bool atEnd() const { return at_ == end_; }

private:
    const char* at_;
    const char* end_;
};

// Writes through a buffer and sums what it writes.
class Writer {
public:
    explicit Writer(int fd)
        : fd_(fd)
    {
        buffer_.reserve(capacity);
    }
    template <typename T> void put(const T& value)
    {
        put(std::string_view(reinterpret_cast<const char*>(&value), sizeof value));
    }
    void put(std::string_view bytes)
    {
        checksum_.add(bytes.data(), bytes.size());
        if (buffer_.size() + bytes.size() > capacity)
            flush();
        if (bytes.size() >= capacity)
            writeOut(bytes);
        else
            buffer_.append(bytes);
    }
    bool finish()
    {
        flush();
        return ok_;
    }
    std::uint64_t checksum() const { return checksum_.value(); }

private:
    static constexpr std::size_t capacity = 1 << 20;

    void flush()
    {
        writeOut(buffer_);
        buffer_.clear();
    }
    void writeOut(std::string_view bytes)
    {
        while (ok_ && !bytes.empty()) {
            const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR)
                continue;
            ok_ = n > 0;
            if (ok_)
                bytes.remove_prefix(std::size_t(n));
        }
    }

    int fd_;
    std::string buffer_;
    BlockChecksum checksum_;
    bool ok_ = true;
};

std::optional<LoadCacheFile> parse(std::shared_ptr<const char> contents, std::size_t size, const QString& key)
{
    const char* const begin = contents.get();
    Reader header(begin, begin + headerSize);
    char fileMagic[8];
    std::uint64_t payloadSize = 0, checksum = 0;
    std::uint32_t fileFormat = 0, reserved = 0;
    if (!header.take(fileMagic) || !header.take(fileFormat) || !header.take(reserved)
        || !header.take(payloadSize) || !header.take(checksum))
        return std::nullopt;
    if (std::memcmp(fileMagic, magic, sizeof magic) != 0 || fileFormat != format
        || payloadSize != size - headerSize)
        return std::nullopt;
    BlockChecksum sum;
    sum.add(begin + headerSize, payloadSize);
    if (sum.value() != checksum)
        return std::nullopt;

    Reader payload(begin + headerSize, begin + size);
    std::uint32_t keySize = 0;
    std::string_view fileKey;
    LoadCacheFile load;
    std::uint64_t count = 0;
    if (!payload.take(keySize) || !payload.take(fileKey, keySize) || !payload.take(load.startedNs)
        || !payload.take(count))
        return std::nullopt;
    if (QString::fromUtf8(fileKey.data(), qsizetype(fileKey.size())) != key)
        return std::nullopt;
    // Every entry takes at least its fixed fields, so a count beyond that is
    // damage, not a reason to reserve memory.
    if (count > payloadSize / entryFixedSize)
        return std::nullopt;
    load.entries.reserve(std::size_t(count));
    for (std::uint64_t i = 0; i < count; ++i) {
        LoadCacheEntry& entry = load.entries.emplace_back();
        std::uint32_t pathSize = 0;
        std::uint64_t bytesSize = 0;
        std::string_view path;
        if (!payload.take(entry.stamp.device) || !payload.take(entry.stamp.inode)
            || !payload.take(entry.stamp.size) || !payload.take(entry.stamp.modifiedNs)
            || !payload.take(entry.stamp.changedNs) || !payload.take(pathSize) || !payload.take(bytesSize)
            || !payload.take(path, pathSize) || !payload.take(entry.bytes, bytesSize))
            return std::nullopt;
        entry.path = QString::fromUtf8(path.data(), qsizetype(path.size()));
    }
    if (!payload.atEnd())
        return std::nullopt;
    load.contents = std::move(contents);  // the buffer moves, the views stay valid
    return load;
}

}  // namespace

QString defaultLoadCacheFolder()
{
    const QString xdg = qEnvironmentVariable("XDG_CACHE_HOME");
    return (xdg.isEmpty() ? QDir::homePath() + QLatin1String("/.cache") : xdg) + QLatin1String("/mirabo");
}

QString loadCacheKey(const QString& directory, const QString& mask, bool recursive)
{
    // The paths of the entries are spelled as the directory was given, and
    // the same relative spelling names other directories elsewhere.
    return QFileInfo(directory).absoluteFilePath() + u'\n' + directory + u'\n' + mask + u'\n'
        + (recursive ? u'1' : u'0');
}

QString loadCachePath(const QString& folder, const QString& key)
{
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex();
    return folder + QLatin1String("/seqload-") + QLatin1String(hash.left(32)) + QLatin1String(".cache");
}

std::optional<LoadCacheFile> readLoadCache(const QString& path, const QString& key)
{
    const int fd
        = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    std::optional<LoadCacheFile> load;
    struct stat st;
    // Only a file of the user's own that nobody else may write can stand for
    // the sequences: they end up as commands sent to exchanges.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 022) == 0
        && std::uint64_t(st.st_size) >= headerSize) {
        // Mapped rather than read: the bytes are copied once, straight from
        // the page cache into the sequences, and a buffer of the file's size
        // would cost as many page faults again. Cache files are only ever
        // replaced by a rename, never cut short under a reader.
        const auto size = std::size_t(st.st_size);
        void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (mapped != MAP_FAILED) {
            std::shared_ptr<const char> contents(static_cast<const char*>(mapped),
                [size](const char* p) { ::munmap(const_cast<char*>(p), size); });
            load = parse(std::move(contents), size, key);
        }
    }
    ::close(fd);
    return load;
}

bool writeLoadCache(const QString& path, const QString& key, std::int64_t startedNs,
    const std::vector<LoadCacheEntry>& entries)
{
    // The folder is made private; the folders above it are the user's.
    const QString folder = QFileInfo(path).absolutePath();
    QDir().mkpath(QFileInfo(folder).absolutePath());
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
        return false;
    static std::atomic<unsigned> counter{0};
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temporary
        = target + ".tmp" + QByteArray::number(::getpid()) + '-' + QByteArray::number(counter++);
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = ::lseek(fd, off_t(headerSize), SEEK_SET) == off_t(headerSize);
    Writer out(fd);
    const QByteArray keyBytes = key.toUtf8();
    out.put(std::uint32_t(keyBytes.size()));
    out.put(std::string_view(keyBytes.constData(), std::size_t(keyBytes.size())));
    out.put(startedNs);
    out.put(std::uint64_t(entries.size()));
    std::uint64_t payloadSize = 4 + std::uint64_t(keyBytes.size()) + 8 + 8;
    for (const LoadCacheEntry& entry : entries) {
        const QByteArray pathBytes = entry.path.toUtf8();
        out.put(entry.stamp.device);
        out.put(entry.stamp.inode);
        out.put(entry.stamp.size);
        out.put(entry.stamp.modifiedNs);
        out.put(entry.stamp.changedNs);
        out.put(std::uint32_t(pathBytes.size()));
        out.put(std::uint64_t(entry.bytes.size()));
        out.put(std::string_view(pathBytes.constData(), std::size_t(pathBytes.size())));
        out.put(entry.bytes);
        payloadSize += entryFixedSize + std::uint64_t(pathBytes.size()) + entry.bytes.size();
    }
    ok = out.finish() && ok;
    char header[headerSize];
    const std::uint32_t reserved = 0;
    const std::uint64_t checksum = out.checksum();
    std::memcpy(header, magic, 8);
    std::memcpy(header + 8, &format, 4);
    std::memcpy(header + 12, &reserved, 4);
    std::memcpy(header + 16, &payloadSize, 8);
    std::memcpy(header + 24, &checksum, 8);
    ok = ok && ::pwrite(fd, header, headerSize, 0) == ssize_t(headerSize);
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temporary.constData(), target.constData()) == 0)
        return true;
    ::unlink(temporary.constData());
    return false;
}

bool settled(const FileStamp& recorded, const FileStamp& now, std::int64_t startedNs)
{
    if (!(recorded == now))
        return false;
    const bool wholeSeconds
        = recorded.modifiedNs % 1'000'000'000 == 0 && recorded.changedNs % 1'000'000'000 == 0;
    const std::int64_t before = startedNs - (wholeSeconds ? coarseStepNs : fineStepNs);
    return recorded.modifiedNs < before && recorded.changedNs < before;
}

}  // namespace mirabo::studio
