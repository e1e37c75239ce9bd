#pragma once

// The navigation of nested sequences: a dry walk that follows the runner's
// connections without executing anything, descends into every called
// sequence and writes one tree line per visited sequence; "Continue" re-walks
// to a chosen line and leaves the open sequence and the call stack as a run
// would have them there. Also the text listing of the open sequence.

#include <QSet>
#include <QString>
#include <QStringList>

#include "studio/runner/host_ui.h"
#include "studio/runner/run_state.h"
#include "studio/sequence/object_list.h"
#include "studio/sequence/sequence_cache.h"
#include "studio/sequence/sequence_header.h"

namespace mirabo::studio {

// "--" repeated level + 1 times, "Level ", level + 1, " :" and the name.
QString navigationLine(int level, const QString& sequence);

class Navigation {
public:
    Navigation(
        RunState& state, ObjectList& objects, SequenceHeader& header, const SequenceCache& cache, HostUi& ui);

    // The tree's lines and its selected line (-1 when hidden).
    QStringList lines;
    bool visible() const { return visible_; }

    // Shows the tree of the open sequence, or hides and empties a shown one.
    void navigate(bool saved);
    // Re-walks to the line (counted from 0): the open sequence becomes that line's one, with
    // the call stack a run would have there.
    void continueAt(int line, bool saved);
    // The break point becomes the object the walk is at.
    void doIt();
    // The sequence a line names: the text after its first ':'.
    static QString sequenceOfLine(const QString& line);

private:
    void dryWalk(int position);
    void walkTo(int position, int target);
    void popDry();
    int nextPosition(int position);
    bool onCallStack(const QString& name) const;
    void enter(const QString& name);

    RunState& state_;
    ObjectList& objects_;
    SequenceHeader& header_;
    const SequenceCache& cache_;
    HostUi& ui_;
    bool visible_ = false;
    int level_ = 0;
    int counter_ = 0;
};

// The listing of the open sequence as lines, in the order of "Make Instr.":
// from the first object along slot-0 chains, an analysis's slot-2 exit
// before its slot-0 one, each object once.
QStringList sequenceListing(const ObjectList& objects);
// The entry of one object: its texts, then a line per outgoing connection.
QStringList listingEntry(const ObjectList& objects, int position);

}  // namespace mirabo::studio
