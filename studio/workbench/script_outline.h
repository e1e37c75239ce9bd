#pragma once

// The editor's two trees: the procedures and functions of the script
// ("Pros"), and the objects of the sequence whose scripts can be edited
// ("Obj").

#include <QList>
#include <QString>
#include <QStringList>

#include "studio/sequence/object_list.h"

namespace mirabo::studio {

struct ProcedureNode {
    QString name;
    bool isFunction = false;
};

// A header is a line holding "function" or "procedure" (any case) and a
// ";", with no "//" or "{" before that ";". Its name runs from after the
// keyword to the first "(" or ";".
QList<ProcedureNode> procedureTree(const QStringList& lines);

// The line a double click on a node goes to: the first holding the name
// (case significant) after the word function or procedure; -1 when none.
int procedureLine(const QStringList& lines, const QString& name);

struct ObjectNode {
    QString text;
    QString kind;
    int position = -1;
};

// "Obj " and the number (from 1) of every object that is neither a start
// nor a stop object.
QList<ObjectNode> objectTree(const ObjectList& objects);

// The position a node's text names: characters 4 to 8 as a number, minus 1;
// -1 when they are no number.
int positionOfNode(const QString& text);

}  // namespace mirabo::studio
