#pragma once

// The edits recording and import make in the open sequence, each one step on
// the document's undo stack.

#include <QString>
#include <QStringList>
#include <vector>

namespace mirabo::studio {

class SequenceDocument;

// "Create command object with script" for each command in order: a command
// object placed and connected below the last object, carrying the recorded
// script of its command. All of them are one undo step named `stepText`.
// The positions made; none when the sequence has no object to place below.
std::vector<int> addRecordedCommands(
    SequenceDocument& document, const QStringList& commands, int maxObjectsInRow, const QString& stepText);

// Recording starts below the last command, not below a stop object: the stop
// object goes, as its own undo step. False when there was none.
bool removeStopObjectForRecording(SequenceDocument& document);

}  // namespace mirabo::studio
