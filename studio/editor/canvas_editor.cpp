/*
 * Turns mouse presses, moves and releases on the sequence canvas into edits of SequenceDocument,
 * according to the current EditTool. A press starts a gesture (select, drag, rubber band, delete,
 * or one of two connection picks), a move updates it, and the release commits it through edit
 * functions such as connectObjects, moveObjects and deleteObject. A drag works on dragView_, a
 * copy of the object list, so the document changes only once, at release. drawTransient paints the
 * pending gesture over the canvas. Any SequenceError raised while handling a gesture is caught in
 * guarded, which drops the gesture and reports the message.
 */
#include "studio/editor/canvas_editor.h"

#include <algorithm>
#include <optional>

#include "studio/editor/copy_buffer.h"
#include "studio/editor/document_edits.h"
#include "studio/editor/object_search.h"
#include "studio/editor/sequence_document.h"
#include "studio/sequence/sequence_error.h"

namespace mirabo::studio {

namespace {

QString sideText(PickSide side)
{
    return side == PickSide::Right ? QStringLiteral("Right") : QStringLiteral("Left");
}

// The object's top-left corner as a point, with each coordinate read through toNumber, which is
// given the object's position and the field name.
QPoint anchorOf(const SequenceObject& object, int position)
{
    return {
        toNumber(object.TOPLEFTX_, position, "TOPLEFTX_"), toNumber(object.TOPLEFTY_, position, "TOPLEFTY_")};
}

}  // namespace

CanvasEditor::CanvasEditor(SequenceDocument& document, EditorSettings& settings, QObject* parent)
    : QObject(parent)
    , document_(document)
    , settings_(settings)
{
    // Undo and redo can take away the objects a gesture refers to.
    connect(document_.undoStack(), &QUndoStack::indexChanged, this, [this] {
        forgetGesture();
        // The selected index is cleared too, since the row it names may no longer hold the same
        // object.
        selectedIndex_ = -1;
    });
}

void CanvasEditor::setTool(EditTool tool)
{
    // The hint is emitted even when the tool does not change, so picking the same tool again shows
    // its hint again. toolChanged fires only on a real change.
    forgetGesture();
    if (tool == EditTool::ViewNote)
        emit statusText(2, editor_text::viewNoteHint);
    else if (tool == EditTool::EditScript)
        emit statusText(2, editor_text::editScriptHint);
    if (tool == tool_)
        return;
    tool_ = tool;
    emit toolChanged(tool);
}

void CanvasEditor::setRunActive(bool active)
{
    // Starting a run drops any gesture in progress. While runActive_ is set, press, move and
    // release ignore input.
    if (active)
        forgetGesture();
    runActive_ = active;
}

template <typename Handler> void CanvasEditor::guarded(Handler handler)
{
    // Only SequenceError is caught here; any other exception leaves this method.
    try {
        handler();
    } catch (const SequenceError& e) {
        forgetGesture();
        emit errorMessage(editor_text::errorCaption, e.message());
    }
}

void CanvasEditor::press(QPoint point, Qt::MouseButton button)
{
    if (runActive_)
        return;
    guarded([&] { pressAt(point, button); });
    // The document is notified after every press, including a press that hit nothing or failed.
    document_.notifyChanged();
}

void CanvasEditor::move(QPoint point)
{
    if (runActive_ || gesture_ == Gesture::None)
        return;
    // movePoint_ is kept for every gesture, but only a drag or a rubber band changes anything
    // while the pointer moves.
    movePoint_ = point;
    if (gesture_ == Gesture::Drag)
        guarded([&] { dragTo(point); });
    else if (gesture_ == Gesture::Rubber)
        emit overlayChanged();
}

void CanvasEditor::release(QPoint point)
{
    if (runActive_ || gesture_ == Gesture::None)
        return;
    guarded([&] { releaseAt(point); });
    document_.notifyChanged();
}

void CanvasEditor::pressAt(QPoint point, Qt::MouseButton button)
{
    emit statusText(0, QString());
    emit statusText(2, document_.isSimulation() ? editor_text::simulationOn : QString());
    // Any tool other than Move Group drops the current group on each press.
    if (tool_ != EditTool::MoveGroup)
        document_.ungroupAll();
    // A pending connection pick survives the press, so the second press can complete it.
    if (gesture_ != Gesture::FirstPick && gesture_ != Gesture::SecondPick)
        forgetGesture();
    pressPoint_ = movePoint_ = point;
    const bool left = button == Qt::LeftButton;
    switch (tool_) {
    case EditTool::Connect:
        pressConnect(point);
        break;
    case EditTool::Select: {
        // In Select mode only the left button hits objects; a right press selects nothing.
        const int hit = left ? hitTest(point, true) : -1;
        if (hit >= 0) {
            emit statusText(2, QStringLiteral("Object %1 is selected").arg(hit + 1));
            emit selectionChanged(hit);
            gesture_ = Gesture::Select;
        }
        break;
    }
    case EditTool::Move:
    case EditTool::MoveGroup: {
        const int hit = hitTest(point, true);
        // With Move Group, a press outside the group, or on an object not in it, ungroups
        // everything and starts no drag. A group can only be dragged from one of its members.
        if (tool_ == EditTool::MoveGroup && (hit < 0 || !document_.isGrouped(hit)))
            document_.ungroupAll();
        else if (hit >= 0)
            startDrag(hit, point);
        break;
    }
    case EditTool::GroupSelect:
        gesture_ = Gesture::Rubber;
        emit overlayChanged();
        break;
    case EditTool::Delete:
        // Deletion happens at release, so the press only remembers which object was hit.
        deleteCandidate_ = hitTest(point, false);
        if (deleteCandidate_ >= 0)
            gesture_ = Gesture::Delete;
        break;
    case EditTool::ViewNote: {
        const int hit = hitTest(point, false);
        const QString shape = hit >= 0 ? document_.objects().at(hit).SHAPE_ : QString();
        // Only command, sequence and analyze objects have a note to view.
        if (shape == kind::command || shape == kind::sequence || shape == kind::analyze)
            emit objectInfoRequested(hit);
        break;
    }
    case EditTool::EditScript: {
        const int hit = left ? hitTest(point, false) : -1;
        // Start/stop objects have no script, so a press on one is ignored.
        if (hit >= 0 && document_.objects().at(hit).SHAPE_ != kind::startStop)
            emit scriptEditRequested(hit);
        break;
    }
    case EditTool::Idle:
        // In Idle mode a press only selects the topmost object under the pointer.
        hitTest(point, true);
        break;
    }
}

// A press on no object gives up the pick and turns to Group Select Mode; the
// first press on an object picks the source and shows where it can connect
// to; the second picks the target, and its release applies the rules.
void CanvasEditor::pressConnect(QPoint point)
{
    // Any press with the Connect tool turns automatic connection off.
    if (settings_.autoCon) {
        settings_.autoCon = false;
        emit autoConChanged(false);
    }
    const int hit = hitTest(point, false);
    if (hit < 0) {
        setTool(EditTool::GroupSelect);
        emit statusText(0, QString());
        return;
    }
    const PickSide side = pickSide(document_.objects().at(hit), point.x(), hit);
    // pickPending_ is set only when the first pick is released, so the press after that release
    // becomes the second pick.
    if (!pickPending_) {
        pick_ = {hit, side};
        gesture_ = Gesture::FirstPick;
        emit statusText(1, editor_text::firstObjectSelected);
    } else {
        secondPick_ = hit;
        secondSide_ = side;
        gesture_ = Gesture::SecondPick;
    }
    emit statusText(1, sideText(side));
    emit overlayChanged();
}

void CanvasEditor::releaseAt(QPoint point)
{
    movePoint_ = point;
    const Gesture gesture = gesture_;
    // gesture_ is cleared before the switch, so each case starts from None. The FirstPick case
    // puts the pick back and marks it pending.
    gesture_ = Gesture::None;
    switch (gesture) {
    case Gesture::FirstPick:
        pickPending_ = true;
        gesture_ = Gesture::FirstPick;
        break;
    case Gesture::SecondPick: {
        // The pick is copied first because forgetGesture clears pick_ and secondPick_.
        const ConnectionPick pick = pick_;
        const int second = secondPick_;
        forgetGesture();
        connectObjects(document_, pick.first, pick.side, second, secondSide_);
        break;
    }
    case Gesture::Rubber:
        groupInside(pressPoint_, point);
        setTool(EditTool::MoveGroup);
        break;
    case Gesture::Drag: {
        dragTo(point);
        // The final corners are read from dragView_ before forgetGesture empties it. The moves are
        // taken out of dragMoves_ first for the same reason, then handed to moveObjects as one
        // document edit.
        std::vector<ObjectMove> moves = std::move(dragMoves_);
        for (ObjectMove& move : moves)
            move.after = cornersOf(dragView_.at(move.position));
        forgetGesture();
        clearSelection();
        moveObjects(document_, std::move(moves));
        break;
    }
    case Gesture::Delete: {
        const int position = deleteCandidate_;
        forgetGesture();
        // A false result is reported as deleteConnected and leaves the document unchanged.
        if (!deleteObject(document_, position))
            emit errorMessage(editor_text::errorCaption, editor_text::deleteConnected);
        break;
    }
    case Gesture::Select:
    case Gesture::None:
        break;
    }
}

void CanvasEditor::startDrag(int hit, QPoint point)
{
    dragged_ = hit;
    // The offset keeps the pointer's distance from the anchor. An anchor at (100,50) pressed at
    // (110,60) gives an offset of (10,10).
    dragOffset_ = point - anchorOf(document_.objects().at(hit), hit);
    const PickSide side = pickSide(document_.objects().at(hit), point.x(), hit);
    emit statusText(1, QStringLiteral("%1/%2").arg(hit + 1).arg(sideText(side)));
    // Every grouped object moves with the drag, and the hit object is added if it is not in the
    // group.
    std::vector<int> positions = groupedPositions();
    if (std::find(positions.begin(), positions.end(), hit) == positions.end())
        positions.push_back(hit);
    for (int position : positions)
        dragMoves_.push_back({position, cornersOf(document_.objects().at(position)), {}});
    // The whole list is copied so the drag can change corners without touching the document until
    // release.
    dragView_ = document_.objects();
    gesture_ = Gesture::Drag;
}

// The dragged object keeps its distance to the pointer; every other dragged
// object takes the same step. All four corners move, so a box stored with
// other corners than its kind's keeps them.
void CanvasEditor::dragTo(QPoint point)
{
    ObjectList& objects = dragView_;
    // The step is measured from the dragged object's current anchor in dragView_. With an offset
    // of (10,10), an anchor at (100,50) and the pointer at (130,70), the step is (20,10). The
    // anchor then becomes (120,60), so the next move starts from there.
    const QPoint step = point - dragOffset_ - anchorOf(objects.at(dragged_), dragged_);
    if (step.isNull())
        return;
    for (const ObjectMove& move : dragMoves_) {
        Corners corners = cornersOf(objects.at(move.position));
        for (int i = 0; i < 4; ++i) {
            const int value = toNumber(corners[static_cast<size_t>(i)], move.position, "corner");
            // Corners are stored as x, y, x, y, so even indexes take the horizontal step and odd
            // ones the vertical.
            corners[static_cast<size_t>(i)] = QString::number(value + (i % 2 == 0 ? step.x() : step.y()));
        }
        setCorners(objects.at(move.position), corners);
    }
    emit overlayChanged();
}

// Every object the rectangle touches, whichever way it was drawn.
void CanvasEditor::groupInside(QPoint from, QPoint to)
{
    const int left = std::min(from.x(), to.x());
    const int right = std::max(from.x(), to.x());
    const int top = std::min(from.y(), to.y());
    const int bottom = std::max(from.y(), to.y());
    ObjectList& objects = document_.objects();
    for (int i = 0; i < objects.count(); ++i) {
        const SequenceObject& o = objects.at(i);
        // A strict overlap test: an edge that only touches the rectangle does not count. An
        // object's vertical span runs from BOTTOMRIGHTY_ up to TOPLEFTY_.
        if (left < toNumber(o.BOTTOMRIGHTX_, i, "BOTTOMRIGHTX_")
            && toNumber(o.TOPLEFTX_, i, "TOPLEFTX_") < right
            && toNumber(o.BOTTOMRIGHTY_, i, "BOTTOMRIGHTY_") < bottom
            && top < toNumber(o.TOPLEFTY_, i, "TOPLEFTY_"))
            document_.group(i);
    }
}

int CanvasEditor::hitTest(QPoint point, bool select)
{
    ObjectList& objects = document_.objects();
    // The old selection is cleared even when the press hits nothing.
    if (select)
        clearSelection();
    int hit = -1;
    // The loop does not stop at the first match, so where objects overlap, the last one in the
    // list wins.
    for (int i = 0; i < objects.count(); ++i)
        if (objects.at(i).contains(point.x(), point.y(), i))
            hit = i;
    if (select && hit >= 0) {
        objects.at(hit).SELECTED__ = QStringLiteral("1");
        selectedIndex_ = hit;
    }
    return hit;
}

void CanvasEditor::clearSelection()
{
    ObjectList& objects = document_.objects();
    for (int i = 0; i < objects.count(); ++i)
        objects.at(i).SELECTED__ = QStringLiteral("0");
    selectedIndex_ = -1;
}

std::vector<int> CanvasEditor::groupedPositions() const
{
    std::vector<int> positions;
    // Positions are collected in ascending order, which also fixes the group numbers drawn by
    // drawTransient.
    for (int i = 0; i < document_.objects().count(); ++i)
        if (document_.isGrouped(i))
            positions.push_back(i);
    return positions;
}

void CanvasEditor::forgetGesture()
{
    // The overlay is repainted only if a rubber band, a drag or pick dots were being shown.
    const bool marks = gesture_ == Gesture::Rubber || gesture_ == Gesture::Drag || pick_.first >= 0;
    gesture_ = Gesture::None;
    pick_ = {};
    pickPending_ = false;
    secondPick_ = -1;
    dragged_ = -1;
    dragMoves_.clear();
    dragView_.clear();
    deleteCandidate_ = -1;
    if (marks)
        emit overlayChanged();
}

int CanvasEditor::insertObject(char kind)
{
    setTool(EditTool::Idle);
    emit statusText(0, QString());
    emit statusText(1, QString());
    int position = -1;
    // If the insert throws, position stays -1 and the error is reported through guarded.
    guarded([&] {
        position = mirabo::studio::insertObject(document_, QString(QChar::fromLatin1(kind)), settings_);
    });
    // A new kind-'2' object opens its script editor at once when autoEditScript is set.
    if (position >= 0 && kind == '2' && settings_.autoEditScript) {
        setTool(EditTool::EditScript);
        emit scriptEditRequested(position);
    }
    return position;
}

void CanvasEditor::copy()
{
    const std::vector<int> positions = groupedPositions();
    // The copied objects are ungrouped, and copyBuffer_ keeps them for any number of later pastes.
    document_.ungroupAll();
    copyBuffer_ = copyRecords(document_.objects(), positions);
    document_.notifyChanged();
}

void CanvasEditor::paste()
{
    if (copyBuffer_.isEmpty())
        return;
    std::vector<int> positions;
    guarded([&] { positions = pasteObjects(document_, copyBuffer_); });
    // The pasted objects become the group, and Move Group mode lets them be dragged into place
    // straight away.
    for (int position : positions)
        document_.group(position);
    setTool(EditTool::MoveGroup);
    document_.notifyChanged();
}

void CanvasEditor::select()
{
    setTool(EditTool::GroupSelect);
}

void CanvasEditor::selectAll()
{
    for (int i = 0; i < document_.objects().count(); ++i)
        document_.group(i);
    setTool(EditTool::MoveGroup);
    document_.notifyChanged();
}

void CanvasEditor::toggleSimulation()
{
    if (!mirabo::studio::toggleSimulation(document_))
        return;
    emit statusText(2, document_.isSimulation() ? editor_text::simulationOn : QString());
}

// Each dragged object's figure and the routes into and out of it, where the
// release would put them. A route between two dragged objects is drawn once,
// since a second not-xor pass would take it away again.
void CanvasEditor::drawDrag(CanvasOps& ops) const
{
    // Yields nothing for a position outside dragView_ or for coordinates that do not parse, so the
    // routes to such objects are skipped.
    const auto anchor = [this](int position) -> std::optional<QPoint> {
        if (position < 0 || position >= dragView_.count())
            return std::nullopt;
        const auto x = parseNumber(dragView_.at(position).TOPLEFTX_);
        const auto y = parseNumber(dragView_.at(position).TOPLEFTY_);
        return x && y ? std::optional<QPoint>(QPoint(*x, *y)) : std::nullopt;
    };
    const auto dragged = [this](int position) {
        return std::any_of(dragMoves_.begin(), dragMoves_.end(),
            [position](const ObjectMove& m) { return m.position == position; });
    };
    const DrawOptions options = drawOptions();
    for (const ObjectMove& move : dragMoves_) {
        const auto here = anchor(move.position);
        if (!here)
            continue;
        SequenceObject outline = dragView_.at(move.position);
        drawObjectPlain(ops, outline, options, PenMode::NotXor);
        ops.setPen(1, canvas_colour::black, PenStyle::Solid, PenMode::NotXor);
        // Each object has connection slots 0 to 4, each with one outgoing and one incoming end.
        for (int slot = 0; slot <= 4; ++slot) {
            const auto target = parseNumber(outline.connTo(slot));
            const auto source = parseNumber(outline.connFrom(slot));
            if (target && anchor(*target))
                drawRoute(ops, slot, *here, *anchor(*target));
            // An incoming route from another dragged object is skipped, because that object's
            // outgoing pass already draws it.
            if (source && !dragged(*source) && anchor(*source))
                drawRoute(ops, slot, *anchor(*source), *here);
        }
    }
    // The pen goes back to Copy mode so later drawing is not inverted.
    ops.setPen(1, canvas_colour::black, PenStyle::Solid, PenMode::Copy);
}

int CanvasEditor::find(const QString& text, int from) const
{
    return findObject(document_.objects(), text, from);
}

DrawOptions CanvasEditor::drawOptions() const
{
    return {settings_.showSequenceName, document_.isSimulation()};
}

void CanvasEditor::drawTransient(CanvasOps& ops) const
{
    if (gesture_ == Gesture::Rubber)
        drawSelectionRectangle(ops, pressPoint_, movePoint_);
    if (gesture_ == Gesture::Drag)
        drawDrag(ops);
    if (pick_.first >= 0)
        drawConnectionDots(ops, document_.objects(), pick_);
    const std::vector<int> grouped = groupedPositions();
    if (grouped.empty())
        return;
    ops.setBrush(canvas_colour::white);
    ops.setFont(canvas_colour::black, false);
    // Group members are numbered from 1 in list order, at their top-left corners. An object whose
    // corner does not parse still uses up a number.
    int place = 0;
    for (int position : grouped) {
        const SequenceObject& object = document_.objects().at(position);
        const auto x = parseNumber(object.TOPLEFTX_);
        const auto y = parseNumber(object.TOPLEFTY_);
        ++place;
        if (x && y)
            ops.textOut(*x, *y, QString::number(place));
    }
}

}  // namespace mirabo::studio
