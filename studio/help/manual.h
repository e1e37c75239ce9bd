#pragma once

// Where the user manual lives: share/mirabo/manual beside the program's own
// bin/ folder. An installed tree and the build tree have the same shape, so
// one rule finds both, wherever the tree was moved.

#include <QString>
#include <QUrl>

namespace mirabo::studio {

// The manual's folder (whether or not it is there).
QString manualDirectory();

// A page of the manual (its file name, index.html by default), at the
// anchor when one is given, as a file URL for the desktop's browser.
QUrl manualPage(const QString& page = QStringLiteral("index.html"), const QString& anchor = {});

// The function reference's entry of a script library function (any case).
QUrl functionEntry(const QString& function);

}  // namespace mirabo::studio
