#pragma once

// Reading an object's place on the canvas from its text fields.

#include <QPoint>

#include "studio/sequence/sequence_object.h"

namespace mirabo::studio {

// The position an object carries, for error messages; -1 when it carries none.
int positionOf(const SequenceObject& object);

// COLOR___ says "GROUP" while the object belongs to a group selection.
bool isGrouped(const SequenceObject& object);

// (TOPLEFTX_, TOPLEFTY_): the lower-left corner of the box. Throws
// SequenceError when either is not a number.
QPoint anchorOf(const SequenceObject& object);

}  // namespace mirabo::studio
