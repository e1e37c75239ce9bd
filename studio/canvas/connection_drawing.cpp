// The routes of the connections between objects, one per slot style, and
// their arrowheads.

#include "studio/canvas/object_anchor.h"
#include "studio/canvas/sequence_drawing.h"
#include "studio/sequence/sequence_error.h"

namespace mirabo::studio {

namespace {

void segment(CanvasOps& ops, int x1, int y1, int x2, int y2)
{
    ops.moveTo(x1, y1);
    ops.lineTo(x2, y2);
}

void arrowDown(CanvasOps& ops, int ax, int ay)
{
    ops.moveTo(ax, ay);
    ops.lineTo(ax - 3, ay - 7);
    ops.lineTo(ax + 3, ay - 7);
    ops.lineTo(ax, ay);
}

// Wings to the right of the tip (dx = 10) point the arrow left, wings to the
// left (dx = -10) point it right.
void arrowSideways(CanvasOps& ops, int ax, int ay, int dx)
{
    segment(ops, ax, ay, ax + dx, ay - 3);
    segment(ops, ax, ay, ax + dx, ay + 3);
    segment(ops, ax + dx, ay - 3, ax + dx, ay + 3);
}

// Leaves the lower edge, runs down, across and into B from the side: xs is
// the x of the run down, tipX and dx the arrow.
void lowerEdgeToSide(CanvasOps& ops, int xA, int ya, int xs, int tipX, int tipY, int dx)
{
    segment(ops, xA, ya, xA, ya + 10);
    segment(ops, xA, ya + 10, xs, ya + 10);
    segment(ops, xs, ya + 10, xs, tipY);
    segment(ops, xs, tipY, tipX, tipY);
    arrowSideways(ops, tipX, tipY, dx);
}

}  // namespace

void drawRoute(CanvasOps& ops, int slot, QPoint from, QPoint to)
{
    const int xa = from.x();
    const int ya = from.y();
    const int xb = to.x();
    const int yb = to.y();
    const int XA = xa + 17;  // box middles
    const int XB = xb + 17;
    const int TB = yb - 21;  // just above B's upper edge
    const int mid = XB - (XB - XA) / 2;
    switch (slot) {
    case 0:
        segment(ops, XA, ya, XA, ya + 10);
        segment(ops, XA, ya + 10, mid, ya + 10);
        segment(ops, mid, ya + 10, mid, TB - 10);
        segment(ops, mid, TB - 10, XB, TB - 10);
        segment(ops, XB, TB - 10, XB, TB);
        arrowDown(ops, XB, TB);
        break;
    case 1: {
        const int yA = ya - 10;
        const int yB = yb - 11;
        if (xa < xb) {
            segment(ops, xa + 37, yA, xb + 47, yA);
            segment(ops, xb + 47, yA, xb + 47, yB);
            segment(ops, xb + 47, yB, xb + 37, yB);
        } else if (xa > xb) {
            segment(ops, xa + 37, yA, xa + 47, yA);
            segment(ops, xa + 47, yA, xa + 47, yB);
            segment(ops, xa + 47, yB, xb + 37, yB);
        }
        arrowSideways(ops, xb + 37, yB, 10);
        break;
    }
    case 2: {
        // Out of A's right side, into B's upper edge. The cases overlap on
        // purpose: a target far to the right and below needs two of them.
        const int R = xa + 37;
        const int yA = ya - 10;
        if (R < XB && TB > ya)
            segment(ops, R, yA, XB, yA);
        if (R < XB && TB < ya) {
            segment(ops, XB - 25, yA, XB - 25, TB - 10);
            segment(ops, R, yA, XB - 25, yA);
            segment(ops, XB - 25, TB - 10, XB, TB - 10);
            segment(ops, XB, TB - 10, XB, TB);
        }
        if (XA + 29 < XB && TB > ya)
            segment(ops, XB, yA, XB, TB);
        if (XB < XA + 29) {
            segment(ops, XA + 30, yA, XA + 30, TB - 10);
            segment(ops, R, yA, XA + 30, yA);
        }
        if (XB < XA + 30) {
            segment(ops, XA + 30, TB - 10, XB, TB - 10);
            segment(ops, XB, TB - 10, XB, TB);
        }
        arrowDown(ops, XB, TB);
        break;
    }
    case 3:
        lowerEdgeToSide(ops, XA, ya, mid - 40, xb - 3, yb - 11, -10);
        break;
    case 4:
        lowerEdgeToSide(ops, XA, ya, mid + 40, xb + 37, yb - 11, 10);
        break;
    default:
        break;
    }
}

void drawConnections(CanvasOps& ops, const ObjectList& objects, int position, PenMode mode)
{
    const SequenceObject& object = objects.at(position);
    bool penSet = false;
    for (int slot = 0; slot <= 4; ++slot) {
        const QString& field = object.connTo(slot);
        if (field.isEmpty())
            continue;
        const int target = toNumber(field, position, SequenceObject::connectionFieldName(slot));
        if (target < 0 || target >= objects.count())
            throw SequenceError(QStringLiteral("object %1: %2 names object %3, which does not exist")
                                    .arg(position)
                                    .arg(QLatin1String(SequenceObject::connectionFieldName(slot)))
                                    .arg(target));
        if (!penSet) {
            ops.setPen(1, canvas_colour::black, PenStyle::Solid, mode);
            penSet = true;
        }
        drawRoute(ops, slot, anchorOf(object), anchorOf(objects.at(target)));
    }
}

}  // namespace mirabo::studio
