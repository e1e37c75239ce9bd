#pragma once

// A list of lines folded into one line, as list fields are stored in .SEQ
// files. Writing then reading a list gives back the same lines.

#include <QString>
#include <QStringList>

namespace mirabo::studio {

QString toCommaText(const QStringList& lines);
QStringList fromCommaText(const QString& text);

}  // namespace mirabo::studio
