/*
 * Rejects the name at the first rule it breaks and accepts it only when every character passes the
 * check.
 */
#include "studio/settings/file_names.h"

namespace mirabo::studio {

bool isPlainFileName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(u'.') || name.contains(QStringLiteral("..")))
        return false;
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

}  // namespace mirabo::studio
