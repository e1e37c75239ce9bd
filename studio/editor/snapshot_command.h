#pragma once

// An undo step that keeps the whole list and header before and after it: for
// the edits that renumber objects (insert, delete, paste, stop objects), where
// a record of single fields would have to repeat the renumbering.

#include <QUndoCommand>

#include "studio/sequence/object_list.h"
#include "studio/sequence/sequence_header.h"

namespace mirabo::studio {

class SequenceDocument;

class SnapshotCommand : public QUndoCommand {
public:
    struct State {
        ObjectList objects;
        SequenceHeader header;
    };

    SnapshotCommand(SequenceDocument& document, const QString& text, State before, State after);

    void undo() override;
    void redo() override;

private:
    void restore(const State& state);

    SequenceDocument& document_;
    State before_;
    State after_;
};

}  // namespace mirabo::studio
