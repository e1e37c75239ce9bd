/*
 * Builds an index from the Pascal sources in a directory and registers that directory under an
 * alias. indexOfSources checks that the directory can be listed, then scans each *.pas* file for
 * its first function or procedure line and turns it into an index line. Per-file problems are
 * collected in skipped rather than failing the scan. importDirectory runs that scan, derives the
 * alias, writes the index when it should, and registers the alias last, so a failed write leaves
 * the settings untouched.
 */
#include "studio/mousecode/function_import.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <dirent.h>

#include "studio/mousecode/function_directories.h"
#include "studio/mousecode/function_files.h"
#include "studio/sequence/file_lines.h"
#include "studio/sequence/sequence_error.h"
#include "studio/settings/favourites.h"

namespace mirabo::mousecode {

namespace {

// The system's reason when the directory cannot be entered and listed.
QString enterError(const QString& directory)
{
    // The directory is opened with opendir so a failure can report strerror(errno); the handle is
    // closed at once because only the check is needed.
    DIR* dir = ::opendir(QFile::encodeName(directory).constData());
    if (!dir)
        return QStringLiteral("%1: cannot read: %2")
            .arg(directory, QString::fromLocal8Bit(std::strerror(errno)));
    ::closedir(dir);
    return {};
}

QString headerOf(const QStringList& lines)
{
    for (const QString& line : lines) {
        const QString upper = line.toUpper();
        // The match is on the upper-cased line, so "Procedure", "FUNCTION" or any line mentioning
        // either word counts; the first such line wins.
        if (upper.contains(QLatin1String("FUNCTION")) || upper.contains(QLatin1String("PROCEDURE")))
            return line.trimmed();
    }
    return {};
}

QString titleOf(const QString& header)
{
    // The delimiters are tried in this order, not by position. For "Function Add(a: Integer):
    // Integer;" the "(" at 12 gives "Function Add", and a header with no "(" is cut at its first
    // ":".
    for (const QChar end : {u'(', u':', u';'}) {
        const qsizetype at = header.indexOf(end);
        if (at >= 0)
            return header.left(at).trimmed();
    }
    return header;
}

}  // namespace

ImportedIndex indexOfSources(const QString& directory)
{
    ImportedIndex imported;
    imported.error = directory.isEmpty() ? noDirectoryText : enterError(directory);
    if (!imported.error.isEmpty())
        return imported;
    // Sorting by name, ignoring case, makes the index list files in name order whatever order the
    // directory returns them in.
    const QFileInfoList files = QDir(directory).entryInfoList(
        {QStringLiteral("*.pas*")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files) {
        QString header;
        // A file that cannot be loaded is noted in skipped, and the scan goes on with the next
        // file.
        try {
            header = headerOf(studio::loadLines(file.filePath()));
        } catch (const studio::SequenceError& e) {
            imported.skipped.append(e.message());
            continue;
        }
        // The entry's file field is the file's own name, which is what readSource later joins to
        // the directory.
        const IndexEntry entry{titleOf(header), file.fileName(), header};
        if (header.isEmpty())
            imported.skipped.append(
                QStringLiteral("%1: no function or procedure header").arg(file.filePath()));
        else if (!fitsColumns(entry))
            imported.skipped.append(
                QStringLiteral("%1: the file name is longer than the index holds").arg(file.filePath()));
        else
            imported.index.lines.append(indexLine(entry));
    }
    return imported;
}

Import importDirectory(const QString& directory)
{
    Import import;
    import.imported = indexOfSources(directory);
    if (!import.imported.error.isEmpty())
        return import;
    import.registered = {studio::aliasOf(directory), directory};
    if (import.registered.alias.isEmpty()) {
        import.imported.error
            = QStringLiteral("%1: a function directory needs a name of its own").arg(directory);
        return import;
    }
    // With no function found, an index that is there is kept: an import of
    // the wrong folder does not wipe it.
    if (import.functions() > 0 || !QFileInfo::exists(indexPath(directory))) {
        import.imported.error = writeIndex(directory, import.imported.index);
        if (!import.imported.error.isEmpty())
            return import;
    }
    // Registration comes last, so the alias is stored only once its index is on disk or kept.
    if (!registerFunctionDirectory(import.registered))
        import.imported.error
            = QStringLiteral("cannot register the alias \"%1\" in the settings").arg(import.registered.alias);
    return import;
}

}  // namespace mirabo::mousecode
