/*
 * Walks sequences without running them, for the navigation view and the listing. navigate fills
 * lines through dryWalk, which follows connections and descends into sequence objects. Each
 * descent prepends the caller's name and return point to CallStack and loads the called sequence
 * into objects_ and header_; popDry loads the caller back and walks on. continueAt repeats the
 * walk, counting entries and returns, until it reaches a clicked line. sequenceListing and
 * listingEntry turn one object list into listing text.
 */
#include "studio/runner/navigation.h"

#include "studio/sequence/sequence_commands.h"

namespace mirabo::studio {

namespace {

bool hasDryWayOn(const SequenceObject& object)
{
    // Slot 1 is not counted, so an object whose only connection is slot 1 ends a walk.
    for (int slot : {0, 2, 3, 4, 5})
        if (!object.connTo(slot).isEmpty())
            return true;
    return false;
}

std::optional<int> connection(const ObjectList& objects, int position, int slot)
{
    const std::optional<int> to = parseNumber(objects.at(position).connTo(slot));
    // Text that is not a number, or a number outside the list, gives no connection.
    if (!to || *to < 0 || *to >= objects.count())
        return std::nullopt;
    return to;
}

QString returnPoint(const ObjectList& objects, int position)
{
    const QString& next = objects.at(position).CONNTO_;
    // The caller's return point is the text of CONNTO_. When that is empty, it is the object
    // count, which popDry and walkTo refuse as a position, so the caller's walk ends.
    return next.isEmpty() ? QString::number(objects.count()) : next;
}

}  // namespace

QString navigationLine(int level, const QString& sequence)
{
    // Example: level 1 and "B.SEQ" give "----Level 2 :B.SEQ"; sequenceOfLine splits at that colon.
    return QStringLiteral("--").repeated(level + 1) + QStringLiteral("Level %1 :").arg(level + 1) + sequence;
}

Navigation::Navigation(
    RunState& state, ObjectList& objects, SequenceHeader& header, const SequenceCache& cache, HostUi& ui)
    : state_(state)
    , objects_(objects)
    , header_(header)
    , cache_(cache)
    , ui_(ui)
{
}

QString Navigation::sequenceOfLine(const QString& line)
{
    const int colon = line.indexOf(u':');
    // Everything after the first colon, at most 240 characters; empty when the line has no colon.
    return colon < 0 ? QString() : line.mid(colon + 1, 240);
}

void Navigation::navigate(bool saved)
{
    // navigate toggles: while the view is shown, a call hides it whatever saved is; only opening
    // needs a saved sequence.
    if (!saved && !visible_) {
        ui_.showError(QStringLiteral("Sequence is not saved"));
        return;
    }
    if (visible_ || objects_.firstObject() < 0) {
        lines.clear();
        visible_ = false;
        state_.NavigationItem = -1;
        return;
    }
    level_ = 0;
    state_.StopFlag = false;
    state_.CallStack.clear();
    lines = QStringList{navigationLine(0, state_.CurrentSequenceName)};
    visible_ = true;
    state_.NavigationItem = 0;
    dryWalk(objects_.firstObject());
}

bool Navigation::onCallStack(const QString& name) const
{
    // A sequence that calls itself, directly or through others, would be
    // entered without end; it is shown once and not entered again.
    if (name.compare(state_.CurrentSequenceName, Qt::CaseInsensitive) == 0)
        return true;
    for (const QString& entry : state_.CallStack) {
        // Entries are a name ending in .SEQ followed by a return point, e.g. "MAIN.SEQ12"; the
        // name runs up to and including .SEQ and is compared case-insensitively.
        const int suffix = entry.toUpper().indexOf(QStringLiteral(".SEQ"));
        if (entry.left(suffix + 4).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void Navigation::enter(const QString& name)
{
    state_.CurrentSequenceName = name;
    // readSequence replaces objects_ and header_ with the named sequence, so positions taken
    // before the call belong to the previous one.
    readSequence(cache_, name, objects_, header_);
    ui_.setCaption(name);
}

int Navigation::nextPosition(int position)
{
    int next = position;
    // Slots 0, 3 and 5 are tried in that order, and each valid one overrides the last: slot 0 to 4
    // and slot 5 to 9 goes to 9. With none valid the position itself returns; it is already seen,
    // so the loop ends.
    for (int slot : {0, 3, 5})
        if (std::optional<int> to = connection(objects_, position, slot))
            next = *to;
    return next;
}

void Navigation::dryWalk(int position)
{
    state_.SequenceLoaded = true;
    // A slot-3 loop back, or a way on that is never chosen, would repeat
    // objects for ever: the walk ends at the first position seen again.
    QSet<int> seen;
    while (position >= 0 && position < objects_.count() && !seen.contains(position)) {
        seen.insert(position);
        state_.CurrentIndex = position;
        const SequenceObject& object = objects_.at(position);
        // A sequence already on the call stack is not entered; its object is passed like any
        // other.
        if (object.SHAPE_ == kind::sequence && !onCallStack(object.TABLE_NAME_OFF_OBJECT_)) {
            state_.CallStack.prepend(state_.CurrentSequenceName + returnPoint(objects_, position));
            ++level_;
            enter(object.TABLE_NAME_OFF_OBJECT_);
            lines << navigationLine(level_, state_.CurrentSequenceName);
            // The nested walk's popDry loads this sequence again and walks on from the return
            // point. The checks below therefore read CurrentIndex and StopFlag, not position.
            dryWalk(objects_.firstObject());
        }
        state_.OkFlag = true;
        const int current = state_.CurrentIndex;
        if (current < 0 || current >= objects_.count() || !hasDryWayOn(objects_.at(current))
            || state_.StopFlag)
            break;
        position = nextPosition(current);
    }
    // Every dryWalk, nested or not, ends here, and this goes back up one level.
    popDry();
}

void Navigation::popDry()
{
    if (!state_.CallStack.isEmpty()) {
        const QString entry = state_.CallStack.takeFirst();
        const int suffix = entry.toUpper().indexOf(QStringLiteral(".SEQ"));
        const QString name = entry.left(suffix + 4);
        // Only the three characters after .SEQ are read as the return position.
        const int back = entry.mid(suffix + 4, 3).toInt();
        --level_;
        enter(name);
        lines << navigationLine(level_, name);
        // A return point equal to the count, from a caller object without CONNTO_, is not walked:
        // that level adds its line and ends.
        if (back < objects_.count())
            dryWalk(back);
    }
    if (state_.CallStack.isEmpty())
        state_.StopFlag = true;
    if (!state_.SequenceLoaded)
        ui_.showError(QStringLiteral("No Sequence loaded"));
}

void Navigation::continueAt(int line, bool saved)
{
    if (!saved && !visible_) {
        ui_.showError(QStringLiteral("Sequence is not saved"));
        return;
    }
    counter_ = 0;
    level_ = 0;
    state_.StopFlag = false;
    state_.CallStack.clear();
    state_.NavigationItem = 0;
    walkTo(objects_.firstObject(), line);
}

void Navigation::walkTo(int position, int target)
{
    state_.SequenceLoaded = true;
    QSet<int> seen;
    while (position >= 0 && position < objects_.count() && !seen.contains(position)) {
        seen.insert(position);
        state_.CurrentIndex = position;
        const SequenceObject& object = objects_.at(position);
        if (object.SHAPE_ == kind::sequence && !onCallStack(object.TABLE_NAME_OFF_OBJECT_)) {
            ++state_.NavigationItem;
            ++counter_;
            // Example: target 2. The first sequence object makes counter_ 1 and is entered; a
            // nested one makes it 2 and is entered; the loop then breaks on counter_ >= target.
            if (target >= counter_) {
                state_.CallStack.prepend(state_.CurrentSequenceName + returnPoint(objects_, position));
                enter(object.TABLE_NAME_OFF_OBJECT_);
                walkTo(objects_.firstObject(), target);
            }
        }
        state_.OkFlag = true;
        const int current = state_.CurrentIndex;
        if (current < 0 || current >= objects_.count() || !hasDryWayOn(objects_.at(current))
            || state_.StopFlag || counter_ >= target)
            break;
        position = nextPosition(current);
    }
    if (state_.CallStack.isEmpty())
        return;
    // The return to the caller is its own line, so it is taken only while the target lies beyond
    // it.
    ++counter_;
    if (target < counter_)
        return;
    const QString entry = state_.CallStack.takeFirst();
    const int suffix = entry.toUpper().indexOf(QStringLiteral(".SEQ"));
    const QString name = entry.left(suffix + 4);
    const int back = entry.mid(suffix + 4, 3).toInt();
    enter(name);
    ++state_.NavigationItem;
    if (back < objects_.count())
        walkTo(back, target);
}

void Navigation::doIt()
{
    // The breakpoint is where the last walk left CurrentIndex, as text, in whichever sequence is
    // loaded now.
    state_.BreakPointPosition = QString::number(state_.CurrentIndex);
}

QStringList listingEntry(const ObjectList& objects, int position)
{
    const SequenceObject& object = objects.at(position);
    const QString number = QString::number(position);
    auto numbered = [&](const QStringList& text) {
        // Only the first line gets the number: position 7 with {"Reset","x"} gives {"7.
        // Reset","x"}, and an empty text gives {"7. "}.
        QStringList out = text.isEmpty() ? QStringList{QString()} : text;
        out[0].prepend(number + QStringLiteral(". "));
        return out;
    };
    QStringList out;
    if (object.SHAPE_ == kind::command) {
        out << QStringLiteral("COMMAND OBJECT: ") + number << QStringLiteral("COMMAND DESCRIPTION")
            << numbered(object.FOBJECT_DESC_) << QStringLiteral("COMMANDS(start):") << object.GIVEN_COMMAND_
            << numbered(object.SCRIPT_EXEC_) << QStringLiteral("COMMANDS(end):");
    } else if (object.SHAPE_ == kind::analyze) {
        out << QStringLiteral("ANALYZE OBJECT: ") + number << QStringLiteral("ANALYZE DESCRIPTION")
            << numbered(object.FOBJECT_DESC_) << QStringLiteral("ANALYZE(start):") << object.ANALYZE_RESULT_
            << numbered(object.SCRIPT_EXEC_) << QStringLiteral("ANALYZE(end):");
    } else if (object.SHAPE_ == kind::transmitFile) {
        out << QStringLiteral("INSERT FILE OBJECT: ") + number << QStringLiteral("INSERT FILE DESCRIPTION")
            << numbered(object.FOBJECT_DESC_) << QStringLiteral("FILES(start):") << object.COMMAND_FILE_
            << QStringLiteral("FILES(end):");
    } else {
        // Any other shape gives no lines.
        return out;
    }
    auto targetText = [&](int slot) {
        const std::optional<int> to = parseNumber(object.connTo(slot));
        // Numeric targets are shown one higher than stored (3 shows as GOTO 4); other text is
        // shown as it stands.
        return to ? QString::number(*to + 1) : object.connTo(slot);
    };
    for (int slot : {3, 4})
        if (!object.connTo(slot).isEmpty())
            out << QStringLiteral("GOTO ") + targetText(slot);
    // CONNTO_2_ changes only the wording of the slot-0 line; its own target is not listed.
    if (!object.CONNTO_2_.isEmpty())
        out << QStringLiteral("IF TRUE OR LOOP NOT EXECUTED GOTO ") + targetText(0);
    else if (!object.CONNTO_.isEmpty())
        out << QStringLiteral("GOTO ") + targetText(0);
    return out;
}

QStringList sequenceListing(const ObjectList& objects)
{
    int start = -1;
    for (int i = 0; i < objects.count() && start < 0; ++i)
        if (!objects.at(i).CONNTO_.isEmpty() || objects.at(i).CONNFROM_.isEmpty())
            start = i;
    QStringList out;
    QSet<int> seen;
    QList<int> pending;
    if (start >= 0)
        pending << start;
    while (!pending.isEmpty()) {
        int position = pending.takeLast();
        // seen lists each object at most once, even where branches join or loop back.
        while (position >= 0 && !seen.contains(position)) {
            seen.insert(position);
            out << listingEntry(objects, position);
            const std::optional<int> next = connection(objects, position, 0);
            const std::optional<int> loop = connection(objects, position, 2);
            // An analyze object with a slot-2 loop follows the loop first and keeps its slot-0
            // target on pending. pending is taken from its end, so the latest branch is listed
            // first.
            if (objects.at(position).SHAPE_ == kind::analyze && loop) {
                if (next)
                    pending << *next;
                position = *loop;
            } else {
                position = next.value_or(-1);
            }
        }
    }
    return out;
}

}  // namespace mirabo::studio
