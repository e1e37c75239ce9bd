/*
 * Drives a CanvasEditor over a SequenceDocument the way the mouse and menus would, then checks the
 * objects' stored fields, the signals caught by spies, the undo stack and the transient marks
 * drawn onto a RecordingCanvas. Each test builds an ObjectList with the chain, add and connect
 * helpers and hands it to Editing, which owns the document, the settings, the editor and the
 * spies. The groups cover connecting, deleting, group selection and moves, copy and paste,
 * insertion, the other modes, the marks over the canvas and finding objects. Object boxes put
 * TOPLEFTY_ below BOTTOMRIGHTY_ in number: an object added at (30, 80) spans x 30..65 and y
 * 60..80.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "studio/editor/canvas_editor.h"
#include "studio/editor/sequence_document.h"
#include "studio/sequence/sequence_cache.h"
#include "tests/studio/recording_canvas.h"
#include "tests/studio/sequence_builder.h"
#include "tests/support/temp_dir.h"

using namespace mirabo::studio;
using mirabo::studio::test::add;
using mirabo::studio::test::chain;
using mirabo::studio::test::connect;
using mirabo::studio::test::Drawn;
using mirabo::studio::test::only;
using mirabo::studio::test::RecordingCanvas;
using mirabo::studio::test::Segment;
using mirabo::studio::test::segments;
using mirabo::test::TempDir;

namespace {

// A document with the editor on it, and what the editor said.
struct Editing {
    // Members are built in declaration order, so document and settings must stay above editor,
    // which is built from them, and the spies below it.
    SequenceDocument document;
    EditorSettings settings;
    CanvasEditor editor{document, settings};
    // Each spy keeps every emission's arguments in order; for statusText these are (panel, text),
    // which lastStatus reads.
    QSignalSpy errors{&editor, &CanvasEditor::errorMessage};
    QSignalSpy status{&editor, &CanvasEditor::statusText};
    QSignalSpy tools{&editor, &CanvasEditor::toolChanged};

    // The objects go in after the editor exists, replacing whatever the new document held.
    explicit Editing(ObjectList objects) { document.objects() = std::move(objects); }

    ObjectList& objects() { return document.objects(); }
    const SequenceObject& at(int position) { return document.objects().at(position); }

    // A point inside the object's stored box, on its left or right half.
    QPoint on(int position, PickSide side = PickSide::Left)
    {
        const SequenceObject& o = at(position);
        // Five pixels inside the left or right edge; for the box at x 30..65 that is x 35 on the
        // left or x 60 on the right. A right-hand point lies within 15 pixels of the right edge,
        // which the editor takes as the right side.
        const int x = side == PickSide::Left ? o.TOPLEFTX_.toInt() + 5 : o.BOTTOMRIGHTX_.toInt() - 5;
        // Ten below TOPLEFTY_ in number, which is inside the 20-pixel-high box: y 70 for a box at
        // y 60..80.
        return {x, o.TOPLEFTY_.toInt() - 10};
    }
    void click(QPoint point, Qt::MouseButton button = Qt::LeftButton)
    {
        editor.press(point, button);
        editor.release(point);
    }
    void drag(QPoint from, std::initializer_list<QPoint> through)
    {
        editor.press(from, Qt::LeftButton);
        QPoint last = from;
        for (QPoint p : through) {
            editor.move(p);
            last = p;
        }
        // With no points to pass through, the release lands where the press did.
        editor.release(last);
    }
    // The last text shown in a status panel.
    QString lastStatus(int panel)
    {
        // Searches from the newest emission back, so the latest text for the panel wins; a panel
        // never written gives an empty string.
        for (qsizetype i = status.size() - 1; i >= 0; --i)
            if (status.at(i).at(0).toInt() == panel)
                return status.at(i).at(1).toString();
        return {};
    }
    // Grouped positions in ascending order, as strings, so tests compare them with a QStringList.
    QStringList grouped()
    {
        QStringList out;
        for (int i = 0; i < objects().count(); ++i)
            if (document.isGrouped(i))
                out.append(QString::number(i));
        return out;
    }
};

// Draws only what drawTransient adds on a fresh canvas; an empty result means no outline, band,
// dots or labels are pending.
std::vector<Drawn> transient(const CanvasEditor& editor)
{
    RecordingCanvas canvas;
    editor.drawTransient(canvas);
    return canvas.drawn;
}

// --- Connect/Unconnect Mode -------------------------------------------------

struct ConnectCase {
    const char* name;
    QString fromKind;
    QString toKind;
    // Connections made before the picks: (from, to, slot), positions 1 to 3.
    std::vector<std::array<int, 3>> before;
    PickSide fromSide;
    PickSide toSide;
    // The slot connected from 1 to 2 afterwards, -1 when no slot is.
    int connectedSlot;
};

class ConnectRules : public testing::TestWithParam<ConnectCase> { };

// Objects 1 and 2 of the given kinds side by side, object 3 a command below
// them; the picks go from 1 to 2.
TEST_P(ConnectRules, SecondPickAddsRemovesOrRefuses)
{
    const ConnectCase& c = GetParam();
    // Position 0 is the object newSequence creates; the three added objects take positions 1 to 3.
    ObjectList list = ObjectList::newSequence();
    add(list, c.fromKind, 30, 100);
    add(list, c.toKind, 130, 100);
    add(list, kind::command, 30, 200);
    for (const auto& [from, to, slot] : c.before)
        connect(list, from, to, slot);
    Editing e(std::move(list));
    e.editor.setTool(EditTool::Connect);
    // Taken after setup, so only the two picks can add steps.
    const int steps = e.document.undoStack()->count();

    e.click(e.on(1, c.fromSide));
    EXPECT_EQ(e.editor.connectionPick().first, 1);
    EXPECT_EQ(e.editor.connectionPick().side, c.fromSide);
    e.click(e.on(2, c.toSide));
    EXPECT_EQ(e.editor.connectionPick().first, -1) << "picking starts over";

    int connected = -1;
    // Each slot is checked on both objects, because a connection kept in one field only would be
    // half done; if several slots held 1 to 2, the last found is kept.
    for (int slot = 0; slot < connectionSlots; ++slot) {
        const bool there = e.at(1).connTo(slot) == "2";
        EXPECT_EQ(there, e.at(2).connFrom(slot) == "1") << "slot " << slot << " stored on one side only";
        if (there)
            connected = slot;
    }
    EXPECT_EQ(connected, c.connectedSlot);
    const bool changed = e.document.undoStack()->count() != steps;
    // A second pick on a pair already joined in that slot removes it, which is also a step: for
    // LeftLeftRemovesBasic, before holds {1, 2, 0}, the expected slot is -1 and a step is still
    // expected.
    const bool wasConnected
        = std::any_of(c.before.begin(), c.before.end(), [](const auto& b) { return b[0] == 1 && b[1] == 2; });
    EXPECT_EQ(changed, wasConnected || c.connectedSlot >= 0) << "a refused pick is no step";
    EXPECT_EQ(e.editor.tool(), EditTool::Connect);
}

using enum PickSide;
// Refusals come from other connections already present, such as a source already leading to 3 in
// slot 0, or from the object kinds, such as a right-side pick from a command into right.
INSTANTIATE_TEST_SUITE_P(Rows, ConnectRules,
    testing::Values(ConnectCase{"LeftLeftAddsBasic", kind::command, kind::command, {}, Left, Left, 0},
        ConnectCase{"LeftLeftRemovesBasic", kind::command, kind::command, {{1, 2, 0}}, Left, Left, -1},
        ConnectCase{"LeftLeftRefusedWhenTheSourceLeadsElsewhere", kind::command, kind::command, {{1, 3, 0}},
            Left, Left, -1},
        ConnectCase{"LeftLeftRefusedWhenTheTargetIsEnteredByLoop2", kind::command, kind::command, {{3, 2, 2}},
            Left, Left, -1},
        ConnectCase{"RightLeftAddsLoop3", kind::command, kind::command, {}, Right, Left, 3},
        ConnectCase{"RightLeftRemovesLoop3", kind::command, kind::command, {{1, 2, 3}}, Right, Left, -1},
        ConnectCase{"RightLeftRefusedFromAnalyze", kind::analyze, kind::command, {}, Right, Left, -1},
        ConnectCase{"LeftRightAddsLoop4", kind::command, kind::command, {}, Left, Right, 4},
        ConnectCase{"LeftRightRemovesLoop4", kind::command, kind::command, {{1, 2, 4}}, Left, Right, -1},
        ConnectCase{"LeftRightRefusedIntoAnalyze", kind::command, kind::analyze, {}, Left, Right, -1},
        ConnectCase{"LeftRightFromAnalyzeAddsLoop2", kind::analyze, kind::command, {}, Left, Right, 2},
        ConnectCase{
            "LeftRightFromAnalyzeRemovesLoop2", kind::analyze, kind::command, {{1, 2, 2}}, Left, Right, -1},
        ConnectCase{"LeftRightFromAnalyzeRefusedIntoAnEnteredObject", kind::analyze, kind::command,
            {{3, 2, 0}}, Left, Right, -1},
        ConnectCase{"RightRightFromAnalyzeAddsLoop1", kind::analyze, kind::command, {}, Right, Right, 1},
        ConnectCase{
            "RightRightFromAnalyzeRemovesLoop1", kind::analyze, kind::command, {{1, 2, 1}}, Right, Right, -1},
        ConnectCase{"RightRightFromAnalyzeRefusedWhenLoop2IsOut", kind::analyze, kind::command, {{1, 3, 2}},
            Right, Right, -1},
        ConnectCase{"RightRightRefusedFromACommand", kind::command, kind::command, {}, Right, Right, -1}),
    [](const testing::TestParamInfo<ConnectCase>& info) { return info.param.name; });

TEST(ConnectPicking, LeftLeftPicksRepeatedAddThenRemove)
{
    // chain joins 0 to 1 to 2 in slot 0.
    Editing e(chain({"2", "2"}));
    // Take 1 -> 2 away first, so that the picks have a free pair.
    e.objects().at(1).CONNTO_.clear();
    // Both ends are cleared together, so the pair starts free on each side.
    e.objects().at(2).CONNFROM_.clear();
    e.editor.setTool(EditTool::Connect);
    e.click(e.on(1));
    e.click(e.on(2));
    EXPECT_EQ(e.at(1).CONNTO_, "2");
    e.click(e.on(1));
    e.click(e.on(2));
    EXPECT_FALSE(e.at(1).hasOutgoing());
    EXPECT_FALSE(e.at(2).hasIncoming());
    // Removing 1 to 2 leaves the link from the start object into 1 alone.
    EXPECT_EQ(e.at(1).CONNFROM_, "0") << "the connection into the first pick stays";
    // One step for the add and one for the remove.
    EXPECT_EQ(e.document.undoStack()->count(), 2);
}

struct SideCase {
    // With the start object's right edge at BOTTOMRIGHTX_, offsets 1 and 14 pick the right side
    // and 15 and more the left.
    int offsetFromRight;  // x = BOTTOMRIGHTX_ - offset
    const char* shown;
};

class ClickSide : public testing::TestWithParam<SideCase> { };

TEST_P(ClickSide, RightOnlyBeyondFifteenPixelsFromTheRightEdge)
{
    Editing e(ObjectList::newSequence());
    e.editor.setTool(EditTool::Connect);
    // y 30 lies inside the start object's box.
    const QPoint point(e.at(0).BOTTOMRIGHTX_.toInt() - GetParam().offsetFromRight, 30);
    e.editor.press(point, Qt::LeftButton);
    EXPECT_EQ(e.lastStatus(1), GetParam().shown);
    EXPECT_EQ(e.editor.connectionPick().side, QString(GetParam().shown) == "Right" ? Right : Left);
}

INSTANTIATE_TEST_SUITE_P(Boundary, ClickSide,
    testing::Values(SideCase{1, "Right"}, SideCase{14, "Right"}, SideCase{15, "Left"}, SideCase{16, "Left"},
        SideCase{34, "Left"}));

TEST(ConnectPicking, FirstPickIsAnnouncedAndShowsTheDots)
{
    Editing e(chain({"2"}));
    e.editor.setTool(EditTool::Connect);
    // Spied on before the press so the emissions it causes are caught.
    QSignalSpy overlay(&e.editor, &CanvasEditor::overlayChanged);
    e.editor.press(e.on(1, Right), Qt::LeftButton);
    ASSERT_GE(e.status.size(), 2);
    // A first pick writes at least two status texts: the announcement and the side in panel 1.
    EXPECT_TRUE(e.status.contains(QVariantList{1, editor_text::firstObjectSelected}));
    EXPECT_EQ(e.lastStatus(1), "Right");
    EXPECT_GE(overlay.count(), 1);
}

TEST(ConnectPicking, EmptyCanvasSwitchesToGroupSelectAndForgetsThePick)
{
    Editing e(chain({"2", "2"}));
    QSignalSpy autoCon(&e.editor, &CanvasEditor::autoConChanged);
    e.editor.setTool(EditTool::Connect);
    e.click(e.on(1));
    ASSERT_EQ(e.editor.connectionPick().first, 1);
    // AutoCon is switched off by the press itself, with one autoConChanged, before any second
    // pick.
    EXPECT_FALSE(e.settings.autoCon) << "a press in Connect/Unconnect Mode turns AutoCon off";
    ASSERT_EQ(autoCon.count(), 1);

    // (900, 900) lies outside every object's box in this list.
    e.click({900, 900});
    EXPECT_EQ(e.editor.tool(), EditTool::GroupSelect);
    EXPECT_EQ(e.tools.last().at(0).value<EditTool>(), EditTool::GroupSelect);
    EXPECT_EQ(e.editor.connectionPick().first, -1);
    EXPECT_EQ(e.lastStatus(0), "");
    // Leaving Connect mode through an empty click adds no step.
    EXPECT_EQ(e.document.undoStack()->count(), 0);
}

// --- Delete Mode ------------------------------------------------------------

TEST(DeleteMode, ObjectWithAConnectionStaysAndTheUserIsTold)
{
    Editing e(chain({"2", "2"}));
    const ObjectList before = e.objects();
    e.editor.setTool(EditTool::Delete);
    // Object 2 in the chain is the end of 1 to 2, so even a single incoming connection blocks
    // deletion.
    e.click(e.on(2));  // only an incoming connection
    ASSERT_EQ(e.errors.size(), 1);
    EXPECT_EQ(e.errors.at(0).at(0).toString(), "Error");
    EXPECT_EQ(e.errors.at(0).at(1).toString(), "All connections must be removed before deleting");
    // The whole list compares equal to the copy taken before the click, so nothing was half
    // removed.
    EXPECT_EQ(e.objects(), before);
    EXPECT_FALSE(e.document.isModified());
}

TEST(DeleteMode, FreeObjectGoesAndTheRestAreRenumbered)
{
    ObjectList list = chain({"2"});
    // Each add continues the positions after chain's start object 0 and command 1.
    add(list, kind::command, 100, 80);   // 2, free
    add(list, kind::command, 100, 120);  // 3
    add(list, kind::command, 100, 160);  // 4
    // Connects 3 to 4 in slot 3, so the renumbering must also rewrite connection fields.
    connect(list, 3, 4, 3);
    Editing e(std::move(list));
    e.editor.setTool(EditTool::Delete);
    e.click(e.on(2));
    EXPECT_TRUE(e.errors.isEmpty());
    ASSERT_EQ(e.objects().count(), 4);
    // After 2 goes, old 3 becomes 2 and old 4 becomes 3, and the slot-3 fields follow: 2 now leads
    // to 3 and 3 comes from 2.
    EXPECT_EQ(e.at(2).FOBJECT_NUMBER_, "2");
    EXPECT_EQ(e.at(2).CONNTO_3_, "3");
    EXPECT_EQ(e.at(3).CONNFROM_3_, "2");
    EXPECT_TRUE(e.document.isModified());
    e.document.undoStack()->undo();
    // One undo brings the deleted object back, so the deletion and renumbering make one step.
    EXPECT_EQ(e.objects().count(), 5);
}

TEST(DeleteMode, TheOnlyObjectCanGo)
{
    Editing e(ObjectList::newSequence());
    e.editor.setTool(EditTool::Delete);
    // With no connections at all, the lone object from newSequence can be deleted, leaving an
    // empty list.
    e.click(e.on(0));
    EXPECT_TRUE(e.objects().isEmpty());
}

// --- Group Select and moves -------------------------------------------------

struct GroupCase {
    const char* name;
    QPoint from;
    QPoint to;
    QStringList grouped;
};

class GroupSelect : public testing::TestWithParam<GroupCase> { };

// Boxes: 1 at x 30..65, y 60..80; 2 at x 130..165, y 60..80; 3 at x 30..65,
// y 160..180.
TEST_P(GroupSelect, EveryObjectTheRectangleTouches)
{
    ObjectList list = ObjectList::newSequence();
    // add takes the box's TOPLEFT point; the box runs 35 to the right and 20 up in number from it.
    add(list, kind::command, 30, 80);
    add(list, kind::command, 130, 80);
    add(list, kind::command, 30, 180);
    Editing e(std::move(list));
    e.editor.setTool(EditTool::GroupSelect);
    e.drag(GetParam().from, {GetParam().to});
    EXPECT_EQ(e.grouped(), GetParam().grouped);
    // A finished band switches to MoveGroup even when it caught nothing.
    EXPECT_EQ(e.editor.tool(), EditTool::MoveGroup);
    for (const QString& p : GetParam().grouped)
        EXPECT_EQ(e.at(p.toInt()).COLOR___, "GROUP");
    // The grouped flag and the GROUP colour change, yet the document stays unmodified.
    EXPECT_FALSE(e.document.isModified()) << "grouping is no edit";
}

// The band may be dragged in any direction. A band edge lying exactly on a box edge does not
// count, one pixel inside does: x 65 misses the box at 30..65 while 64 catches it, and y 60 misses
// the box at 60..80 while 61 catches it.
INSTANTIATE_TEST_SUITE_P(Bounds, GroupSelect,
    testing::Values(GroupCase{"BottomLeftToTopRight", {20, 190}, {70, 70}, {"1", "3"}},
        GroupCase{"TopLeftToBottomRight", {20, 70}, {70, 190}, {"1", "3"}},
        GroupCase{"RightToLeftAcrossTwo", {170, 75}, {60, 65}, {"1", "2"}},
        GroupCase{"TouchingTheRightEdgeIsOutside", {65, 50}, {120, 200}, {}},
        GroupCase{"OnePixelInsideTheRightEdge", {64, 50}, {120, 200}, {"1", "3"}},
        GroupCase{"TouchingTheUpperEdgeIsOutside", {100, 45}, {300, 60}, {}},
        GroupCase{"OnePixelBelowTheUpperEdge", {100, 45}, {300, 61}, {"2"}},
        GroupCase{"AroundEverything", {0, 0}, {300, 300}, {"0", "1", "2", "3"}}),
    [](const testing::TestParamInfo<GroupCase>& info) { return info.param.name; });

TEST(MoveObject, KeepsTheDragOffsetAndIsOneStep)
{
    // Box x 30..65, y 60..80, anchored at (30, 80).
    Editing e(chain({"2"}));  // object 1 at (30, 80)
    e.editor.setTool(EditTool::Move);
    e.editor.press({40, 75}, Qt::LeftButton);  // 10 right of the anchor, 5 above it
    // Panel 1 shows the shown object number, one more than its position, and the side of the
    // press.
    EXPECT_EQ(e.lastStatus(1), "2/Left");
    e.editor.move({100, 150});
    // While the mouse moves, the outline follows it and the document waits.
    EXPECT_EQ(e.at(1).TOPLEFTX_, "30");
    const std::vector<Drawn> outline = only(transient(e.editor), Drawn::Kind::Rectangle);
    ASSERT_EQ(outline.size(), 1u);
    // The outline keeps the press offset: (100, 150) less 10 in x and plus 5 in y gives (90, 155),
    // and the box size gives (125, 135).
    EXPECT_EQ(outline[0].points, (std::vector<QPoint>{{90, 155}, {125, 135}}));
    EXPECT_EQ(outline[0].pen.mode, PenMode::NotXor);
    e.editor.move({299, 251});
    // The final box comes from the release point, not the last move: (300, 250) gives the anchor
    // (290, 255).
    e.editor.release({300, 250});
    const SequenceObject& o = e.at(1);
    EXPECT_EQ(QStringList({o.TOPLEFTX_, o.TOPLEFTY_, o.BOTTOMRIGHTX_, o.BOTTOMRIGHTY_}),
        QStringList({"290", "255", "325", "235"}));
    EXPECT_EQ(e.document.undoStack()->count(), 1);
    EXPECT_EQ(e.editor.selectedIndex(), -1) << "the release clears the selection";
    EXPECT_EQ(e.at(1).SELECTED__, "0");
    EXPECT_EQ(e.editor.tool(), EditTool::Move);

    // Undo restores every coordinate of the box in one step.
    e.document.undoStack()->undo();
    EXPECT_EQ(e.at(1).TOPLEFTX_, "30");
    EXPECT_EQ(e.at(1).TOPLEFTY_, "80");
    EXPECT_EQ(e.at(1).BOTTOMRIGHTY_, "60");
}

TEST(MoveObject, TheOutlineCarriesTheConnectionsInAndOut)
{
    // The chain stacks objects 40 apart: the start object at y 40, then 80 and 120, all at x 30.
    Editing e(chain({"2", "2"}));  // 0 -> 1 -> 2 in slot 0
    e.editor.setTool(EditTool::Move);
    e.editor.press(e.on(1), Qt::LeftButton);
    // Moving 200 to the right puts object 1's anchor at (230, 80).
    e.editor.move(e.on(1) + QPoint(200, 0));
    // Into object 1 from the start object, and out of it to object 2.
    std::vector<Segment> expected;
    for (const auto& [from, to] :
        {std::pair{QPoint(30, 40), QPoint(230, 80)}, std::pair{QPoint(230, 80), QPoint(30, 120)}}) {
        RecordingCanvas route;
        // Drawing the slot-0 route alone gives the segments expected; each must be among the
        // outline's segments.
        drawRoute(route, 0, from, to);
        for (const auto& s : segments(route.drawn))
            expected.push_back(s);
    }
    const auto routes = segments(transient(e.editor));
    for (const auto& s : expected)
        EXPECT_NE(std::find(routes.begin(), routes.end(), s), routes.end());
}

TEST(MoveObject, AnUndoInTheMiddleEndsTheDragWithoutAStep)
{
    Editing e(chain({"2"}));
    // Adds object 2 as the one step on the stack.
    e.editor.insertObject('2');
    e.editor.setTool(EditTool::Move);
    e.editor.press(e.on(2), Qt::LeftButton);
    e.editor.move({300, 300});
    // Undo removes the object being dragged while the drag is under way.
    e.document.undoStack()->undo();  // object 2 is gone
    e.editor.move({310, 310});
    e.editor.release({310, 310});
    EXPECT_EQ(e.objects().count(), 2);
    // Index 0 means the undo stands and no move step was pushed on top of it.
    EXPECT_EQ(e.document.undoStack()->index(), 0);
    EXPECT_TRUE(transient(e.editor).empty());
}

TEST(MoveObject, AClickWithoutMovingIsNoStep)
{
    Editing e(chain({"2"}));
    e.editor.setTool(EditTool::Move);
    e.click(e.on(1));
    EXPECT_EQ(e.document.undoStack()->count(), 0);
}

TEST(MoveGroup, EveryGroupedObjectTakesTheSameStep)
{
    // Objects 1, 2 and 3 are at y 80, 120 and 160.
    Editing e(chain({"2", "2", "2"}));  // at y 80, 120, 160
    e.editor.setTool(EditTool::GroupSelect);
    // A band from y 70 to 130 touches boxes 60..80 and 100..120 but not 140..160.
    e.drag({20, 130}, {{70, 70}});  // objects 1 and 2
    ASSERT_EQ(e.grouped(), QStringList({"1", "2"}));
    // Pressing on a grouped object and moving by (100, 7) moves every grouped anchor by that
    // amount: 30 to 130 in x, 80 to 87 and 120 to 127 in y.
    e.drag(e.on(2), {e.on(2) + QPoint(100, 7)});
    EXPECT_EQ(e.at(1).TOPLEFTX_, "130");
    EXPECT_EQ(e.at(1).TOPLEFTY_, "87");
    EXPECT_EQ(e.at(2).TOPLEFTX_, "130");
    EXPECT_EQ(e.at(2).TOPLEFTY_, "127");
    EXPECT_EQ(e.at(3).TOPLEFTX_, "30") << "an object outside the group stays";
    EXPECT_EQ(e.document.undoStack()->count(), 1);
    EXPECT_EQ(e.grouped(), QStringList({"1", "2"})) << "the group stays for the next drag";

    e.document.undoStack()->undo();
    EXPECT_EQ(e.at(1).TOPLEFTX_, "30");
    EXPECT_EQ(e.at(2).TOPLEFTY_, "120");

    // A press on an object outside the group ungroups all.
    e.click(e.on(3));
    EXPECT_TRUE(e.grouped().isEmpty());
    EXPECT_EQ(e.at(1).COLOR___, "0");
}

// --- Copy and paste -----------------------------------------------------------

TEST(CopyPaste, TwoOfTenObjectsBecomeObjectsTenAndElevenWithoutConnections)
{
    // Start plus nine objects; object i sits at y 40 times (i + 1), so 3 is at 160, 4 at 200 and
    // the lowest, 9, at 400.
    ObjectList list = chain({"2", "2", "2", "5", "2", "2", "4", "2", "2"});  // ten, no stop object
    list.at(3).GIVEN_COMMAND_ = QStringList{"ZZZ:A=1;", ""};
    list.at(4).SCRIPT_EXEC_ = QStringList{"begin", "x := 'a, b';", "end;"};
    list.at(4).COLOR___ = QStringLiteral("255");
    // Connects 4 to 1 in slot 1, so the copied object has a connection that paste must drop.
    connect(list, 4, 1, 1);
    Editing e(std::move(list));
    e.editor.setTool(EditTool::GroupSelect);
    // A band from y 150 to 215 touches boxes 140..160 and 180..200.
    e.drag({20, 215}, {{70, 150}});  // objects 3 (y 160) and 4 (y 200)
    ASSERT_EQ(e.grouped(), QStringList({"3", "4"}));
    e.editor.copy();
    EXPECT_TRUE(e.grouped().isEmpty()) << "copy ungroups";
    // Ungrouping hands object 4 back its own colour in place of the group colour.
    EXPECT_EQ(e.at(4).COLOR___, "255");

    e.editor.paste();
    ASSERT_EQ(e.objects().count(), 12);
    // Positions 10 and 11 are the copies of 3 and 4, so the original is seven positions back.
    for (int p : {10, 11}) {
        const SequenceObject& pasted = e.at(p);
        const SequenceObject& original = e.at(p - 7);
        EXPECT_EQ(pasted.FOBJECT_NUMBER_, QString::number(p));
        EXPECT_FALSE(pasted.hasConnections());
        EXPECT_EQ(pasted.SHAPE_, original.SHAPE_);
        EXPECT_EQ(pasted.GIVEN_COMMAND_, original.GIVEN_COMMAND_);
        EXPECT_EQ(pasted.SCRIPT_EXEC_, original.SCRIPT_EXEC_);
        EXPECT_EQ(pasted.TOPLEFTX_, original.TOPLEFTX_);
    }
    // The group keeps its shape, 40 pixels below the lowest object (y 400).
    EXPECT_EQ(e.at(10).TOPLEFTY_, "440");
    EXPECT_EQ(e.at(11).TOPLEFTY_, "480");
    EXPECT_EQ(e.grouped(), QStringList({"10", "11"}));
    EXPECT_EQ(e.editor.tool(), EditTool::MoveGroup);
    // Both pasted objects come from one step, which the single undo below takes away.
    EXPECT_EQ(e.document.undoStack()->count(), 1);

    e.click({900, 900});  // ungroup: each pasted object gets its copied colour
    // Ungrouping gives each pasted object the colour copied with it, not the group colour.
    EXPECT_EQ(e.at(11).COLOR___, "255");
    e.document.undoStack()->undo();
    EXPECT_EQ(e.objects().count(), 10);
}

TEST(CopyPaste, PasteRemovesTheStopObjectsFirst)
{
    // Start, command and the stop object at position 2.
    Editing e(chain({"2", "3"}));
    e.editor.selectAll();
    e.editor.copy();
    e.editor.paste();
    // start, command, then the pasted start, command and stop.
    ASSERT_EQ(e.objects().count(), 5);
    // The stop object goes before pasting, taking the command's outgoing link with it, so the list
    // has 2 plus 3 pasted objects.
    EXPECT_EQ(e.at(1).CONNTO_, "");
    EXPECT_EQ(e.at(2).SHAPE_, "3");
    EXPECT_EQ(e.at(4).SHAPE_, "3");
}

// --- Inserting objects ---------------------------------------------------------

struct PlacementCase {
    // lastY is where object 1 sits; expectX and expectY are where the inserted object should land.
    int maxObjectsInRow;
    int lastY;
    int expectX;
    int expectY;
};

class AutomaticPlacement : public testing::TestWithParam<PlacementCase> { };

TEST_P(AutomaticPlacement, BelowTheLastObjectOrAtTheTopOfTheNextColumn)
{
    const PlacementCase& c = GetParam();
    ObjectList list = ObjectList::newSequence();
    add(list, kind::command, 85, c.lastY);
    connect(list, 0, 1);
    Editing e(std::move(list));
    // Set after the editor is built; the insert reads the setting at call time.
    e.settings.maxObjectsInRow = c.maxObjectsInRow;
    EXPECT_EQ(e.editor.insertObject('2'), 2);
    ASSERT_EQ(e.objects().count(), 3);
    EXPECT_EQ(e.at(2).TOPLEFTX_, QString::number(c.expectX));
    EXPECT_EQ(e.at(2).TOPLEFTY_, QString::number(c.expectY));
    // Command boxes are 35 wide.
    EXPECT_EQ(e.at(2).BOTTOMRIGHTX_, QString::number(c.expectX + 35));
    // With AutoCon on, the new object is joined from the object before it.
    EXPECT_EQ(e.at(1).CONNTO_, "2");
    EXPECT_EQ(e.at(2).CONNFROM_, "1");
    EXPECT_EQ(e.at(2).FOBJECT_NUMBER_, "2");
}

// "Max objects in one row:" 8 gives a limit of 304.
INSTANTIATE_TEST_SUITE_P(Limit, AutomaticPlacement,
    testing::Values(PlacementCase{8, 300, 85, 340}, PlacementCase{8, 320, 140, 40},
        PlacementCase{8, 304, 85, 344}, PlacementCase{8, 305, 140, 40}, PlacementCase{3, 114, 85, 154},
        PlacementCase{3, 120, 140, 40}, PlacementCase{40, 1520, 85, 1560}, PlacementCase{40, 1521, 140, 40}));

TEST(InsertObject, CommandAfterAStopObjectTurnsTheStopObjectIntoIt)
{
    TempDir dir;
    Editing e(chain({"2", "3"}));
    e.editor.setTool(EditTool::Move);
    // The new command takes the stop object's position, so the count stays at 3.
    EXPECT_EQ(e.editor.insertObject('2'), 2);
    ASSERT_EQ(e.objects().count(), 3);
    EXPECT_EQ(e.at(2).SHAPE_, "2");
    EXPECT_EQ(e.editor.tool(), EditTool::Idle) << "an insert releases the edit-mode buttons";

    // Saving ends the new command in a stop object below it.
    SequenceCache cache;
    e.document.save(QString::fromStdString(dir.file("S.SEQ")), cache);
    ASSERT_EQ(e.objects().count(), 4);
    EXPECT_EQ(e.at(3).SHAPE_, "3");
    EXPECT_EQ(e.at(3).TOPLEFTY_, "160");
    EXPECT_EQ(e.at(2).CONNTO_, "3");
}

TEST(InsertObject, AnalyzeTakesThePlaceOfTheStopObject)
{
    Editing e(chain({"2", "3"}));
    EXPECT_EQ(e.editor.insertObject('5'), 2);
    ASSERT_EQ(e.objects().count(), 3);
    EXPECT_EQ(e.at(2).SHAPE_, "5");
    EXPECT_EQ(e.at(2).TOPLEFTY_, "120");
    // This box runs from x 30 to 64, narrower than a command's 35.
    EXPECT_EQ(e.at(2).BOTTOMRIGHTX_, "64");
    EXPECT_EQ(e.at(1).CONNTO_, "2");
    EXPECT_EQ(e.document.undoStack()->count(), 1);
}

TEST(InsertObject, WithoutAutoConTheObjectGoesUnconnectedBelowTheEndOfTheList)
{
    ObjectList list = chain({"2"});
    add(list, kind::command, 200, 100);  // the end of the list, unconnected
    Editing e(std::move(list));
    e.settings.autoCon = false;
    // Without AutoCon the new object goes 40 below the last object in the list at the same x, not
    // below the chain's end.
    EXPECT_EQ(e.editor.insertObject('2'), 3);
    EXPECT_EQ(e.at(3).TOPLEFTX_, "200");
    EXPECT_EQ(e.at(3).TOPLEFTY_, "140");
    EXPECT_FALSE(e.at(3).hasConnections());
    // Inserting a sequence object with AutoCon off returns -1 and adds nothing.
    EXPECT_EQ(e.editor.insertObject('4'), -1) << "a sequence object needs AutoCon";
}

TEST(InsertObject, SequenceObjectTakesTheHeadersNameAndNote)
{
    Editing e(ObjectList::newSequence());
    e.document.header().fileName = QStringLiteral("SUB.SEQ");
    e.document.header().description = QStringLiteral("the sub sequence");
    EXPECT_EQ(e.editor.insertObject('4'), 1);
    EXPECT_EQ(e.at(1).TABLE_NAME_OFF_OBJECT_, "SUB.SEQ");
    EXPECT_EQ(e.at(1).FOBJECT_DESC_, QStringList{"the sub sequence"});
    // The description moves from the header to the object.
    EXPECT_TRUE(e.document.header().description.isEmpty());
    e.document.undoStack()->undo();
    // A single undo also restores the header, so the header change is part of the insert's step.
    EXPECT_EQ(e.document.header().description, "the sub sequence");
}

TEST(InsertObject, AutoEditScriptOpensTheScriptEditorOnTheNewCommand)
{
    Editing e(ObjectList::newSequence());
    e.settings.autoEditScript = true;
    QSignalSpy scripts(&e.editor, &CanvasEditor::scriptEditRequested);
    e.editor.insertObject('2');
    ASSERT_EQ(scripts.count(), 1);
    // The request names the new object's position, 1.
    EXPECT_EQ(scripts.at(0).at(0).toInt(), 1);
    EXPECT_EQ(e.editor.tool(), EditTool::EditScript);
}

// --- Other modes --------------------------------------------------------------

TEST(SimulationMode, TogglingRewritesTheStartScriptAndTurnsTheLabelRed)
{
    Editing e(chain({"2"}));
    EXPECT_FALSE(e.editor.drawOptions().simulation);
    e.editor.toggleSimulation();
    // The start object's script keeps three lines; only the middle one switches between
    // "SimulateOn;" and empty.
    EXPECT_EQ(e.at(0).SCRIPT_EXEC_, QStringList({"begin", "SimulateOn;", "end;"}));
    EXPECT_TRUE(e.editor.drawOptions().simulation);
    EXPECT_EQ(e.lastStatus(2), "Simulation on");
    EXPECT_TRUE(e.document.isModified());

    // Every press shows it again in panel 2.
    e.click({900, 900});
    EXPECT_EQ(e.lastStatus(2), "Simulation on");

    e.editor.toggleSimulation();
    EXPECT_EQ(e.at(0).SCRIPT_EXEC_, QStringList({"begin", "", "end;"}));
    EXPECT_FALSE(e.editor.drawOptions().simulation);
    EXPECT_EQ(e.lastStatus(2), "");
    e.document.undoStack()->undo();
    // Undoing the second toggle restores the simulation state too, so the draw option follows the
    // undo stack.
    EXPECT_TRUE(e.editor.drawOptions().simulation);
}

TEST(SelectMode, PressSelectsTheLastObjectHitAndSaysSo)
{
    ObjectList list = chain({"2"});
    // This box overlaps object 1's, and the later object in the list is the one hit.
    add(list, kind::command, 40, 85);  // overlaps object 1; later in the list
    Editing e(std::move(list));
    QSignalSpy selected(&e.editor, &CanvasEditor::selectionChanged);
    e.editor.setTool(EditTool::Select);
    e.click({50, 70});
    EXPECT_EQ(e.editor.selectedIndex(), 2);
    EXPECT_EQ(e.at(2).SELECTED__, "1");
    EXPECT_EQ(e.at(1).SELECTED__, "0");
    // The message names the shown number, position plus one.
    EXPECT_EQ(e.lastStatus(2), "Object 3 is selected");
    ASSERT_EQ(selected.count(), 1);
    e.click({50, 70}, Qt::RightButton);
    // A right press leaves the selection and emits nothing.
    EXPECT_EQ(selected.count(), 1) << "only the left button selects";
}

TEST(ObjectRequests, NoteAndScriptOpenOnTheirKindsOnly)
{
    Editing e(chain({"2", "3"}));
    QSignalSpy info(&e.editor, &CanvasEditor::objectInfoRequested);
    QSignalSpy script(&e.editor, &CanvasEditor::scriptEditRequested);
    e.editor.setTool(EditTool::ViewNote);
    EXPECT_EQ(e.lastStatus(2), "Click object by mouse to view object data");
    // Position 2 is the stop object, so the click gives no request; only the command at 1 does.
    e.click(e.on(2));
    e.click(e.on(1));
    ASSERT_EQ(info.count(), 1);
    EXPECT_EQ(info.at(0).at(0).toInt(), 1);
    e.editor.setTool(EditTool::EditScript);
    EXPECT_EQ(e.lastStatus(2), "Click object by mouse to edit script");
    e.click(e.on(0));
    // The start object and a right press give no script request either.
    e.click(e.on(1), Qt::RightButton);
    e.click(e.on(1));
    ASSERT_EQ(script.count(), 1);
    EXPECT_EQ(script.at(0).at(0).toInt(), 1);
}

TEST(RunActive, TheMouseIsIgnored)
{
    Editing e(chain({"2"}));
    e.editor.setTool(EditTool::Move);
    e.editor.setRunActive(true);
    // While a run is active, presses, moves and releases change nothing and write no status.
    e.drag(e.on(1), {{300, 300}});
    EXPECT_EQ(e.at(1).TOPLEFTX_, "30");
    EXPECT_TRUE(e.status.isEmpty());
    e.editor.setRunActive(false);
    e.drag(e.on(1), {{300, 300}});
    EXPECT_NE(e.at(1).TOPLEFTX_, "30");
}

TEST(CorruptSequence, APressOnACorruptBoxEndsWithAnErrorNotHalfDone)
{
    Editing e(chain({"2"}));
    // A box field that is not a number.
    e.objects().at(1).BOTTOMRIGHTX_ = QStringLiteral("x");
    e.editor.setTool(EditTool::Move);
    e.click({40, 70});
    ASSERT_EQ(e.errors.size(), 1);
    // The error names the field that failed to parse, and no step is pushed.
    EXPECT_TRUE(e.errors.at(0).at(1).toString().contains("BOTTOMRIGHTX_"));
    EXPECT_EQ(e.document.undoStack()->count(), 0);
}

// --- Marks over the canvas -----------------------------------------------------

TEST(TransientMarks, RubberBandWhileGroupSelecting)
{
    Editing e(chain({"2"}));
    // Before any tool is set, nothing is pending over the canvas.
    EXPECT_TRUE(transient(e.editor).empty());
    e.editor.setTool(EditTool::GroupSelect);
    e.editor.press({10, 200}, Qt::LeftButton);
    e.editor.move({120, 15});
    const std::vector<Drawn> rectangles = only(transient(e.editor), Drawn::Kind::Rectangle);
    ASSERT_EQ(rectangles.size(), 1u);
    // The band runs from the press to the current point, in whatever direction it was dragged.
    EXPECT_EQ(rectangles[0].points, (std::vector<QPoint>{{10, 200}, {120, 15}}));
    EXPECT_EQ(rectangles[0].pen.mode, PenMode::NotXor);
    e.editor.release({120, 15});
    // Releasing ends the band.
    EXPECT_TRUE(only(transient(e.editor), Drawn::Kind::Rectangle).empty());
}

TEST(TransientMarks, ConnectionDotsFromTheFirstPickUntilTheSecond)
{
    Editing e(chain({"2", "2"}));
    e.editor.setTool(EditTool::Connect);
    e.click(e.on(2));
    // Two dots, left and right, on each of the three objects.
    EXPECT_EQ(only(transient(e.editor), Drawn::Kind::Ellipse).size(), 6u);
    e.click(e.on(1));
    // The second pick removes the dots and draws nothing in their place.
    EXPECT_TRUE(transient(e.editor).empty());
}

TEST(TransientMarks, EachGroupedObjectShowsItsPlaceInTheGroup)
{
    Editing e(chain({"2", "2", "2"}));
    e.editor.setTool(EditTool::GroupSelect);
    e.drag({20, 170}, {{70, 110}});  // objects 2 (y 120) and 3 (y 160)
    const std::vector<Drawn> texts = only(transient(e.editor), Drawn::Kind::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "1");
    // Each label is the object's rank in the group, drawn at its anchor; objects 2 and 3 are
    // labelled 1 and 2 in position order.
    EXPECT_EQ(texts[0].points, std::vector<QPoint>{QPoint(30, 120)});
    EXPECT_EQ(texts[1].text, "2");
    EXPECT_EQ(texts[1].points, std::vector<QPoint>{QPoint(30, 160)});
}

// --- Find object ------------------------------------------------------------

struct FindCase {
    const char* name;
    QString text;
    int from;
    int found;
};

class FindObject : public testing::TestWithParam<FindCase> { };

TEST_P(FindObject, ByNumberCommandTableNameOrNote)
{
    // Positions 0 to 4 are the start object and the four given kinds; the next lines give each
    // searchable object one field to match.
    ObjectList list = chain({"2", "4", "2", "5"});
    list.at(1).GIVEN_COMMAND_ = QStringList{"ZEEI:NA=ALL;"};
    list.at(2).TABLE_NAME_OFF_OBJECT_ = QStringLiteral("SUB.SEQ");
    list.at(3).FOBJECT_DESC_ = QStringList{"first line", "check the zeei output"};
    Editing e(std::move(list));
    EXPECT_EQ(e.editor.find(GetParam().text, GetParam().from), GetParam().found);
}

// from is the current position and -1 means none. The text matches shown numbers (position plus
// one, so "3" finds 2), commands, table names and note lines without regard to case. The search
// starts after the current position, wraps round, and checks the current object last. Blank text,
// or a number beyond the list, finds -1.
INSTANTIATE_TEST_SUITE_P(Texts, FindObject,
    testing::Values(FindCase{"ShownNumber", "3", -1, 2}, FindCase{"Command", "zeei:na", -1, 1},
        FindCase{"TableName", "sub.seq", -1, 2}, FindCase{"NoteLine", "OUTPUT", -1, 3},
        FindCase{"NextAfterTheCurrent", "zeei", 1, 3}, FindCase{"WrapsAround", "zeei", 3, 1},
        FindCase{"TheCurrentOneLast", "sub", 2, 2}, FindCase{"Nothing", "QQQ", -1, -1},
        FindCase{"Blank", "  ", -1, -1}, FindCase{"NumberBeyondTheList", "9", -1, -1}),
    [](const testing::TestParamInfo<FindCase>& info) { return info.param.name; });

}  // namespace
