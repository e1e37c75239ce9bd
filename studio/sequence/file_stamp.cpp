/*
 * Builds FileStamps from stat results and reads the coarse real-time clock, converting both to
 * signed nanoseconds since the epoch.
 */
#include "studio/sequence/file_stamp.h"

#include <QFile>
#include <ctime>
#include <sys/stat.h>

namespace mirabo::studio {

namespace {

std::int64_t nanoseconds(const struct timespec& t)
{
    // For example, 2 s and 5 ns give 2'000'000'005.
    return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

}  // namespace

FileStamp stampOf(const struct stat& st)
{
    return {std::uint64_t(st.st_dev), std::uint64_t(st.st_ino), std::int64_t(st.st_size),
        nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

std::optional<FileStamp> stampOf(const QString& path)
{
    struct stat st;
    // stat follows links, and any failure, such as a missing file, yields no stamp.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return stampOf(st);
}

std::int64_t fileClockNs()
{
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return nanoseconds(now);
}

}  // namespace mirabo::studio
