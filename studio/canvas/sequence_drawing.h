#pragma once

// The sequence canvas drawn from the objects' own fields: shapes, numbers,
// labels, connections and the transient marks of editing and running. There
// is no scene of its own; every call reads the objects again.
//
// Each routine sets the pen, brush and font it needs before it draws. The
// routines that take a mutable object write its box corners back (the kind's
// width from TOPLEFTX_, 20 pixels up from TOPLEFTY_), since hit tests use the
// stored corners. A coordinate or connection that is not a number, or a
// connection to a position that does not exist, throws SequenceError.

#include <QColor>
#include <QPoint>

#include "studio/canvas/canvas_ops.h"
#include "studio/sequence/connection_rules.h"
#include "studio/sequence/object_list.h"

namespace mirabo::studio {

struct DrawOptions {
    // "Show SeqNname": a sequence object's number is followed by the name
    // of the sequence it calls.
    bool showSequenceName = false;
    // The open sequence is simulated: Start and Stop labels turn red.
    bool simulation = false;
};

// The picture the studio draws on is square, this many pixels a side.
inline constexpr int canvasSize = 2000;

namespace canvas_colour {
inline const QColor black{0x00, 0x00, 0x00};
inline const QColor white{0xFF, 0xFF, 0xFF};
inline const QColor silver{0xC0, 0xC0, 0xC0};
inline const QColor yellow{0xFF, 0xFF, 0x00};
inline const QColor aqua{0x00, 0xFF, 0xFF};
inline const QColor green{0x00, 0x80, 0x00};
inline const QColor red{0xFF, 0x00, 0x00};
}  // namespace canvas_colour

// The fill of an object of the kind; white for a code that is no kind.
QColor kindFill(const QString& kindCode);

// The first pick of Connect/Unconnect Mode, as the editor holds it.
struct ConnectionPick {
    int first = -1;  // position of the first object; -1 while nothing is picked
    PickSide side = PickSide::Left;
};

// Clears the whole picture to white, then for each object in list order its
// figure (without shadow when it is the selected object), its number unless
// it is grouped, and its connections of slots 0 to 4; leaves a white brush.
void redrawAll(CanvasOps& ops, ObjectList& objects, const DrawOptions& options);

// The figure of the object's kind with its shadow: silver two pixels down and
// right, white for a grouped object (white fill, dotted outline). A start or
// stop object carries its label; a grouped one has none.
void drawObject(
    CanvasOps& ops, SequenceObject& object, const DrawOptions& options, PenMode mode = PenMode::Copy);
// The same without the shadow: the selected object and a run's highlight.
void drawObjectPlain(
    CanvasOps& ops, SequenceObject& object, const DrawOptions& options, PenMode mode = PenMode::Copy);
// The object's number counted from 1 at its anchor, black on white.
void drawObjectText(CanvasOps& ops, const SequenceObject& object, const DrawOptions& options);

// The routes of the outgoing connections of the object at the position, slots
// 0 to 4 in that order.
void drawConnections(CanvasOps& ops, const ObjectList& objects, int position, PenMode mode = PenMode::Copy);
// One route between two anchors (TOPLEFTX_, TOPLEFTY_), in the current pen;
// slot 5 and unknown slots draw nothing.
void drawRoute(CanvasOps& ops, int slot, QPoint from, QPoint to);

// An arrow out of the right side of an analyze object that has no not-OK
// exit, and a bold red "!"; leaves a black solid pen and a black font.
void drawNoConnectionMarker(CanvasOps& ops, const SequenceObject& object);

// One frame of the blink that ends a run: lit, the object in its own colour
// with its label; unlit, with a white fill and no label.
void drawBlinkFrame(CanvasOps& ops, SequenceObject& object, bool lit, const DrawOptions& options);

// After the first pick, a dot on the left and right marker of every object:
// red where a second pick would add a connection, aqua where it would remove
// one (the far end of the first object's connection on that side), and the
// object's fill where it would change nothing. Draws nothing while no first
// object is picked.
void drawConnectionDots(CanvasOps& ops, const ObjectList& objects, const ConnectionPick& pick);

// The rubber band of Group Select Mode in not-xor; drawing it again at the
// same points takes it away. Leaves a copy pen.
void drawSelectionRectangle(CanvasOps& ops, QPoint from, QPoint to);

}  // namespace mirabo::studio
