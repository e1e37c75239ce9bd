#include "studio/sequence/sequence_cache.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "studio/sequence/file_lines.h"
#include "studio/sequence/sequence_error.h"

namespace mirabo::studio {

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
    for (const QString& file : files) {
        auto sequence = std::make_unique<CachedSequence>();
        sequence->Filename = file;
        try {
            sequence->Data = loadLines(file);
        } catch (const SequenceError& e) {
            if (!failures)
                throw;
            failures->append(e.message());
            continue;
        }
        Sequences.emplace_back(sequenceKey(file), std::move(sequence));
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
    return sequence ? sequence->Data : QStringList();
}

void SequenceCache::putText(const QString& path, const QStringList& text)
{
    const QString key = sequenceKey(path);
    for (auto& [name, sequence] : Sequences) {
        if (name.compare(key, Qt::CaseInsensitive) == 0) {
            sequence->Data = text;
            return;
        }
    }
    auto sequence = std::make_unique<CachedSequence>();
    sequence->Filename = key;
    sequence->Data = text;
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
