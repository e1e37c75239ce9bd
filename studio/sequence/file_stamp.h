#pragma once

// What tells one version of a file from another without reading it: the
// file it is (device and inode), its size and the times of its last change
// of content and of its entry. A file written, truncated, replaced by a
// rename, restored with old times (which sets the entry's time) or made
// unreadable gets a stamp of its own.

#include <QString>
#include <cstdint>
#include <optional>

struct stat;

namespace mirabo::studio {

struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;  // content
    std::int64_t changedNs = 0;   // entry: mode, owner, links, times
    bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(const struct stat& st);
// The stamp of the file a path leads to (through links); none when it
// cannot be examined.
std::optional<FileStamp> stampOf(const QString& path);

// The clock file times are taken from, in nanoseconds. It runs behind the
// fine clock by up to a tick, so a file changed after this was read has a
// time not earlier than it.
std::int64_t fileClockNs();

}  // namespace mirabo::studio
