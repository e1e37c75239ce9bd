#pragma once

// Small helpers that build object lists for the tests the way the editor
// would: numbered objects with boxes, connections stored on both sides.

#include <QString>
#include <cstdint>

#include "studio/sequence/object_list.h"
#include "studio/sequence/sequence_header.h"

namespace mirabo::studio::test {

using mirabo::studio::ObjectList;
using mirabo::studio::SequenceHeader;
using mirabo::studio::SequenceObject;

// Appends an object of the kind at the next position, its box drawn.
SequenceObject& add(ObjectList& list, const QString& kind, int x = 30, int y = 40);
// A connection in the slot, stored in both objects.
void connect(ObjectList& list, int from, int to, int slot = 0);
// start -> objects of the given kinds in slot 0, 40 pixels apart.
ObjectList chain(const QStringList& kinds);

// A varied sequence from a seed: every kind and slot, texts and lists with
// quotes, commas, blanks, control characters, Pascal line-break literals and
// every Windows-1252 character.
struct Generated {
    ObjectList objects;
    SequenceHeader header;
};
Generated generate(uint32_t seed);

}  // namespace mirabo::studio::test
