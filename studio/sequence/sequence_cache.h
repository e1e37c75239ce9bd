#pragma once

// The sequence cache: every sequence file of the sequence directory held as
// its text, keyed by file name without directory. Every read of a sequence
// takes its text from here and every save updates it.

#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mirabo::studio {

class CachedSequence {
public:
    QString Filename;  // the full path when read from disk, the bare name when stored by a save
    // The file's bytes as on disk. They are split into lines only when the
    // sequence is read: a directory of thousands of files is loaded on every
    // start, and most of its sequences are never opened.
    std::string Bytes;
    QStringList lines() const;
};

// How the last load came by its files.
struct LoadCounts {
    qsizetype fromLoadCache = 0;  // taken from the load cache file
    qsizetype read = 0;           // read from their files
    bool loadCacheWritten = false;
};

class SequenceCache {
public:
    // Not sorted; a key may appear twice (files of one name in different
    // directories) and lookups take the first. Keys compare without case.
    std::vector<std::pair<QString, std::unique_ptr<CachedSequence>>> Sequences;

    // Appends the full path of every file of the directory that matches the
    // mask (without regard to case), in directory order; then, when
    // recursive, the files of each subdirectory, depth first. Links to
    // directories are not followed, so a link loop cannot trap the scan.
    static void scanFiles(const QString& directory, const QString& mask, bool recursive, QStringList& files);

    // Where loadAll keeps what it read for the next load of the same
    // directory (load_cache_file.h); empty: nowhere.
    QString LoadCacheFolder;
    LoadCounts LastLoad;

    SequenceCache();

    // Replaces the cache with the files found. Without `failures`, a file
    // that cannot be read stops the load with a SequenceError and the files
    // read before it stay; with it, the file's error is added there and the
    // others load. Files unchanged since the load cache file was written
    // are taken from it, with the same result.
    void loadAll(
        const QString& directory, const QString& mask, bool recursive, QStringList* failures = nullptr);

    // The lines of the first entry with that name; empty when there is none.
    QStringList getText(const QString& name) const;
    // Replaces the lines of the first entry named like the path's file, or
    // adds an entry under the bare file name.
    void putText(const QString& path, const QStringList& text);
    bool freeAll();

    const CachedSequence* find(const QString& name) const;
    QStringList names() const;
};

QString sequenceKey(const QString& path);

}  // namespace mirabo::studio
