/*
 * Turns a selected script text into a new function of a function directory. selectedFunction finds
 * the header line and takes the kind, name and header from it. addFunction checks that result
 * against the name rules, the index on disk and the files of the directory before writing
 * anything. The source file is written first and the index second, and a failed index write
 * removes the source again. Each refusal leaves the directory untouched and comes back as the text
 * of Addition::error.
 */
#include "studio/mousecode/function_addition.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "studio/mousecode/function_files.h"
#include "studio/sequence/file_lines.h"
#include "studio/sequence/sequence_error.h"
#include "studio/workbench/script_text.h"

namespace mirabo::mousecode {

namespace {

struct Keyword {
    QString kind;
    // -1 means the line holds no keyword.
    qsizetype end = -1;
};

// The kind word that comes first in the line, and where it ends.
Keyword keywordOf(const QString& line)
{
    const QString lower = line.toLower();
    const qsizetype function = lower.indexOf(QLatin1String("function"));
    const qsizetype procedure = lower.indexOf(QLatin1String("procedure"));
    if (function >= 0 && (procedure < 0 || function < procedure))
        return {QStringLiteral("Function"), function + 8};
    if (procedure >= 0)
        return {QStringLiteral("Procedure"), procedure + 9};
    return {};
}

QString plainNameText(const QString& name)
{
    return QStringLiteral(
        "Function Slogan \"%1\" cannot be a file name: it must not be empty, hold \"/\", \"\\\" "
        "or \"..\", or start with \".\"")
        .arg(name);
}

// The index as it is on disk now; a directory without one starts empty.
IndexRead currentIndex(const QString& directory)
{
    // No directory gives an empty index together with noDirectoryText as the error.
    if (directory.isEmpty())
        return {{}, noDirectoryText};
    // A missing index counts as empty. A symbolic link, even a dangling one, still goes to
    // readIndex, so a broken link shows up as an error rather than an empty index.
    if (!QFileInfo(indexPath(directory)).isSymLink() && !QFileInfo::exists(indexPath(directory)))
        return {};
    return readIndex(directory);
}

bool isIndexed(const FunctionIndex& index, const SelectedFunction& function)
{
    const QString title = function.title().trimmed().toLower();
    const QString header = function.header.toLower();
    for (const QString& line : index.lines) {
        // An entry matches by title (in lower case) or by holding the header anywhere in its line
        // (also in lower case), so matching either way counts as a duplicate.
        if (entryOf(line).title.toLower() == title || line.toLower().contains(header))
            return true;
    }
    return false;
}

}  // namespace

QString SelectedFunction::fileName() const
{
    return name + QStringLiteral(".pas");
}

QString SelectedFunction::title() const
{
    return kind + u' ' + name;
}

SelectedFunction selectedFunction(const QString& selection)
{
    SelectedFunction function;
    const QStringList lines = studio::templateLines(selection);
    qsizetype at = 0;
    while (at < lines.size() && keywordOf(lines.at(at)).end < 0)
        ++at;
    // This fails when no header was found, and also when the header is the last line: a one-line
    // selection "procedure Foo;" gives reservedTitleText.
    if (at >= lines.size() - 1) {
        function.error = reservedTitleText;
        return function;
    }
    function.header = lines.at(at).trimmed();
    if (!function.header.endsWith(u';'))
        function.header += u';';
    const Keyword keyword = keywordOf(function.header);
    function.kind = keyword.kind;
    qsizetype end = keyword.end;
    // The name ends at the first "(", ":" or ";" after the keyword: "function Foo(a: string):
    // string;" gives "Foo".
    while (end < function.header.size() && !QStringLiteral("(:;").contains(function.header.at(end)))
        ++end;
    function.name = function.header.mid(keyword.end, end - keyword.end).trimmed();
    return function;
}

Addition addFunction(const QString& directory, const SelectedFunction& function, const QString& selection)
{
    Addition addition;
    if (!function.error.isEmpty()) {
        addition.error = function.error;
        return addition;
    }
    if (function.name.startsWith(u'*')) {
        addition.error = reservedTitleText;
        return addition;
    }
    if (!isPlainFileName(function.name)) {
        addition.error = plainNameText(function.name);
        return addition;
    }
    IndexRead read = currentIndex(directory);
    if (!read.error.isEmpty()) {
        addition.error = read.error;
        return addition;
    }
    if (isIndexed(read.index, function)) {
        addition.error = nameExistsText;
        return addition;
    }
    const QString source = QDir(directory).filePath(function.fileName());
    const QFileInfo sourceInfo(source);
    // isSymLink() catches a dangling link, which exists() reports as missing, so no link is
    // written through.
    if (sourceInfo.exists() || sourceInfo.isSymLink()) {
        addition.error = fileExistsText;
        return addition;
    }
    const IndexEntry entry{function.title(), function.fileName(), function.header};
    // Both the title column and the other columns checked by fitsColumns are tested, but the
    // message names only the title limit.
    if (entry.title.size() > titleColumns || !fitsColumns(entry)) {
        addition.error
            = QStringLiteral("Function Slogan is too long: the index holds at most %1 characters of "
                             "kind and name")
                  .arg(titleColumns);
        return addition;
    }
    // The source goes first: a failed index save can then take it away again,
    // and the index never names a file that is not there.
    try {
        studio::saveBytes(source, studio::bytesFromLines(studio::templateLines(selection)));
    } catch (const studio::SequenceError& e) {
        addition.error = e.message();
        return addition;
    }
    read.index.lines.append(indexLine(entry));
    // writeIndex gives an error text, which is empty on success.
    addition.error = writeIndex(directory, read.index);
    if (!addition.error.isEmpty()) {
        // The source file saved above is removed, so a failed index write leaves no file that the
        // index does not name.
        QFile::remove(source);
        return addition;
    }
    // The index handed back already holds the new line.
    addition.index = read.index;
    return addition;
}

}  // namespace mirabo::mousecode
