/*
 * Reads and writes a function directory's files: the index through indexPath and the shared line
 * loader, and each function's source as named by an index entry. Every function turns a
 * studio::SequenceError into a message field instead of letting it escape. Each one also refuses
 * an empty directory up front with noDirectoryText. deleteFunction combines them: read the index,
 * take the entry out in memory, write the index, and only then delete the source file.
 */
#include "studio/mousecode/function_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "studio/sequence/file_lines.h"
#include "studio/sequence/sequence_error.h"

namespace mirabo::mousecode {

QString indexPath(const QString& directory)
{
    return QDir(directory).filePath(indexFileName);
}

IndexRead readIndex(const QString& directory)
{
    IndexRead read;
    // An empty directory is rejected before indexPath, since a QDir on an empty path resolves
    // names against the working directory.
    if (directory.isEmpty()) {
        read.error = noDirectoryText;
        return read;
    }
    try {
        read.index.lines = studio::loadLines(indexPath(directory));
    } catch (const studio::SequenceError& e) {
        read.error = e.message();
    }
    return read;
}

QString writeIndex(const QString& directory, const FunctionIndex& index)
{
    if (directory.isEmpty())
        return noDirectoryText;
    try {
        studio::saveBytes(indexPath(directory), studio::bytesFromLines(index.lines));
    } catch (const studio::SequenceError& e) {
        return e.message();
    }
    return {};
}

SourceRead readSource(const QString& directory, const IndexEntry& entry)
{
    SourceRead read;
    if (directory.isEmpty()) {
        read.error = noDirectoryText;
        return read;
    }
    // The file field comes from index text; a name failing isPlainFileName is refused before it is
    // joined to the directory path.
    if (!isPlainFileName(entry.file)) {
        read.error = QStringLiteral("%1: \"%2\" is not a file name of the function directory")
                         .arg(indexPath(directory), entry.file);
        return read;
    }
    try {
        read.lines = studio::loadLines(QDir(directory).filePath(entry.file));
    } catch (const studio::SequenceError& e) {
        read.error = e.message();
    }
    return read;
}

Deletion deleteFunction(const QString& directory, const QString& title)
{
    Deletion deletion;
    IndexRead read = readIndex(directory);
    if (!read.error.isEmpty()) {
        deletion.error = read.error;
        return deletion;
    }
    // The removal changes only the in-memory copy; the file on disk changes at writeIndex below.
    const std::optional<IndexEntry> removed = takeFunction(read.index, title);
    if (!removed) {
        deletion.error = QStringLiteral("%1: no function titled \"%2\"").arg(indexPath(directory), title);
        return deletion;
    }
    // The index is written before the source is deleted. If the write fails, the source file is
    // still there and the directory is unchanged.
    deletion.error = writeIndex(directory, read.index);
    if (!deletion.error.isEmpty())
        return deletion;
    deletion.index = read.index;
    deletion.removed = *removed;
    // An index line is outside input: only a plain name is a file of this
    // directory that may be deleted.
    if (!isPlainFileName(removed->file)) {
        deletion.sourceError
            = QStringLiteral("%1: \"%2\" is not a file name of the function directory; no file deleted")
                  .arg(indexPath(directory), removed->file);
        return deletion;
    }
    QFile source(QDir(directory).filePath(removed->file));
    // A source that is already gone is not an error. Only a failed remove is reported, as
    // sourceError, because the index was already saved without the entry.
    if (source.exists() && !source.remove())
        deletion.sourceError
            = QStringLiteral("%1: cannot delete: %2").arg(source.fileName(), source.errorString());
    return deletion;
}

QString deleteQuestion(const QString& title)
{
    return QStringLiteral("Are you shure you want to delete \n") + title + u'?';
}

}  // namespace mirabo::mousecode
