#pragma once

// The open sequence: an ordered list of objects that owns them. The object at
// position i carries the number i, and connections name positions.
//
// Operations that convert numbers do every conversion before they change
// anything: a corrupt field makes the operation throw SequenceError and leaves
// the list exactly as it was.

#include <vector>

#include "studio/sequence/sequence_object.h"

namespace mirabo::studio {

class ObjectList {
public:
    int count() const { return static_cast<int>(objects_.size()); }
    bool isEmpty() const { return objects_.empty(); }
    SequenceObject& at(int position) { return objects_.at(static_cast<size_t>(position)); }
    const SequenceObject& at(int position) const { return objects_.at(static_cast<size_t>(position)); }
    SequenceObject& append();
    SequenceObject& append(SequenceObject object);
    void reserve(int objects) { objects_.reserve(static_cast<size_t>(objects)); }
    void clear() { objects_.clear(); }

    // A new sequence: the start object alone.
    static ObjectList newSequence();

    // The lowest position without incoming connections, -1 when none.
    int firstObject() const;
    // The lowest position without outgoing connections, -1 when none.
    int lastObject() const;
    bool isLastObjectAStopObject() const;

    // Ends every dangling object (after the start, not itself a start or
    // stop object) in a stop object 40 pixels below it, connected in slot 0.
    void addStopObjects();
    // Removes the last object when it is a stop object other than the start.
    void removeStopObject();
    void removeAllStopObjects();

    // Deletes an object that has no connection left.
    void removeObject(int position);

    // The first object whose stored box holds the point, -1 when none.
    int objectAt(int x, int y) const;

    bool operator==(const ObjectList&) const = default;

private:
    // Converts every number a removal touches, so that the removal itself
    // cannot fail half-way.
    void checkNumbers() const;
    void eraseAndRenumber(int position);

    std::vector<SequenceObject> objects_;
};

// The second list of the same kind, holding a sequence read for insertion or
// navigation.
using InsertList = ObjectList;

}  // namespace mirabo::studio
