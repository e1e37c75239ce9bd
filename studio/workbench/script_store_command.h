#pragma once

// Storing the edited script into its object. The editor stores when it
// regains the focus and again on OK; all stores of one opening of the editor
// on one object are one undo step, so OK leaves a single step behind.

#include <QStringList>
#include <QUndoCommand>

namespace mirabo::studio {

class SequenceDocument;

class ScriptStoreCommand : public QUndoCommand {
public:
    ScriptStoreCommand(SequenceDocument& document, int position, QStringList script, int opening);

    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;
    void undo() override;
    void redo() override;

private:
    SequenceDocument& document_;
    int position_;
    int opening_;
    QStringList before_;
    QStringList after_;
};

// Pushes a store when the script differs from the object's; whether it did.
// `opening` tells one opening of the editor from the next.
bool storeScript(SequenceDocument& document, int position, const QStringList& script, int opening);

}  // namespace mirabo::studio
