/*
 * Reads a numbered list from a file and writes one to a file, converting between the Windows-1252
 * bytes on disk and list text through the code-page helpers and the list text rules. Reading
 * empties the list first, so any early return leaves it empty; writing goes through QSaveFile, so
 * the target is replaced only on commit.
 */
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/codepage.h"
#include "studio/runner/script_error.h"
#include "studio/script/list_functions.h"

namespace mirabo::studio::scriptlists {

int readlistfromfile(NumberedLists& lists, int n, const QString& fileName)
{
    QStringList& list = lists.at(n);
    list.clear();
    const QFileInfo info(fileName);
    // Returns -1 with the list already cleared for an empty name or a path that is not a regular
    // file; a file that exists but cannot be opened or read throws instead.
    if (fileName.isEmpty() || !info.isFile())
        return -1;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ScriptError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw ScriptError(QStringLiteral("Read error on file \"%1\". %2").arg(fileName, file.errorString()));
    listtext::setText(list,
        platform::codepage::fromAnsi(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))));
    return 0;
}

int WriteListtoFile(const NumberedLists& lists, int n, const QString& fileName)
{
    const std::string bytes = platform::codepage::toAnsi(listtext::text(lists.at(n)));
    if (fileName.isEmpty())
        return -1;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
        return -1;
    // Any earlier return leaves the save file uncommitted, so the temporary file is discarded and
    // the old target stays as it was.
    return file.commit() ? 0 : -1;
}

}  // namespace mirabo::studio::scriptlists
