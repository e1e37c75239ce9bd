/*
 * Reads and writes an object's four corner strings and replays a list of recorded moves. Undo
 * writes each move's before corners and redo its after corners. QUndoStack::push calls redo, so
 * pushing the command writes the after corners at once.
 */
#include "studio/editor/move_command.h"

#include <QCoreApplication>

#include "studio/editor/sequence_document.h"

namespace mirabo::studio {

Corners cornersOf(const SequenceObject& object)
{
    return {object.TOPLEFTX_, object.TOPLEFTY_, object.BOTTOMRIGHTX_, object.BOTTOMRIGHTY_};
}

void setCorners(SequenceObject& object, const Corners& corners)
{
    object.TOPLEFTX_ = corners[0];
    object.TOPLEFTY_ = corners[1];
    object.BOTTOMRIGHTX_ = corners[2];
    object.BOTTOMRIGHTY_ = corners[3];
}

// The undo text uses the singular label for exactly one move and the plural otherwise.
MoveCommand::MoveCommand(SequenceDocument& document, std::vector<ObjectMove> moves)
    : QUndoCommand(moves.size() == 1 ? QCoreApplication::translate("MoveCommand", "Move object")
                                     : QCoreApplication::translate("MoveCommand", "Move objects"))
    , document_(document)
    , moves_(std::move(moves))
{
}

void MoveCommand::undo()
{
    for (const ObjectMove& move : moves_)
        setCorners(document_.objects().at(move.position), move.before);
}

void MoveCommand::redo()
{
    for (const ObjectMove& move : moves_)
        setCorners(document_.objects().at(move.position), move.after);
}

}  // namespace mirabo::studio
