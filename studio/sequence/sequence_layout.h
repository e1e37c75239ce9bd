#pragma once

// The automatic placement of objects on the canvas, applied to a whole
// sequence, and the check for boxes drawn on top of each other.

#include <utility>
#include <vector>

#include "studio/sequence/object_list.h"

namespace mirabo::studio {

// Where automatic placement puts the first object, how far apart it puts the
// next one down and the next column, and how many objects a column holds by
// default ("Max objects in one row:").
inline constexpr int layoutLeft = 30;
inline constexpr int layoutTop = 40;
inline constexpr int layoutRowStep = 40;
inline constexpr int layoutColumnStep = 55;
inline constexpr int layoutDefaultRows = 8;

// The order placement follows: the start object, then along the basic
// connections as far as they lead, then every object not reached, by
// position.
std::vector<int> layoutOrder(const ObjectList& objects);

// Places every object in layout order, `rows` to a column, and redraws its
// box; connections and every other field stay as they are. A corrupt number
// in a connection throws SequenceError before anything changed.
void layOut(ObjectList& objects, int rows = layoutDefaultRows);

// The pairs of positions whose stored boxes overlap, lower position first.
// Objects with corners that are not numbers are left out.
std::vector<std::pair<int, int>> overlappingObjects(const ObjectList& objects);

}  // namespace mirabo::studio
