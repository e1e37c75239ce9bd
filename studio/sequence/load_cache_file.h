#pragma once

// The load of a sequence directory kept in a file between starts: the path,
// stamp and bytes of every file the load read. A later load of the same
// directory takes a file's bytes from it only where the file still has the
// recorded stamp and had settled before the recording load began (see
// `settled`); every other file is read again and the load file is written
// afresh. A load file that is not exactly what was written (cut short,
// changed, of another directory or format, not the user's own) is not used
// at all.

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "studio/sequence/file_stamp.h"

namespace mirabo::studio {

struct LoadCacheEntry {
    QString path;
    FileStamp stamp;
    std::string_view bytes;  // into the LoadCacheFile read, or the caller's when written
};

struct LoadCacheFile {
    std::int64_t startedNs = 0;  // the file clock when the recording load began
    std::vector<LoadCacheEntry> entries;
    std::shared_ptr<const char> contents;  // the mapped file the entries' bytes point into
};

// $XDG_CACHE_HOME/mirabo, else ~/.cache/mirabo.
QString defaultLoadCacheFolder();

// What tells the loads of one directory, mask and depth from all others.
QString loadCacheKey(const QString& directory, const QString& mask, bool recursive);
// The file in `folder` that keeps the load with that key.
QString loadCachePath(const QString& folder, const QString& key);

// None when there is no such file or it cannot be trusted.
std::optional<LoadCacheFile> readLoadCache(const QString& path, const QString& key);
// Replaces the file whole or leaves it as it was (false): a load cache that
// cannot be written is merely missing at the next start.
bool writeLoadCache(const QString& path, const QString& key, std::int64_t startedNs,
    const std::vector<LoadCacheEntry>& entries);

// Whether a file stamped `recorded` by a load that began at `startedNs` may
// be taken from the load cache when it is stamped `now`. A change in the same
// tick of the file clock as the recording, or within the coarse time steps
// some file systems keep, could leave the stamp as it was, so such a file is
// read again.
bool settled(const FileStamp& recorded, const FileStamp& now, std::int64_t startedNs);

}  // namespace mirabo::studio
