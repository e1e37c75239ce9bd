#include "studio/script/file_functions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <string>

#include "platform/codepage.h"
#include "studio/runner/script_error.h"

namespace mirabo::studio::scriptfiles {

namespace {

[[noreturn]] void ioError(const QString& fileName, const QString& reason)
{
    throw ScriptError(QStringLiteral("I/O error on \"%1\": %2").arg(fileName, reason));
}

std::string line(const QString& data)
{
    return platform::codepage::toAnsi(data) + "\r\n";
}

bool writeAll(QFileDevice& file, const std::string& bytes)
{
    return file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

// Replaces the whole file through a temporary file, so that a failed write
// never leaves a half-written log behind. A file that did not exist must be
// creatable: when it is not, the script ends.
int replaceWith(const QString& fileName, const std::string& bytes, bool existed)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (!existed)
            ioError(fileName, file.errorString());
        return -1;
    }
    if (!writeAll(file, bytes)) {
        file.cancelWriting();
        return -1;
    }
    if (!file.commit())
        ioError(fileName, file.errorString());
    return 0;
}

int append(const QString& fileName, const std::string& bytes)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return -1;
    if (!writeAll(file, bytes))
        return -1;
    if (!file.flush())
        ioError(fileName, file.errorString());
    return 0;
}

}  // namespace

int fileexists(const QString& fileName)
{
    return !fileName.isEmpty() && QFileInfo(fileName).isFile() ? 0 : -1;
}

int deletefile(const QString& fileName)
{
    if (fileexists(fileName) != 0)
        return -1;
    QFile::remove(fileName);
    return 0;
}

int chdir(const QString& directory)
{
    if (directory.isEmpty() || !QFileInfo(directory).isDir())
        return -1;
    if (!QDir::setCurrent(directory))
        ioError(directory, QStringLiteral("the directory cannot be made current"));
    return 0;
}

int dir(NumberedLists& lists, int n, const QString& mask)
{
    const QFileInfo maskInfo(mask);
    QString pattern = maskInfo.fileName();
    // "*.*" means every entry, with or without an extension.
    if (pattern == u"*.*")
        pattern = QStringLiteral("*");
    const QDir directory = mask.contains(u'/') ? maskInfo.dir() : QDir::current();
    const QFileInfoList found = directory.entryInfoList(
        {pattern}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    if (found.isEmpty())
        return -1;
    QStringList& list = lists.at(n);
    list.clear();
    for (const QFileInfo& entry : found) {
        // Only plain files and directories: sockets, pipes and devices are
        // not files a script can work with.
        if (!entry.isFile() && !entry.isDir())
            continue;
        const qint64 size = entry.isDir() ? 0 : entry.size();
        list.append(entry.fileName() + QString(10, u' ') + QString::number(size));
    }
    return 0;
}

int savetofile(const QString& data, const QString& fileName, int mode)
{
    const bool existed = QFileInfo::exists(fileName);
    const std::string bytes = line(data);
    if (!existed || mode == 0)
        return replaceWith(fileName, bytes, existed);
    if (mode == 1)
        return append(fileName, bytes);
    return -1;
}

}  // namespace mirabo::studio::scriptfiles
