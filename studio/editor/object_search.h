#pragma once

// Find object: the next object that the text names, by its shown number, its
// command, the sequence it calls or its note.

#include <QString>

#include "studio/sequence/object_list.h"

namespace mirabo::studio {

// Searches from the object after `from` to the end, then from the start back
// to `from` itself, so that finding again moves on and wraps around; `from`
// -1 starts at the first object. An object matches when the text is its
// number as shown (position + 1), or a command line, TABLE_NAME_OFF_OBJECT_
// or a line of the note contains it, without regard to case. -1 when none
// matches or the text is blank.
int findObject(const ObjectList& objects, const QString& text, int from);

}  // namespace mirabo::studio
