#pragma once

// New objects are not placed by hand: an insert button appends the object
// below the last one, or at the top of the next column when the column is
// full, and connects it from there. These change a list and its header only;
// the document makes them undoable steps.

#include <QString>

#include "studio/editor/editor_settings.h"
#include "studio/sequence/object_list.h"
#include "studio/sequence/sequence_header.h"

namespace mirabo::studio {

// A column holds objects down to 38 pixels per object of "Max objects in one
// row:"; an object whose predecessor lies lower starts the next column.
inline constexpr int columnPixelsPerObject = 38;

// Appends an object of the kind below the base object: with `connect` the
// last object (the lowest one without an exit), connected to the new object
// in slot 0; without, the object at the end of the list. A sequence object
// takes the header's file name and description, and the description is then
// cleared. Returns the new object's position, or -1 (nothing changed) when
// there is no base object.
int placeObject(
    ObjectList& objects, SequenceHeader& header, const QString& kindCode, bool connect, int maxObjectsInRow);

// What the insert button of a kind ("2" command, "5" analyze, "4" sequence)
// does with the AutoCon rules: a command after a stop object turns the stop
// object into the command; an analyze object replaces a trailing stop object;
// a sequence object is only inserted with AutoCon on. Returns the position of
// the object made or turned, or -1 when nothing changed.
int insertObject(
    ObjectList& objects, SequenceHeader& header, const QString& kindCode, const EditorSettings& settings);

}  // namespace mirabo::studio
