#pragma once

// A click in the object listing selects an object: the entry heading at or
// above the clicked line names it by number.

#include <QString>
#include <QStringList>

namespace mirabo::studio {

// The object number of the entry the line belongs to (the number text of
// the nearest heading at or above it, trimmed), or empty when no heading is
// there.
QString listingObjectNumber(const QStringList& lines, int line);

}  // namespace mirabo::studio
