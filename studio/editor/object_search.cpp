/*
 * Finds the next object whose shown number, command lines, called table name or note lines hold
 * the search text, going round the list from a given position.
 */
#include "studio/editor/object_search.h"

namespace mirabo::studio {

namespace {

bool anyContains(const QStringList& lines, const QString& text)
{
    for (const QString& line : lines)
        if (line.contains(text, Qt::CaseInsensitive))
            return true;
    return false;
}

bool matches(const SequenceObject& object, int position, const QString& text)
{
    // The number must match exactly; the other fields match on any substring, without regard to
    // case.
    return text == QString::number(position + 1) || anyContains(object.GIVEN_COMMAND_, text)
        || object.TABLE_NAME_OFF_OBJECT_.contains(text, Qt::CaseInsensitive)
        || anyContains(object.FOBJECT_DESC_, text);
}

}  // namespace

int findObject(const ObjectList& objects, const QString& text, int from)
{
    const QString wanted = text.trimmed();
    const int count = objects.count();
    if (wanted.isEmpty() || count == 0)
        return -1;
    // An out-of-range from counts as the last position, so the first step lands on position 0.
    // Example: with 5 objects and from 3, positions 4, 0, 1, 2 and 3 are tried in that order.
    const int start = from < 0 || from >= count ? count - 1 : from;
    for (int step = 1; step <= count; ++step) {
        const int position = (start + step) % count;
        if (matches(objects.at(position), position, wanted))
            return position;
    }
    return -1;
}

}  // namespace mirabo::studio
