/*
 * Holds the open sequence's object list, header and name together with an undo stack, and signals
 * when the content or the modified state changes. Changes go through the stack as snapshot or
 * field commands, except grouping. Grouping recolours objects directly and keeps their former
 * colours in groupedColours_ until ungroupAll restores them. edit and save ungroup first, so
 * neither a snapshot nor a written file holds the group colour.
 */
#include "studio/editor/sequence_document.h"

#include <QFileInfo>

#include "studio/editor/snapshot_command.h"
#include "studio/runner/run_state.h"
#include "studio/sequence/sequence_commands.h"

namespace mirabo::studio {

SequenceDocument::SequenceDocument(QObject* parent)
    : QObject(parent)
    , objects_(ObjectList::newSequence())
{
    // Every push, undo or redo moves the index, so changed fires once for each step.
    connect(&stack_, &QUndoStack::indexChanged, this, &SequenceDocument::changed);
    connect(&stack_, &QUndoStack::cleanChanged, this, &SequenceDocument::reportModified);
}

bool SequenceDocument::isModified() const
{
    // The document is modified when the stack has left its clean state or when markModified set
    // the flag.
    return forcedModified_ || !stack_.isClean();
}

void SequenceDocument::markModified()
{
    setForcedModified(true);
}

void SequenceDocument::markSaved()
{
    stack_.setClean();
    setForcedModified(false);
}

void SequenceDocument::setForcedModified(bool on)
{
    forcedModified_ = on;
    reportModified();
}

void SequenceDocument::reportModified()
{
    // modifiedChanged fires only when the combined state differs from the last one reported, so
    // stack and flag changes that cancel out stay silent.
    if (isModified() == reportedModified_)
        return;
    reportedModified_ = isModified();
    emit modifiedChanged(reportedModified_);
}

bool SequenceDocument::isSimulation() const
{
    return !objects_.isEmpty() && sequenceSimulation(objects_.at(0).SCRIPT_EXEC_);
}

void SequenceDocument::newSequence()
{
    resetTo(ObjectList::newSequence(), SequenceHeader{}, QString());
}

void SequenceDocument::open(const SequenceCache& cache, const QString& name)
{
    ObjectList objects;
    // The header starts from the current one, so any field readSequence leaves alone keeps its
    // present value.
    SequenceHeader header = header_;
    readSequence(cache, name, objects, header);
    resetTo(std::move(objects), std::move(header), QFileInfo(name).fileName());
}

void SequenceDocument::resetTo(ObjectList objects, SequenceHeader header, const QString& name)
{
    // The stack is cleared and the forced flag dropped before reportModified runs, so a reset
    // document reports itself unmodified.
    forcedModified_ = false;
    stack_.clear();
    groupedColours_.clear();
    objects_ = std::move(objects);
    header_ = std::move(header);
    name_ = name;
    reportModified();
    emit changed();
}

void SequenceDocument::save(const QString& path, SequenceCache& cache, SaveMode mode)
{
    ungroupAll();
    ObjectList written = objects_;
    // The stop objects are added only to the written copy. If that changed the list, a snapshot
    // step brings the document in line with the file before markSaved marks the stack clean.
    if (mode == SaveMode::AddStopObjects)
        written.addStopObjects();
    writeSequence(written, header_, path, cache);
    if (!(written == objects_))
        stack_.push(
            new SnapshotCommand(*this, tr("Add stop objects"), {objects_, header_}, {written, header_}));
    name_ = QFileInfo(path).fileName();
    markSaved();
    emit changed();
}

bool SequenceDocument::edit(
    const QString& text, const std::function<void(ObjectList&, SequenceHeader&)>& change)
{
    ungroupAll();
    SnapshotCommand::State after{objects_, header_};
    change(after.objects, after.header);
    if (after.objects == objects_ && after.header == header_)
        return false;
    stack_.push(new SnapshotCommand(*this, text, {objects_, header_}, std::move(after)));
    return true;
}

void SequenceDocument::group(int position)
{
    // Grouping an already grouped object returns early, so the saved colour stays the one from
    // before the first grouping.
    QString& colour = objects_.at(position).COLOR___;
    if (colour == groupColour)
        return;
    groupedColours_[position] = colour;
    colour = groupColour;
}

bool SequenceDocument::isGrouped(int position) const
{
    return objects_.at(position).COLOR___ == groupColour;
}

void SequenceDocument::ungroupAll()
{
    for (int i = 0; i < objects_.count(); ++i) {
        QString& colour = objects_.at(i).COLOR___;
        if (colour != groupColour)
            continue;
        const auto kept = groupedColours_.find(i);
        // An object that shows the group colour but has no saved entry gets colour "0".
        colour = kept == groupedColours_.end() ? QStringLiteral("0") : kept->second;
    }
    groupedColours_.clear();
}

}  // namespace mirabo::studio
