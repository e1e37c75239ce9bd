#pragma once

// The edits of the open sequence, each one step on the document's undo stack.
// The editor's state machine calls these, and so may the windows (a script
// stored from the script editor, a note from the object information window).
// Each returns whether it changed anything; an edit that changes nothing
// pushes no step.

#include <QString>
#include <QStringList>
#include <vector>

#include "studio/editor/editor_settings.h"
#include "studio/editor/move_command.h"
#include "studio/sequence/connection_rules.h"

namespace mirabo::studio {

class SequenceDocument;

// Applies the connect rules to a second pick; the change made, or none.
ConnectionChange connectObjects(
    SequenceDocument& document, int from, PickSide fromSide, int to, PickSide toSide);

// An insert button; the position of the object made or turned into a
// command, -1 when nothing changed.
int insertObject(SequenceDocument& document, const QString& kindCode, const EditorSettings& settings);

// Removes an object that has no connection left; false, changing nothing,
// when it has one.
bool deleteObject(SequenceDocument& document, int position);

// Objects already moved by a drag, with where each one was before it.
bool moveObjects(SequenceDocument& document, std::vector<ObjectMove> moves);

// Appends the copied objects; their positions.
std::vector<int> pasteObjects(SequenceDocument& document, const QStringList& copyBuffer);

// The start object's script switches between the simulation marker and an
// empty block. False on an empty list.
bool toggleSimulation(SequenceDocument& document);

bool setScript(SequenceDocument& document, int position, const QStringList& script);
bool setNote(SequenceDocument& document, int position, const QStringList& note);

}  // namespace mirabo::studio
