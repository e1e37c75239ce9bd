#pragma once

// Replacing one list field of one object: a script stored from the script
// editor, a note stored from the object information window, the start
// object's script when simulation mode is toggled.

#include <QStringList>
#include <QUndoCommand>

namespace mirabo::studio {

class SequenceDocument;
class SequenceObject;

class ObjectTextCommand : public QUndoCommand {
public:
    using Field = QStringList SequenceObject::*;

    ObjectTextCommand(
        SequenceDocument& document, const QString& text, int position, Field field, QStringList value);

    void undo() override;
    void redo() override;

private:
    SequenceDocument& document_;
    int position_;
    Field field_;
    QStringList before_;
    QStringList after_;
};

}  // namespace mirabo::studio
