#pragma once

// Reading many sequence files at once. A directory of thousands of files is
// read on every start; the reads run on all cores (and keep the disk busy
// when the files are not in memory), and the results come back in the order
// of the names so that the cache looks exactly as if the files had been read
// one after another.

#include <QStringList>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "studio/sequence/file_stamp.h"

namespace mirabo::studio {

struct LoadedFile {
    std::string bytes;
    FileStamp stamp;           // of the file as it was opened
    std::exception_ptr error;  // set instead of the bytes when the file could not be read
};

// One result per path, at the path's position. Files after one that failed
// are still read; the caller stops at the first error.
std::vector<LoadedFile> loadFiles(const QStringList& paths);

// Calls work(i) once for every i below count, spread over all cores when
// there are enough items to pay for the threads.
void forEachOnAllCores(qsizetype count, const std::function<void(qsizetype)>& work);

}  // namespace mirabo::studio
