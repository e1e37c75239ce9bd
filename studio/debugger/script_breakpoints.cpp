/*
 * Stores breakpoint lines as sets under script keys and emits changed(key) only when a key's set
 * changes; an empty set is removed, so a key is either absent or holds at least one line.
 */
#include "studio/debugger/script_breakpoints.h"

#include <algorithm>

namespace mirabo::studio {

QString ScriptBreakpoints::key(const QString& sequence, int position)
{
    // Upper-casing makes the same file in any case one key, e.g. key("seq.txt", 3) gives
    // "SEQ.TXT#3".
    return sequence.toUpper() + u'#' + QString::number(position);
}

QList<int> ScriptBreakpoints::lines(const QString& key) const
{
    const QSet<int> set = lines_.value(key);
    QList<int> sorted(set.begin(), set.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

bool ScriptBreakpoints::contains(const QString& key, int line) const
{
    return lines_.value(key).contains(line);
}

void ScriptBreakpoints::setLines(const QString& key, const QList<int>& lines)
{
    QSet<int> set;
    for (const int line : lines)
        if (line > 0)
            set.insert(line);
    // Lines below 1 are dropped and duplicates merge; an unchanged set emits nothing.
    if (set == lines_.value(key))
        return;
    if (set.isEmpty())
        lines_.remove(key);
    else
        lines_[key] = set;
    emit changed(key);
}

void ScriptBreakpoints::toggle(const QString& key, int line)
{
    if (line <= 0)
        return;
    // operator[] creates an empty set for a new key, which the removal below drops again.
    QSet<int>& set = lines_[key];
    if (!set.remove(line))
        set.insert(line);
    if (set.isEmpty())
        lines_.remove(key);
    emit changed(key);
}

void ScriptBreakpoints::clear(const QString& key)
{
    if (lines_.remove(key) > 0)
        emit changed(key);
}

}  // namespace mirabo::studio
