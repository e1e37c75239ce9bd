#pragma once

// Reading many sequence files at once. A directory of thousands of files is
// read on every start; the reads run on all cores (and keep the disk busy
// when the files are not in memory), and the results come back in the order
// of the names so that the cache looks exactly as if the files had been read
// one after another.

#include <QStringList>
#include <exception>
#include <string>
#include <vector>

namespace mirabo::studio {

struct LoadedFile {
    std::string bytes;
    std::exception_ptr error;  // set instead of the bytes when the file could not be read
};

// One result per path, at the path's position. Files after one that failed
// are still read; the caller stops at the first error.
std::vector<LoadedFile> loadFiles(const QStringList& paths);

}  // namespace mirabo::studio
