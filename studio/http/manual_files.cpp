/*
 * Maps a request path under manualPrefix to one file of the manual folder, along with its content
 * type. The name after the prefix must be a plain file name with one of four suffixes, and it must
 * name an existing regular file. "helpindex.html" is served as "index.html".
 */
#include "studio/http/manual_files.h"

#include <QDir>
#include <QFileInfo>

#include "studio/settings/file_names.h"

namespace mirabo::studio {

namespace {

// What the manual is made of; other files are not handed out even when
// they lie in its folder.
QByteArray contentTypeOf(const QString& suffix)
{
    // An empty result from here is what manualFile takes as a file it must not serve.
    if (suffix == QLatin1String("html"))
        return "text/html; charset=utf-8";
    if (suffix == QLatin1String("css"))
        return "text/css; charset=utf-8";
    if (suffix == QLatin1String("png"))
        return "image/png";
    if (suffix == QLatin1String("svg"))
        return "image/svg+xml";
    return {};
}

}  // namespace

std::optional<ManualFile> manualFile(const QString& requestPath, const QString& folder)
{
    const QString prefix = QString::fromLatin1(manualPrefix);
    if (!requestPath.startsWith(prefix))
        return std::nullopt;
    QString name = requestPath.mid(prefix.size());
    if (name == QLatin1String("helpindex.html"))
        name = QStringLiteral("index.html");
    // Only a plain name gets past this point, so a name such as "../x.html" or "a/b.png" never
    // reaches QDir.
    if (!isPlainFileName(name))
        return std::nullopt;
    const QFileInfo file(QDir(folder), name);
    // The suffix is lowered, so "Guide.HTML" counts as html. isFile() refuses directories and
    // missing names.
    const QByteArray type = contentTypeOf(file.suffix().toLower());
    if (type.isEmpty() || !file.isFile())
        return std::nullopt;
    return ManualFile{file.filePath(), type};
}

}  // namespace mirabo::studio
