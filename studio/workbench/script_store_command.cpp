/*
 * Makes edits of one object's script undoable on the document's undo stack. Every store made
 * during one opening of the editor on the same object merges into a single step. That step keeps
 * the script from before the first store as its undo state and the latest script as its redo
 * state.
 */
#include "studio/workbench/script_store_command.h"

#include <QCoreApplication>

#include "studio/editor/sequence_document.h"

namespace mirabo::studio {

namespace {

// The shared id is what lets QUndoStack call mergeWith, and it does so only between store
// commands, which makes the static_cast in mergeWith hold.
constexpr int storeId = 0x5c51;

}  // namespace

ScriptStoreCommand::ScriptStoreCommand(
    SequenceDocument& document, int position, QStringList script, int opening)
    : QUndoCommand(QCoreApplication::translate("ScriptStoreCommand", "Edit script"))
    , document_(document)
    , position_(position)
    , opening_(opening)
    , before_(document.objects().at(position).SCRIPT_EXEC_)
    , after_(std::move(script))
{
}

int ScriptStoreCommand::id() const
{
    return storeId;
}

bool ScriptStoreCommand::mergeWith(const QUndoCommand* other)
{
    const auto* later = static_cast<const ScriptStoreCommand*>(other);
    // A different opening or a different object starts a new undo step instead of merging.
    if (later->opening_ != opening_ || later->position_ != position_)
        return false;
    after_ = later->after_;
    // If the merged edits lead back to the original script, the step is marked obsolete and the
    // stack drops it.
    setObsolete(after_ == before_);
    return true;
}

void ScriptStoreCommand::undo()
{
    document_.objects().at(position_).SCRIPT_EXEC_ = before_;
}

void ScriptStoreCommand::redo()
{
    document_.objects().at(position_).SCRIPT_EXEC_ = after_;
}

bool storeScript(SequenceDocument& document, int position, const QStringList& script, int opening)
{
    if (position < 0 || position >= document.objects().count())
        return false;
    // An unchanged script pushes nothing, so regaining focus without edits leaves no step behind.
    if (document.objects().at(position).SCRIPT_EXEC_ == script)
        return false;
    document.undoStack()->push(new ScriptStoreCommand(document, position, script, opening));
    return true;
}

}  // namespace mirabo::studio
