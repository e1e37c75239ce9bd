#pragma once

// The editing of the sequence canvas without widgets: a state machine fed
// with press, move and release in model coordinates (canvas pixels) and with
// the tool button that is down. It changes the document through its undo
// steps (document_edits.h), keeps the gesture under way (a first connection
// pick, a rubber band, a drag) and draws the marks of that gesture on top of
// the canvas (drawTransient).
//
// The tool is the button that stays down; each press starts a gesture in
// that tool and each release ends it. A drag leaves the document alone while
// the mouse moves and shows the dragged objects as outlines with their
// connections; the release moves them in one undo step. A change of the undo
// stack (an undo in the middle of a gesture) ends the gesture, so a gesture
// never refers to objects that are gone.

#include <QObject>
#include <QPoint>
#include <QStringList>
#include <vector>

#include "studio/canvas/canvas_ops.h"
#include "studio/canvas/sequence_drawing.h"
#include "studio/editor/editor_settings.h"
#include "studio/editor/move_command.h"
#include "studio/sequence/object_list.h"

namespace mirabo::studio {

class SequenceDocument;

// The tool buttons, numbered as the edit modes they select.
enum class EditTool {
    Idle = 26,
    Connect = 23,
    Select = 27,
    Move = 22,
    GroupSelect = 28,
    MoveGroup = 29,
    Delete = 24,
    ViewNote = 25,
    EditScript = 33
};

// The texts the editor shows.
namespace editor_text {
inline const QString errorCaption = QStringLiteral("Error");
inline const QString deleteConnected = QStringLiteral("All connections must be removed before deleting");
inline const QString firstObjectSelected = QStringLiteral("First object selected");
inline const QString simulationOn = QStringLiteral("Simulation on");
inline const QString viewNoteHint = QStringLiteral("Click object by mouse to view object data");
inline const QString editScriptHint = QStringLiteral("Click object by mouse to edit script");
}  // namespace editor_text

class CanvasEditor : public QObject {
    Q_OBJECT
public:
    CanvasEditor(SequenceDocument& document, EditorSettings& settings, QObject* parent = nullptr);

    // Pressing a tool button ends any gesture under way.
    void setTool(EditTool tool);
    EditTool tool() const { return tool_; }
    // The mouse is ignored while a run is active.
    void setRunActive(bool active);
    bool runActive() const { return runActive_; }

    void press(QPoint point, Qt::MouseButton button);
    void move(QPoint point);
    void release(QPoint point);

    // An insert button: '2' command, '5' analyze, '4' sequence, with the
    // AutoCon rules and automatic placement. Returns the position of the
    // object made (or the stop object turned into a command), -1 when none.
    int insertObject(char kind);
    // Copies the grouped objects and ungroups them.
    void copy();
    bool hasCopiedObjects() const { return !copyBuffer_.isEmpty(); }
    // Appends the copied objects as a group, ready to be moved.
    void paste();
    // The menu's "Select": Group Select Mode.
    void select();
    // Groups every object, ready to be moved or copied.
    void selectAll();
    void toggleSimulation();
    // See findObject().
    int find(const QString& text, int from) const;

    // The object the last press selected, -1 when none.
    int selectedIndex() const { return selectedIndex_; }
    // The first pick of Connect/Unconnect Mode, first -1 while none.
    ConnectionPick connectionPick() const { return pick_; }
    // What the canvas draws with: the settings' "Show SeqNname" and the
    // document's simulation mode.
    DrawOptions drawOptions() const;

    // Over the drawn sequence: the rubber band, the dragged objects'
    // outlines and connections (not-xor), the connection dots and each
    // grouped object's place in its group.
    void drawTransient(CanvasOps& ops) const;

signals:
    // Status panel 0, 1 or 2.
    void statusText(int panel, const QString& text);
    void errorMessage(const QString& caption, const QString& text);
    void toolChanged(EditTool tool);
    // A press in Connect/Unconnect Mode turns AutoCon off.
    void autoConChanged(bool on);
    void objectInfoRequested(int position);
    void scriptEditRequested(int position);
    void selectionChanged(int position);
    // The transient marks changed without a change of the document.
    void overlayChanged();

private:
    enum class Gesture { None, FirstPick, SecondPick, Rubber, Drag, Delete, Select };

    void pressAt(QPoint point, Qt::MouseButton button);
    void pressConnect(QPoint point);
    void releaseAt(QPoint point);
    void dragTo(QPoint point);
    void groupInside(QPoint from, QPoint to);
    void startDrag(int hit, QPoint point);
    // The last object in list order whose box holds the point; with
    // `select` it becomes the selected object and every other is cleared.
    int hitTest(QPoint point, bool select);
    void clearSelection();
    std::vector<int> groupedPositions() const;
    void forgetGesture();
    // Runs a handler; a corrupt number in the sequence ends the gesture
    // with an error message instead of leaving it half done.
    template <typename Handler> void guarded(Handler handler);

    SequenceDocument& document_;
    EditorSettings& settings_;
    EditTool tool_ = EditTool::Idle;
    bool runActive_ = false;
    Gesture gesture_ = Gesture::None;
    int selectedIndex_ = -1;
    QPoint pressPoint_;
    QPoint movePoint_;
    // Connect/Unconnect Mode.
    ConnectionPick pick_;
    bool pickPending_ = false;
    int secondPick_ = -1;
    PickSide secondSide_ = PickSide::Left;
    void drawDrag(CanvasOps& ops) const;

    // A drag: the object under the mouse, the distance from the press to
    // its anchor, where every dragged object was before, and the list as it
    // would be if the mouse were released now.
    int dragged_ = -1;
    QPoint dragOffset_;
    std::vector<ObjectMove> dragMoves_;
    ObjectList dragView_;
    int deleteCandidate_ = -1;
    QStringList copyBuffer_;
};

}  // namespace mirabo::studio
