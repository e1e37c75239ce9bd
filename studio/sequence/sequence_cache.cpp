#include "studio/sequence/sequence_cache.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "studio/sequence/file_lines.h"
#include "studio/sequence/parallel_load.h"
#include "studio/sequence/sequence_error.h"

namespace mirabo::studio {

QStringList CachedSequence::lines() const
{
    return linesFromBytes(Bytes);
}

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
    freeAll();
    QStringList files;
    scanFiles(directory, mask, recursive, files);
    std::vector<LoadedFile> loaded = loadFiles(files);
    Sequences.reserve(loaded.size());
    for (qsizetype i = 0; i < files.size(); ++i) {
        LoadedFile& file = loaded[static_cast<size_t>(i)];
        if (file.error) {
            // One unreadable file is reported and the others load, when the
            // caller takes the failures.
            try {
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
        Sequences.emplace_back(sequenceKey(files[i]), std::move(sequence));
    }
}

const CachedSequence* SequenceCache::find(const QString& name) const
{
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
    return QFileInfo(path).fileName();
}

}  // namespace mirabo::studio
