#pragma once

// The open sequence as the studio edits it: the object list, its header, the
// name of its file and the undo stack every edit goes through.
//
// Edits are QUndoCommands pushed on undoStack(); the modified flag is the
// stack's clean state, plus a flag for the few places that mark a sequence
// modified without an edit of its own (markModified()).
//
// Grouping (Group Select) writes "GROUP" into COLOR___, which the drawing
// reads. The document remembers the colour each grouped object had and gives
// it back on ungrouping, so selecting objects never changes the saved file
// and an undo gives back the exact bytes that were read.

#include <QObject>
#include <QString>
#include <QUndoStack>
#include <functional>
#include <map>

#include "studio/sequence/object_list.h"
#include "studio/sequence/sequence_cache.h"
#include "studio/sequence/sequence_header.h"

namespace mirabo::studio {

// The COLOR___ text of a grouped object.
inline const QString groupColour = QStringLiteral("GROUP");

class SequenceDocument : public QObject {
    Q_OBJECT
public:
    // Save adds stop objects first (the File menu's Save); Save as writes
    // the list as it is.
    enum class SaveMode { AddStopObjects, AsIs };

    explicit SequenceDocument(QObject* parent = nullptr);

    // Changing the list outside a command is for transient state only
    // (selection, grouping, a drag under way); call notifyChanged() after it.
    ObjectList& objects() { return objects_; }
    const ObjectList& objects() const { return objects_; }
    SequenceHeader& header() { return header_; }
    const SequenceHeader& header() const { return header_; }
    QUndoStack* undoStack() { return &stack_; }

    // The file name shown as the window caption; empty for a new sequence.
    QString name() const { return name_; }
    bool isModified() const;
    // Marks the sequence modified without an edit; the next save or open
    // clears it.
    void markModified();
    // Counts the sequence as saved without writing it (leaving a sequence
    // whose save was declined).
    void markSaved();

    // The start object's script holds the simulation marker.
    bool isSimulation() const;

    // The start object alone, no file name, an empty stack.
    void newSequence();
    // Reads a cached sequence. Throws SequenceError naming the file and the
    // line; the open sequence then stays as it was.
    void open(const SequenceCache& cache, const QString& name);
    // Writes the file and the cache. Throws SequenceError with the reason;
    // the old file, the cache, the list and the modified flag then stay as
    // they were. Added stop objects are one step on the undo stack.
    void save(const QString& path, SequenceCache& cache, SaveMode mode = SaveMode::AddStopObjects);

    // One undoable step that may change anything in the list and the header:
    // the change runs on a copy, and the step keeps the state before and
    // after. Objects are ungrouped first. A change that throws pushes
    // nothing and changes nothing; one that changes nothing pushes nothing.
    // Returns whether a step was pushed.
    bool edit(const QString& text, const std::function<void(ObjectList&, SequenceHeader&)>& change);

    // Grouping: COLOR___ becomes "GROUP", the colour is kept for ungrouping.
    void group(int position);
    bool isGrouped(int position) const;
    // Every grouped object gets its own colour back ("0" when the document
    // did not group it itself, as for a file saved while grouped).
    void ungroupAll();

    void notifyChanged() { emit changed(); }

signals:
    // Anything changed: the canvas redraws.
    void changed();
    void modifiedChanged(bool modified);

private:
    void setForcedModified(bool on);
    // Emits modifiedChanged when the flag differs from what was last told.
    void reportModified();
    void resetTo(ObjectList objects, SequenceHeader header, const QString& name);

    ObjectList objects_;
    SequenceHeader header_;
    QString name_;
    QUndoStack stack_;
    bool forcedModified_ = false;
    bool reportedModified_ = false;
    std::map<int, QString> groupedColours_;
};

}  // namespace mirabo::studio
