#pragma once

// The edits recording and import make in the open sequence, each one step on
// the document's undo stack.

#include <QString>
#include <QStringList>
#include <vector>

namespace mirabo::studio {

class ObjectList;
class SequenceDocument;
struct SequenceHeader;

// "Create command object with script" for each command in order, on a list
// outside the editor: the positions made, none when there is no object to
// place below.
std::vector<int> appendRecordedCommands(
    ObjectList& objects, SequenceHeader& header, const QStringList& commands, int maxObjectsInRow);

// The same in the open sequence: each command object placed and connected
// below the last object, carrying the recorded script of its command; all of
// them are one undo step named `stepText`.
// The positions made; none when the sequence has no object to place below.
std::vector<int> addRecordedCommands(
    SequenceDocument& document, const QStringList& commands, int maxObjectsInRow, const QString& stepText);

// Recording starts below the last command, not below a stop object: the stop
// object goes, as its own undo step. False when there was none.
bool removeStopObjectForRecording(SequenceDocument& document);

}  // namespace mirabo::studio
