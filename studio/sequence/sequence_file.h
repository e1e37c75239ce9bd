#pragma once

// A sequence as lines of a .SEQ file: four header lines, then a block of 61
// lines per object. Numbers are not converted here; a corrupt number is read
// and written unchanged.

#include <QString>
#include <QStringList>

#include "studio/sequence/object_list.h"
#include "studio/sequence/sequence_header.h"

namespace mirabo::studio {

constexpr int headerLines = 4;
constexpr int blockLines = 61;

// Offsets within an object's block.
namespace block {
constexpr int number = 0;
constexpr int topLeftX = 1;
constexpr int topLeftY = 2;
constexpr int bottomRightX = 3;
constexpr int bottomRightY = 4;
constexpr int max = 5;
constexpr int shape = 6;
constexpr int color = 7;
constexpr int firstConnection = 8;  // CONNTO_, CONNFROM_, CONNTO_1_, CONNFROM_1_, ...
constexpr int tableName = 20;
constexpr int nextTable = 21;
constexpr int predTable = 22;
constexpr int firstParam = 23;
constexpr int command = 55;
constexpr int description = 56;
constexpr int reserved = 57;
constexpr int analyzeResult = 58;
constexpr int macro = 59;
constexpr int script = 60;
}  // namespace block

// The line of the file (from 0) that holds a field of an object.
constexpr int lineOf(int position, int offset)
{
    return headerLines + blockLines * position + offset;
}
// The connection field a block offset from 8 to 19 holds, as an index into
// SequenceObject::connectionFields().
int connectionFieldAt(int offset);

// Throws SequenceError when a text field or a list line holds a line break,
// which would shift every following line of the file.
QStringList sequenceLines(const ObjectList& objects, const SequenceHeader& header);

// Replaces the list and the header. On failure the list is left empty and
// the error names the file and the line (counted from 1) where the text ended.
void parseSequence(
    const QStringList& lines, const QString& fileName, ObjectList& objects, SequenceHeader& header);

// The header alone, as a click in the sequence list reads it: line 1 becomes
// one list item holding the raw line. Missing lines read as empty.
SequenceHeader parseHeaderOnly(const QStringList& lines);

}  // namespace mirabo::studio
