/*
 * Implements the six row-selection functions on one core. select splits a text into rows, keeps
 * each row whose "has every pattern" result equals the wanted flag, and joins the kept rows back
 * as list text. fetch returns that text or selectionNotRight, add appends it to a list, and keep
 * replaces a list's rows with it. The delete functions call keep with the opposite flag, so they
 * keep what is not to be deleted.
 */
#include "studio/script/list_functions.h"

#include <array>

namespace mirabo::studio::scriptlists {

namespace {

// The leading non-empty patterns; nullopt when the first is empty or an
// empty pattern is followed by a set one.
std::optional<QStringList> patternsInUse(const std::array<const QString*, 5>& patterns)
{
    QStringList used;
    bool gap = false;
    // Example: ("a", "", "c") fails at "c" because of the gap; ("a", "b", "", "", "") gives a and
    // b; five empty patterns reach the isEmpty check and give nullopt.
    for (const QString* pattern : patterns) {
        if (pattern->isEmpty()) {
            gap = true;
        } else {
            if (gap)
                return std::nullopt;
            used.append(*pattern);
        }
    }
    if (used.isEmpty())
        return std::nullopt;
    return used;
}

bool hasAll(const QString& row, const QStringList& patterns)
{
    for (const QString& pattern : patterns) {
        if (!row.contains(pattern, Qt::CaseSensitive))
            return false;
    }
    return true;
}

// The rows of the text that have all patterns (wanted = true) or lack at
// least one (wanted = false), as a text; nullopt for unusable patterns.
std::optional<QString> select(const QString& text, bool wanted, const std::array<const QString*, 5>& patterns)
{
    const std::optional<QStringList> used = patternsInUse(patterns);
    if (!used)
        return std::nullopt;
    QStringList rows;
    for (const QString& row : listtext::entries(text)) {
        // With wanted false, a row missing any one pattern is kept.
        if (hasAll(row, *used) == wanted)
            rows.append(row);
    }
    return listtext::text(rows);
}

QString fetch(const QString& text, bool wanted, const std::array<const QString*, 5>& patterns)
{
    return select(text, wanted, patterns).value_or(selectionNotRight);
}

std::optional<QString> add(NumberedLists& lists, const QString& text, int n, bool wanted,
    const std::array<const QString*, 5>& patterns)
{
    QStringList& list = lists.at(n);
    const std::optional<QString> rows = select(text, wanted, patterns);
    if (!rows)
        return selectionNotRight;
    // The selected text goes in as a single entry, whereas keep splits it back into rows.
    list.append(*rows);
    // On success the script gets nothing; the message comes back only for unusable patterns.
    return std::nullopt;
}

std::optional<QString> keep(
    NumberedLists& lists, int n, bool wanted, const std::array<const QString*, 5>& patterns)
{
    QStringList& list = lists.at(n);
    const std::optional<QString> rows = select(listtext::text(list), wanted, patterns);
    if (!rows)
        return selectionNotRight;
    listtext::setText(list, *rows);
    return std::nullopt;
}

}  // namespace

QString fetchallrowscontain(const QString& text, const QString& p1, const QString& p2, const QString& p3,
    const QString& p4, const QString& p5)
{
    return fetch(text, true, {&p1, &p2, &p3, &p4, &p5});
}

QString fetchallrowsnotcontain(const QString& text, const QString& p1, const QString& p2, const QString& p3,
    const QString& p4, const QString& p5)
{
    return fetch(text, false, {&p1, &p2, &p3, &p4, &p5});
}

std::optional<QString> addallrowscontain(NumberedLists& lists, const QString& text, int n, const QString& p1,
    const QString& p2, const QString& p3, const QString& p4, const QString& p5)
{
    return add(lists, text, n, true, {&p1, &p2, &p3, &p4, &p5});
}

std::optional<QString> addallrowsnotcontain(NumberedLists& lists, const QString& text, int n,
    const QString& p1, const QString& p2, const QString& p3, const QString& p4, const QString& p5)
{
    return add(lists, text, n, false, {&p1, &p2, &p3, &p4, &p5});
}

std::optional<QString> deleteallrowscontain(NumberedLists& lists, int n, const QString& p1, const QString& p2,
    const QString& p3, const QString& p4, const QString& p5)
{
    // Deleting the rows that have all patterns means keeping the rows that lack at least one.
    return keep(lists, n, false, {&p1, &p2, &p3, &p4, &p5});
}

std::optional<QString> deleteallrowsnotcontain(NumberedLists& lists, int n, const QString& p1,
    const QString& p2, const QString& p3, const QString& p4, const QString& p5)
{
    // Deleting the rows that lack a pattern means keeping only the rows that have all of them.
    return keep(lists, n, true, {&p1, &p2, &p3, &p4, &p5});
}

}  // namespace mirabo::studio::scriptlists
