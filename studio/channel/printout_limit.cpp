/*
 * Keeps a caller's printout list under printoutTextLimit by counting each line as its length plus
 * one for its end, so "ABC" counts 4, and refusing whole lines once the next one would pass.
 */
#include "studio/channel/printout_limit.h"

namespace mirabo::studio {

namespace {

// A line's share of the limit: its characters and its end.
qsizetype sizeOf(const QString& line)
{
    return line.size() + 1;
}

}  // namespace

QString printoutCutText()
{
    return QStringLiteral("The printout exceeds 1 MB; the lines after its first 1 MB were dropped.");
}

void PrintoutLimit::append(QStringList& list, const QStringList& lines)
{
    // A list the caller changed since the last append (its length differs) or emptied is counted
    // again; only an emptied list clears the cut mark.
    if (list.size() != lines_ || list.isEmpty()) {
        text_ = 0;
        for (const QString& line : list)
            text_ += sizeOf(line);
        if (list.isEmpty())
            cut_ = false;
    }
    for (const QString& line : lines) {
        if (cut_ || text_ + sizeOf(line) > printoutTextLimit) {
            cut_ = true;
            break;
        }
        list.append(line);
        text_ += sizeOf(line);
    }
    lines_ = list.size();
}

}  // namespace mirabo::studio
