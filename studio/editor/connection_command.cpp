/*
 * Applies one connection change to a source and a target object as an undoable step. The
 * constructor records both slot fields as they stand, so it must run before the fields change.
 * Redo writes each partner's position into the fields, or clears both for a remove. Undo writes
 * the recorded text back.
 */
#include "studio/editor/connection_command.h"

#include <QCoreApplication>

#include "studio/editor/sequence_document.h"

namespace mirabo::studio {

ConnectionCommand::ConnectionCommand(SequenceDocument& document, ConnectionChange change, int from, int to)
    : QUndoCommand(change.action == ConnectionAction::Add
            ? QCoreApplication::translate("ConnectionCommand", "Connect")
            : QCoreApplication::translate("ConnectionCommand", "Disconnect"))
    , document_(document)
    , change_(change)
    , from_(from)
    , to_(to)
    , oldTo_(document.objects().at(from).connTo(change.slot))
    , oldFrom_(document.objects().at(to).connFrom(change.slot))
{
}

void ConnectionCommand::undo()
{
    document_.objects().at(from_).connTo(change_.slot) = oldTo_;
    document_.objects().at(to_).connFrom(change_.slot) = oldFrom_;
}

void ConnectionCommand::redo()
{
    const bool add = change_.action == ConnectionAction::Add;
    // Each field holds the other object's position as decimal text. A remove writes empty strings
    // rather than restoring anything.
    document_.objects().at(from_).connTo(change_.slot) = add ? QString::number(to_) : QString();
    document_.objects().at(to_).connFrom(change_.slot) = add ? QString::number(from_) : QString();
}

}  // namespace mirabo::studio
