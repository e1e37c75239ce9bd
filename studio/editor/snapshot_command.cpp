#include "studio/editor/snapshot_command.h"

#include "studio/editor/sequence_document.h"

namespace mirabo::studio {

SnapshotCommand::SnapshotCommand(SequenceDocument& document, const QString& text, State before, State after)
    : QUndoCommand(text)
    , document_(document)
    , before_(std::move(before))
    , after_(std::move(after))
{
}

void SnapshotCommand::undo()
{
    restore(before_);
}

void SnapshotCommand::redo()
{
    restore(after_);
}

// Grouping is remembered by position, and positions change here: the groups
// go first, so no remembered colour lands on another object.
void SnapshotCommand::restore(const State& state)
{
    document_.ungroupAll();
    document_.objects() = state.objects;
    document_.header() = state.header;
}

}  // namespace mirabo::studio
