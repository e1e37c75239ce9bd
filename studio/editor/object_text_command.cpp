/*
 * Swaps one QStringList field of one object, chosen by member pointer, between the list it held
 * when the command was built and the new list.
 */
#include "studio/editor/object_text_command.h"

#include "studio/editor/sequence_document.h"

namespace mirabo::studio {

ObjectTextCommand::ObjectTextCommand(
    SequenceDocument& document, const QString& text, int position, Field field, QStringList value)
    : QUndoCommand(text)
    , document_(document)
    , position_(position)
    , field_(field)
    , before_(document.objects().at(position).*field)
    , after_(std::move(value))
{
}

void ObjectTextCommand::undo()
{
    document_.objects().at(position_).*field_ = before_;
}

void ObjectTextCommand::redo()
{
    document_.objects().at(position_).*field_ = after_;
}

}  // namespace mirabo::studio
