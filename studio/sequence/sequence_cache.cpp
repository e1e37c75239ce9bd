/*
 * Holds the sequence directory's files as raw bytes, keyed by bare file name. loadAll scans the
 * directory and takes files unchanged since the load cache file was written from that file. It
 * reads the rest from disk in parallel, stores everything in scan order and rewrites the load
 * cache file when it no longer matches. find and putText compare keys without case and act on the
 * first match.
 */
#include "studio/sequence/sequence_cache.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <optional>

#include "studio/sequence/file_lines.h"
#include "studio/sequence/load_cache_file.h"
#include "studio/sequence/parallel_load.h"
#include "studio/sequence/sequence_error.h"

namespace mirabo::studio {

namespace {

// The files' bytes, from the load cache file where it still holds them and
// read from disk otherwise. True when the load cache file held exactly these
// files, all unchanged.
bool loadThroughCache(const QString& cachePath, const QString& key, const QStringList& files,
    std::vector<LoadedFile>& loaded, LoadCounts& counts)
{
    loaded.assign(static_cast<size_t>(files.size()), {});
    // This is char rather than bool because std::vector<bool> packs bits, and the parallel pass
    // below writes separate elements from several threads.
    std::vector<char> taken(static_cast<size_t>(files.size()), 0);
    const std::optional<LoadCacheFile> kept = readLoadCache(cachePath, key);
    if (kept) {
        // Built before the parallel pass and only read during it. For a path listed twice, insert
        // keeps the later index.
        QHash<QString, qsizetype> byPath;
        byPath.reserve(static_cast<qsizetype>(kept->entries.size()));
        for (qsizetype i = 0; i < qsizetype(kept->entries.size()); ++i)
            byPath.insert(kept->entries[static_cast<size_t>(i)].path, i);
        forEachOnAllCores(files.size(), [&](qsizetype i) {
            const auto found = byPath.constFind(files[i]);
            if (found == byPath.constEnd())
                return;
            const LoadCacheEntry& entry = kept->entries[static_cast<size_t>(*found)];
            const std::optional<FileStamp> now = stampOf(files[i]);
            // A file whose stamp cannot be taken now, or that settled rejects against the cache's
            // start time, is left for the disk read.
            if (!now || !settled(entry.stamp, *now, kept->startedNs))
                return;
            LoadedFile& file = loaded[static_cast<size_t>(i)];
            file.bytes.assign(entry.bytes);
            file.stamp = *now;
            taken[static_cast<size_t>(i)] = 1;
        });
    }
    QStringList rest;
    // restAt maps each read result back to its place. Example: with A, B, C and only B taken, rest
    // is A, C and restAt is 0, 2.
    std::vector<size_t> restAt;
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (!taken[static_cast<size_t>(i)]) {
            rest.append(files[i]);
            restAt.push_back(static_cast<size_t>(i));
        }
    }
    std::vector<LoadedFile> read = loadFiles(rest);
    for (size_t i = 0; i < read.size(); ++i)
        loaded[restAt[i]] = std::move(read[i]);
    counts.read = rest.size();
    counts.fromLoadCache = files.size() - rest.size();
    // An entry for a file no longer found makes the sizes differ, so the load cache file is
    // rewritten even when every file was taken.
    return kept && rest.isEmpty() && kept->entries.size() == static_cast<size_t>(files.size());
}

}  // namespace

QStringList CachedSequence::lines() const
{
    return linesFromBytes(Bytes);
}

SequenceCache::SequenceCache()
    : LoadCacheFolder(defaultLoadCacheFolder())
{
}

// A directory's own files come before any of its subdirectories'. The wildcard must match the
// whole file name, so *.SEQ takes a.seq but not a.seq.bak.
void SequenceCache::scanFiles(
    const QString& directory, const QString& mask, bool recursive, QStringList& files)
{
    const QDir dir(directory);
    const QRegularExpression pattern(
        QRegularExpression::wildcardToRegularExpression(mask), QRegularExpression::CaseInsensitiveOption);
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Unsorted);
    for (const QFileInfo& entry : entries)
        if (pattern.match(entry.fileName()).hasMatch())
            files.append(entry.filePath());
    if (!recursive)
        return;
    const QFileInfoList subdirectories = dir.entryInfoList(
        QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Unsorted);
    for (const QFileInfo& sub : subdirectories)
        scanFiles(sub.filePath(), mask, recursive, files);
}

void SequenceCache::loadAll(
    const QString& directory, const QString& mask, bool recursive, QStringList* failures)
{
    // Cleared first, so a load stopped by a SequenceError keeps only the files stored before the
    // failing one.
    freeAll();
    LastLoad = {};
    // Before any file is examined: a change after this has a later time.
    const std::int64_t started = fileClockNs();
    QStringList files;
    scanFiles(directory, mask, recursive, files);
    const QString key = loadCacheKey(directory, mask, recursive);
    // With no folder there is no load cache: every file is read from disk and nothing is written.
    const QString cachePath = LoadCacheFolder.isEmpty() ? QString() : loadCachePath(LoadCacheFolder, key);
    std::vector<LoadedFile> loaded;
    bool cacheCurrent = false;
    if (cachePath.isEmpty()) {
        loaded = loadFiles(files);
        LastLoad.read = files.size();
    } else {
        cacheCurrent = loadThroughCache(cachePath, key, files, loaded, LastLoad);
    }
    std::vector<LoadCacheEntry> kept;
    Sequences.reserve(loaded.size());
    // The loop follows the scan order, so Sequences has the same order however the threads
    // finished.
    for (qsizetype i = 0; i < files.size(); ++i) {
        LoadedFile& file = loaded[static_cast<size_t>(i)];
        if (file.error) {
            // One unreadable file is reported and the others load, when the
            // caller takes the failures.
            try {
                // Only SequenceError is caught. An exception of any other type leaves loadAll
                // whether or not failures is given.
                std::rethrow_exception(file.error);
            } catch (const SequenceError& e) {
                if (!failures)
                    throw;
                failures->append(e.message());
                continue;
            }
        }
        auto sequence = std::make_unique<CachedSequence>();
        sequence->Filename = files[i];
        sequence->Bytes = std::move(file.bytes);
        if (!cachePath.isEmpty())
            kept.push_back({files[i], file.stamp, sequence->Bytes});
        Sequences.emplace_back(sequenceKey(files[i]), std::move(sequence));
    }
    // A failed file was read rather than taken, so it also forces a rewrite. The rewrite is
    // stamped with the time taken before the scan.
    if (!cachePath.isEmpty() && !cacheCurrent) {
        LastLoad.loadCacheWritten = writeLoadCache(cachePath, key, started, kept);
    }
}

const CachedSequence* SequenceCache::find(const QString& name) const
{
    // The search is linear and ignores case; of two entries with one name, the earlier wins.
    for (const auto& [key, sequence] : Sequences)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return sequence.get();
    return nullptr;
}

QStringList SequenceCache::getText(const QString& name) const
{
    const CachedSequence* sequence = find(name);
    return sequence ? sequence->lines() : QStringList();
}

void SequenceCache::putText(const QString& path, const QStringList& text)
{
    const QString key = sequenceKey(path);
    // A save of /d/Main.seq replaces an entry keyed MAIN.SEQ. When there is none, a new entry
    // whose Filename is the bare name goes at the end.
    for (auto& [name, sequence] : Sequences) {
        if (name.compare(key, Qt::CaseInsensitive) == 0) {
            sequence->Bytes = bytesFromLines(text);
            return;
        }
    }
    auto sequence = std::make_unique<CachedSequence>();
    sequence->Filename = key;
    sequence->Bytes = bytesFromLines(text);
    Sequences.emplace_back(key, std::move(sequence));
}

bool SequenceCache::freeAll()
{
    Sequences.clear();
    return true;
}

QStringList SequenceCache::names() const
{
    QStringList keys;
    keys.reserve(static_cast<qsizetype>(Sequences.size()));
    for (const auto& entry : Sequences)
        keys.append(entry.first);
    return keys;
}

QString sequenceKey(const QString& path)
{
    // Example: /data/seq/Main.SEQ gives Main.SEQ.
    return QFileInfo(path).fileName();
}

}  // namespace mirabo::studio
