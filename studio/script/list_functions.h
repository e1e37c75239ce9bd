#pragma once

// The list functions of the script library, as plain functions over the
// numbered lists. Each takes the argument values a script passes (texts and
// integers, already converted by the engine) and returns what the script
// gets:
//   - void: the call yields the engine's empty value;
//   - std::optional<QString>: std::nullopt where the script gets nothing;
//   - QString / int: always that value.
// A list-index error or an unreadable file throws ScriptError, which ends the
// script with a run-time error.
//
// Multi-line texts in and out follow the list text rules of NumberedLists:
// every row of a result is followed by CR LF.

#include <QString>
#include <QStringList>
#include <optional>

#include "studio/runner/numbered_lists.h"

namespace mirabo::studio::scriptlists {

// The list number that reads the current object's PARAMETERS_ list.
constexpr int objectParametersList = 1000;

// The answer of the row-selection functions to an unusable set of patterns.
inline const QString selectionNotRight = QStringLiteral("Selection not right");
// What rowfromlist gives one past the last entry, so a script can walk a list
// with a counter.
inline const QString listOver = QStringLiteral("LISTOVER");

// Where viewlist shows a list: the log view window of the studio, the
// standard output of a headless run.
class LogView {
public:
    virtual ~LogView() = default;
    virtual void showText(const QString& text) = 0;
};

// Whole lists and single rows.
void writetolist(NumberedLists& lists, int n, const QString& text);
QString vartolist(NumberedLists& lists, const QString& text, int n);
QString listtovar(const NumberedLists& lists, int n);
// objectParameters: the current object's PARAMETERS_, nullptr without one.
std::optional<QString> readlist(const NumberedLists& lists, int n, const QStringList* objectParameters);
void rowtolist(NumberedLists& lists, int n, const QString& row);
std::optional<QString> rowfromlist(
    const NumberedLists& lists, int n, int index, const QStringList* objectParameters);
void updaterowinlist(NumberedLists& lists, int n, int index, const QString& row);
void clearlist(NumberedLists& lists, int n);
int getlistcount(const NumberedLists& lists, int n);
void listtolist(NumberedLists& lists, int m, int n, const QString& mode);
int RowExistsOnList(const NumberedLists& lists, int n, const QString& row);
int RowExistsOnSelRowOnList(
    const NumberedLists& lists, int n, int rowNumber, int wholeWord, const QString& row);
void viewlist(const NumberedLists& lists, int n, LogView& view);

// Files, in Windows-1252. Writing goes through a temporary file beside the
// target, so a failed write leaves the old file whole.
int readlistfromfile(NumberedLists& lists, int n, const QString& fileName);
int WriteListtoFile(const NumberedLists& lists, int n, const QString& fileName);

// Row selection by up to five patterns (substrings, case significant); the
// patterns in use are the leading non-empty ones, without gaps.
QString fetchallrowscontain(const QString& text, const QString& p1, const QString& p2, const QString& p3,
    const QString& p4, const QString& p5);
QString fetchallrowsnotcontain(const QString& text, const QString& p1, const QString& p2, const QString& p3,
    const QString& p4, const QString& p5);
std::optional<QString> addallrowscontain(NumberedLists& lists, const QString& text, int n, const QString& p1,
    const QString& p2, const QString& p3, const QString& p4, const QString& p5);
std::optional<QString> addallrowsnotcontain(NumberedLists& lists, const QString& text, int n,
    const QString& p1, const QString& p2, const QString& p3, const QString& p4, const QString& p5);
std::optional<QString> deleteallrowscontain(NumberedLists& lists, int n, const QString& p1, const QString& p2,
    const QString& p3, const QString& p4, const QString& p5);
std::optional<QString> deleteallrowsnotcontain(NumberedLists& lists, int n, const QString& p1,
    const QString& p2, const QString& p3, const QString& p4, const QString& p5);

// Columns.
void columnfromlist(NumberedLists& lists, int start, int stop, int n, int m, int mode);
void columnize(NumberedLists& lists, int n);

}  // namespace mirabo::studio::scriptlists
