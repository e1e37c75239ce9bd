#pragma once

// Which connection a pair of picks in Connect/Unconnect Mode makes or undoes.
// The editor applies the answer; the canvas asks the same question for every
// object and side to show where the second pick would be accepted, so both
// always agree.

#include "studio/sequence/object_list.h"

namespace mirabo::studio {

// The half of an object a click falls in.
enum class PickSide { Left, Right };

// Right when x lies right of BOTTOMRIGHTX_ - 15, else Left: a click exactly on
// that line counts as Left. Throws SequenceError when BOTTOMRIGHTX_ is not a
// number.
PickSide pickSide(const SequenceObject& object, int x, int position);

enum class ConnectionAction { None, Add, Remove };

struct ConnectionChange {
    ConnectionAction action = ConnectionAction::None;
    int slot = -1;  // 0 to 4 when action is not None

    bool operator==(const ConnectionChange&) const = default;
};

// The change the second pick (object `to`, side `toSide`) makes after the
// first pick (object `from`, side `fromSide`): removing the connection between
// them that those sides name, adding one where neither end is taken, or
// nothing. Picking one object twice changes nothing. Only reads the list.
ConnectionChange connectionChange(
    const ObjectList& objects, int from, PickSide fromSide, int to, PickSide toSide);

}  // namespace mirabo::studio
