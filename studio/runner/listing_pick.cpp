/*
 * Finds the object number for a clicked listing line by searching up from that line for the
 * nearest entry heading.
 */
#include "studio/runner/listing_pick.h"

namespace mirabo::studio {

QString listingObjectNumber(const QStringList& lines, int line)
{
    // The number stands in fixed columns after each heading.
    static const QString headings[] = {QStringLiteral("COMMAND OBJECT:"), QStringLiteral("ANALYZE OBJECT:")};
    static const QString fileHeading = QStringLiteral("INSERT FILE OBJECT:");
    // A line past the end starts at the last line; a negative line or an empty listing skips the
    // loop and gives an empty text.
    for (int i = qMin(line, int(lines.size()) - 1); i >= 0; --i) {
        const QString& text = lines[i];
        if (text.contains(fileHeading))
            return text.mid(20, 6).trimmed();
        for (const QString& heading : headings) {
            if (text.contains(heading))
                return text.mid(16, 6).trimmed();
        }
    }
    return {};
}

}  // namespace mirabo::studio
