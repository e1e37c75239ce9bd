#pragma once

// Copy and paste of objects inside the studio: the copied objects are held as
// text, a record of 93 lines per object, without their connections.

#include <QStringList>
#include <vector>

#include "studio/sequence/object_list.h"

namespace mirabo::studio {

inline constexpr int copyRecordLines = 93;

// The records of the objects at the positions, in that order. Lists are
// folded into one line each as comma text, so every list comes back exactly.
QStringList copyRecords(const ObjectList& objects, const std::vector<int>& positions);

// Removes every stop object, then appends one unconnected object per record,
// numbered by its position. The group keeps its shape and lands 40 pixels
// below the lowest object. Returns the positions of the new objects; throws
// SequenceError, changing nothing, on a record cut short or a corrupt number.
std::vector<int> pasteRecords(ObjectList& objects, const QStringList& buffer);

}  // namespace mirabo::studio
