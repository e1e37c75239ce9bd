// The marks drawn over the sequence while editing and running.

#include <array>

#include "studio/canvas/object_anchor.h"
#include "studio/canvas/sequence_drawing.h"

namespace mirabo::studio {

namespace {

using namespace canvas_colour;

// Colour of one of an object's two dots while a connection is being picked. It is red when
// choosing this side would add a connection from the picked object, and aqua when it would remove
// one. Otherwise it is the object's own fill: white when grouped, else its kind colour, so the dot
// blends into the box.
QColor dotColour(const ObjectList& objects, const ConnectionPick& pick, int position, PickSide side)
{
    switch (connectionChange(objects, pick.first, pick.side, position, side).action) {
    case ConnectionAction::Add:
        return red;
    case ConnectionAction::Remove:
        return aqua;
    case ConnectionAction::None:
        break;
    }
    const SequenceObject& object = objects.at(position);
    return isGrouped(object) ? white : kindFill(object.SHAPE_);
}

// Pen and brush take the same colour so rim and fill match, and Copy mode paints the dot over
// whatever lies beneath.
void dot(CanvasOps& ops, QColor colour, int x1, int y1, int x2, int y2)
{
    ops.setPen(1, colour, PenStyle::Solid, PenMode::Copy);
    ops.setBrush(colour);
    ops.ellipse(x1, y1, x2, y2);
}

}  // namespace

// An arrow runs from x+35 to x+65 at y-9, with two wings going back to x+55, 3 pixels above and
// below. A bold red "!" on white follows at x+70.
void drawNoConnectionMarker(CanvasOps& ops, const SequenceObject& object)
{
    const QPoint anchor = anchorOf(object);
    const int x = anchor.x();
    const int y = anchor.y();
    ops.setPen(1, black, PenStyle::Solid, PenMode::Copy);
    ops.moveTo(x + 35, y - 9);
    ops.lineTo(x + 65, y - 9);
    ops.moveTo(x + 65, y - 9);
    ops.lineTo(x + 55, y - 12);
    ops.moveTo(x + 65, y - 9);
    ops.lineTo(x + 55, y - 6);
    ops.setFont(red, true);
    ops.setBrush(white);
    ops.textOut(x + 70, y - 14, QStringLiteral("!"));
    // Back to the plain black font, so later text is not drawn bold red.
    ops.setFont(black, false);
}

void drawConnectionDots(CanvasOps& ops, const ObjectList& objects, const ConnectionPick& pick)
{
    // No dots at all while nothing valid is picked.
    if (pick.first < 0 || pick.first >= objects.count())
        return;
    for (int position = 0; position < objects.count(); ++position) {
        const QPoint anchor = anchorOf(objects.at(position));
        const int x = anchor.x();
        const int y = anchor.y();
        // Each dot is a 5-pixel ellipse spanning y-12 to y-7; the left one sits at x+7 and the
        // right one at x+24.
        dot(ops, dotColour(objects, pick, position, PickSide::Left), x + 7, y - 12, x + 12, y - 7);
        dot(ops, dotColour(objects, pick, position, PickSide::Right), x + 24, y - 12, x + 29, y - 7);
    }
}

void drawSelectionRectangle(CanvasOps& ops, QPoint from, QPoint to)
{
    // A white brush leaves the inside as it is in not-xor; the black rim
    // inverts what lies under it.
    ops.setPen(1, black, PenStyle::Solid, PenMode::NotXor);
    ops.setBrush(white);
    ops.rectangle(from.x(), from.y(), to.x(), to.y());
    // Back to Copy, so the next figure is not xored.
    ops.setPen(1, black, PenStyle::Solid, PenMode::Copy);
}

}  // namespace mirabo::studio
