/*
 * Implements the whole-list and single-row script functions over NumberedLists. Only readlist and
 * rowfromlist go through readableList, so only they map list 1000 to the current object's
 * PARAMETERS_; every other function passes its number straight to lists.at. Position checks go
 * through entryAt, which throws the list-index error for any index outside the list.
 */
#include "studio/runner/script_error.h"
#include "studio/script/list_functions.h"

namespace mirabo::studio::scriptlists {

namespace {

// Number 1000 names the current object's working list; without a current
// object it reads as an empty list.
const QStringList& readableList(const NumberedLists& lists, int n, const QStringList* objectParameters)
{
    // Static, so the reference returned for a missing object stays valid after return.
    static const QStringList none;
    if (n == objectParametersList)
        return objectParameters ? *objectParameters : none;
    return lists.at(n);
}

const QString& entryAt(const QStringList& list, long long index)
{
    if (index < 0 || index >= list.size())
        throwListIndexError(index);
    return list.at(static_cast<qsizetype>(index));
}

}  // namespace

void writetolist(NumberedLists& lists, int n, const QString& text)
{
    listtext::setText(lists.at(n), text);
}

QString vartolist(NumberedLists& lists, const QString& text, int n)
{
    QStringList& list = lists.at(n);
    listtext::setText(list, text);
    return listtext::text(list);
}

QString listtovar(const NumberedLists& lists, int n)
{
    return listtext::text(lists.at(n));
}

std::optional<QString> readlist(const NumberedLists& lists, int n, const QStringList* objectParameters)
{
    const QStringList& list = readableList(lists, n, objectParameters);
    if (list.isEmpty())
        return std::nullopt;
    return listtext::text(list);
}

void rowtolist(NumberedLists& lists, int n, const QString& row)
{
    QStringList& list = lists.at(n);
    if (!row.isEmpty())
        list.append(row);
}

std::optional<QString> rowfromlist(
    const NumberedLists& lists, int n, int index, const QStringList* objectParameters)
{
    const QStringList& list = readableList(lists, n, objectParameters);
    if (index < 0)
        throwListIndexError(index);
    const qsizetype count = list.size();
    // Example: a list of 3 gives rows for indices 0 to 2 and LISTOVER for 3; an empty list gives
    // LISTOVER for every index from 0 up, so a counter loop stops at once.
    if (index == count || count == 0)
        return listOver;
    if (index < count)
        return list.at(index);
    // An index more than one past the end yields nothing rather than an error.
    return std::nullopt;
}

void updaterowinlist(NumberedLists& lists, int n, int index, const QString& row)
{
    QStringList& list = lists.at(n);
    // Called only for its bounds check, so an index outside the list throws before anything is
    // written.
    entryAt(list, index);
    list[index] = row;
}

void clearlist(NumberedLists& lists, int n)
{
    lists.at(n).clear();
}

int getlistcount(const NumberedLists& lists, int n)
{
    return static_cast<int>(lists.at(n).size());
}

void listtolist(NumberedLists& lists, int m, int n, const QString& mode)
{
    // The source is taken as text before the target is touched, so m may equal n. Mode "A" appends
    // the whole text as a single entry, row ends included, while "O" splits it again by the list
    // text rules; any other mode leaves the target unchanged.
    const QString source = listtext::text(lists.at(n));
    QStringList& target = lists.at(m);
    const QString upper = mode.toUpper();
    if (upper == u"A")
        target.append(source);
    else if (upper == u"O")
        listtext::setText(target, source);
}

int RowExistsOnList(const NumberedLists& lists, int n, const QString& row)
{
    return lists.at(n).contains(row, Qt::CaseSensitive) ? 1 : 0;
}

int RowExistsOnSelRowOnList(
    const NumberedLists& lists, int n, int rowNumber, int wholeWord, const QString& row)
{
    // rowNumber is 1-based here, unlike rowfromlist; it is widened first so that subtracting 1
    // cannot overflow an int.
    const QString& entry = entryAt(lists.at(n), static_cast<long long>(rowNumber) - 1);
    if (wholeWord == 1)
        return entry == row ? 1 : 0;
    // An empty row is found nowhere, as an empty search text is nowhere else
    // in the library.
    if (wholeWord == 0)
        return !row.isEmpty() && entry.contains(row, Qt::CaseSensitive) ? 1 : 0;
    // Any wholeWord other than 0 or 1 answers 0 without comparing.
    return 0;
}

void viewlist(const NumberedLists& lists, int n, LogView& view)
{
    view.showText(listtext::text(lists.at(n)));
}

}  // namespace mirabo::studio::scriptlists
