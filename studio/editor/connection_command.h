#pragma once

// Adding or removing one connection: the slot's outgoing field in the source
// and its incoming field in the target, set together or cleared together.

#include <QUndoCommand>

#include "studio/sequence/connection_rules.h"

namespace mirabo::studio {

class SequenceDocument;

class ConnectionCommand : public QUndoCommand {
public:
    // change.action is Add or Remove, as connectionChange() answered.
    ConnectionCommand(SequenceDocument& document, ConnectionChange change, int from, int to);

    void undo() override;
    void redo() override;

private:
    SequenceDocument& document_;
    ConnectionChange change_;
    int from_;
    int to_;
    // What the two fields held before, given back exactly on undo.
    QString oldTo_;
    QString oldFrom_;
};

}  // namespace mirabo::studio
