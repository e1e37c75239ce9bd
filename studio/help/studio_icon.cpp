#include "studio/help/studio_icon.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

namespace mirabo::studio {

namespace {

QString ownIcons()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/icons"));
}

// The tree's icon files themselves, where no theme is in use (Qt's own
// platforms without a desktop) or no hicolor index says what the folders
// hold.
QIcon ownIconFiles()
{
    const QDir hicolor(ownIcons() + QStringLiteral("/hicolor"));
    const QString file = QString::fromLatin1(studioIconName);
    QIcon icon;
    for (const QString& size : hicolor.entryList({QStringLiteral("*x*")}, QDir::Dirs))
        if (hicolor.exists(size + QStringLiteral("/apps/") + file + QStringLiteral(".png")))
            icon.addFile(hicolor.filePath(size + QStringLiteral("/apps/") + file + QStringLiteral(".png")));
    const QString scalable = QStringLiteral("scalable/apps/") + file + QStringLiteral(".svg");
    if (hicolor.exists(scalable))
        icon.addFile(hicolor.filePath(scalable));
    return icon;
}

}  // namespace

QIcon studioIcon()
{
    QStringList paths = QIcon::themeSearchPaths();
    if (!paths.contains(ownIcons())) {
        paths.prepend(ownIcons());
        QIcon::setThemeSearchPaths(paths);
    }
    return QIcon::fromTheme(QString::fromLatin1(studioIconName), ownIconFiles());
}

}  // namespace mirabo::studio
