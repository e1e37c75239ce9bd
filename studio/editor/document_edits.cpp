/*
 * Wraps each editor change as one step on the document's undo stack. Connection, move and text
 * edits push their own command types, and only after checking that something really changes.
 * Insert, delete and paste go through SequenceDocument::edit, which works on a snapshot and pushes
 * nothing when the list and header come out equal.
 */
#include "studio/editor/document_edits.h"

#include <QCoreApplication>

#include "studio/editor/connection_command.h"
#include "studio/editor/copy_buffer.h"
#include "studio/editor/object_text_command.h"
#include "studio/editor/placement.h"
#include "studio/editor/sequence_document.h"
#include "studio/runner/run_state.h"

namespace mirabo::studio {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("DocumentEdits", text);
}

// Compares the field through the member pointer, so storing the same list again pushes no step and
// returns false.
bool setText(SequenceDocument& document, const QString& text, int position, ObjectTextCommand::Field field,
    const QStringList& value)
{
    if (document.objects().at(position).*field == value)
        return false;
    document.undoStack()->push(new ObjectTextCommand(document, text, position, field, value));
    return true;
}

}  // namespace

ConnectionChange connectObjects(
    SequenceDocument& document, int from, PickSide fromSide, int to, PickSide toSide)
{
    // connectionChange picks the slot and whether to add or remove. A None answer pushes nothing
    // but is still returned to the caller.
    const ConnectionChange change = connectionChange(document.objects(), from, fromSide, to, toSide);
    if (change.action != ConnectionAction::None)
        document.undoStack()->push(new ConnectionCommand(document, change, from, to));
    return change;
}

int insertObject(SequenceDocument& document, const QString& kindCode, const EditorSettings& settings)
{
    int position = -1;
    document.edit(tr("Insert object"), [&](ObjectList& objects, SequenceHeader& header) {
        // The list-level insertObject from placement.h runs on the snapshot's copy. When it
        // returns -1, the copy is unchanged and edit pushes nothing.
        position = insertObject(objects, header, kindCode, settings);
    });
    return position;
}

bool deleteObject(SequenceDocument& document, int position)
{
    // The check runs before edit, so a refused delete takes no snapshot and does not ungroup the
    // objects.
    if (document.objects().at(position).hasConnections())
        return false;
    return document.edit(tr("Delete object"),
        [position](ObjectList& objects, SequenceHeader&) { objects.removeObject(position); });
}

bool moveObjects(SequenceDocument& document, std::vector<ObjectMove> moves)
{
    // Moves whose corners did not change are dropped, so a drag released where it began pushes no
    // step.
    std::erase_if(moves, [](const ObjectMove& move) { return move.before == move.after; });
    if (moves.empty())
        return false;
    document.undoStack()->push(new MoveCommand(document, std::move(moves)));
    return true;
}

std::vector<int> pasteObjects(SequenceDocument& document, const QStringList& copyBuffer)
{
    std::vector<int> positions;
    // A SequenceError from pasteRecords passes up through edit, which has already ungrouped the
    // objects but pushes no step.
    document.edit(tr("Paste"),
        [&](ObjectList& objects, SequenceHeader&) { positions = pasteRecords(objects, copyBuffer); });
    return positions;
}

bool toggleSimulation(SequenceDocument& document)
{
    if (document.objects().isEmpty())
        return false;
    // In simulation mode the start object's script becomes an empty begin/end block; otherwise it
    // gets the marker script.
    const QStringList script = document.isSimulation()
        ? QStringList{QStringLiteral("begin"), QString(), QStringLiteral("end;")}
        : simulationMarkerScript();
    return setText(document, tr("Toggle simulation mode"), 0, &SequenceObject::SCRIPT_EXEC_, script);
}

bool setScript(SequenceDocument& document, int position, const QStringList& script)
{
    return setText(document, tr("Set script"), position, &SequenceObject::SCRIPT_EXEC_, script);
}

bool setNote(SequenceDocument& document, int position, const QStringList& note)
{
    return setText(document, tr("Set note"), position, &SequenceObject::FOBJECT_DESC_, note);
}

}  // namespace mirabo::studio
