#include "studio/help/manual.h"

#include <QCoreApplication>
#include <QDir>

namespace mirabo::studio {

QString manualDirectory()
{
    return QDir::cleanPath(
        QCoreApplication::applicationDirPath() + QStringLiteral("/../share/mirabo/manual"));
}

QUrl manualPage(const QString& page, const QString& anchor)
{
    const QDir manual(manualDirectory());
    QUrl url = QUrl::fromLocalFile(QDir::cleanPath(manual.filePath(page)));
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    return url;
}

QUrl functionEntry(const QString& function)
{
    // Script names ignore case; the reference's anchors are folded to lower
    // case when it is generated.
    return manualPage(QStringLiteral("functions.html"), function.toLower());
}

}  // namespace mirabo::studio
