// The figures of the objects, their shadows, numbers and labels.

#include <array>

#include "studio/canvas/object_anchor.h"
#include "studio/canvas/sequence_drawing.h"

namespace mirabo::studio {

namespace {

using namespace canvas_colour;

// The corners of a box: (x, y) lower left, (x2, y2) upper right.
struct Box {
    // y is the lower edge and y2 the upper one, so y2 is smaller than y because canvas y grows
    // downward.
    int x;
    int y;
    int x2;
    int y2;

    // Moves both corners right and down by d; the shadow uses d = 2.
    Box shifted(int d) const { return {x + d, y + d, x2 + d, y2 + d}; }
};

// The object is non-const because updateBox runs on every draw. Width follows SHAPE_ and height is
// the fixed boxHeight, so an anchor of (100, 200) gives {100, 200, 100 + boxWidth, 200 -
// boxHeight}.
Box boxOf(SequenceObject& object)
{
    const QPoint anchor = anchorOf(object);
    object.updateBox(positionOf(object));
    return {anchor.x(), anchor.y(), anchor.x() + boxWidth(object.SHAPE_), anchor.y() - boxHeight};
}

// A kind code matching none of these draws nothing.
void outline(CanvasOps& ops, const QString& kindCode, const Box& b)
{
    if (kindCode == kind::command) {
        ops.rectangle(b.x, b.y, b.x2, b.y2);
    } else if (kindCode == kind::startStop) {
        ops.ellipse(b.x, b.y, b.x2, b.y2);
    } else if (kindCode == kind::sequence) {
        ops.roundRect(b.x, b.y, b.x2, b.y2, 17, 10);
    } else if (kindCode == kind::analyze) {
        // The side points lie at y-10, and the top and bottom points lie 17 pixels in from the
        // right and left edges.
        const std::array<QPoint, 4> diamond{
            QPoint(b.x2, b.y - 10), QPoint(b.x2 - 17, b.y2), QPoint(b.x, b.y - 10), QPoint(b.x + 17, b.y)};
        ops.polygon(diamond);
    } else if (kindCode == kind::transmitFile) {
        // The lower edge is lifted one pixel, and the top edge is shifted 5 pixels to the right.
        const std::array<QPoint, 4> parallelogram{
            QPoint(b.x, b.y - 1), QPoint(b.x2 - 5, b.y - 1), QPoint(b.x2, b.y2), QPoint(b.x + 5, b.y2)};
        ops.polygon(parallelogram);
    }
}

void shadow(CanvasOps& ops, const QString& kindCode, const Box& b, QColor colour, PenMode mode)
{
    ops.setBrush(colour);
    if (kindCode == kind::transmitFile) {
        // The parallelogram's shadow lies further off and has no rim.
        ops.setPen(1, white, PenStyle::Solid, mode);
        const std::array<QPoint, 4> parallelogram{QPoint(b.x + 5, b.y + 5), QPoint(b.x2, b.y + 5),
            QPoint(b.x2 + 5, b.y2 + 5), QPoint(b.x + 10, b.y2 + 5)};
        ops.polygon(parallelogram);
        return;
    }
    // For all other kinds the rim has the shadow's colour, so the shadow is a flat copy of the
    // outline 2 pixels down and right. The figure drawn after it covers most of it.
    ops.setPen(1, colour, PenStyle::Solid, mode);
    outline(ops, kindCode, b.shifted(2));
}

// Command, sequence and analyze get a dotted line at x+17, and transmitFile gets a solid one at
// x+19. Each line runs from 4 pixels above the lower edge to the top. Start/stop and unknown kinds
// get none.
void middleLine(CanvasOps& ops, const QString& kindCode, const Box& b, PenMode mode)
{
    int x = b.x + 17;
    PenStyle style = PenStyle::Dotted;
    if (kindCode == kind::transmitFile) {
        x = b.x + 19;
        style = PenStyle::Solid;
    } else if (kindCode != kind::command && kindCode != kind::sequence && kindCode != kind::analyze) {
        return;
    }
    ops.setPen(1, black, style, mode);
    ops.moveTo(x, b.y - 4);
    ops.lineTo(x, b.y2);
}

void label(CanvasOps& ops, const SequenceObject& object, const Box& b, const DrawOptions& options)
{
    ops.setFont(black, false);
    ops.setBrush(options.simulation ? red : aqua);
    // Only the exact text "0" reads "Start"; every other number, including "00", reads "Stop". The
    // background is red in simulation and aqua otherwise.
    ops.textOut(
        b.x + 6, b.y - 16, object.FOBJECT_NUMBER_ == u"0" ? QStringLiteral("Start") : QStringLiteral("Stop"));
}

// The figure in the given fill; a white fill (a grouped object, a blink's
// dark frame) also whitens the shadow and drops the label.
void figure(CanvasOps& ops, SequenceObject& object, const DrawOptions& options, QColor fill, bool withShadow,
    PenMode mode)
{
    const Box b = boxOf(object);
    const QString& kindCode = object.SHAPE_;
    if (withShadow)
        shadow(ops, kindCode, b, fill == white ? white : silver, mode);
    // A dotted rim marks a grouped object whatever fill it is drawn in.
    ops.setPen(1, black, isGrouped(object) ? PenStyle::Dotted : PenStyle::Solid, mode);
    ops.setBrush(fill);
    // Shadow, outline, middle line and label are drawn in that order, so each later part covers
    // the earlier ones.
    outline(ops, kindCode, b);
    middleLine(ops, kindCode, b, mode);
    if (kindCode == kind::startStop && fill != white)
        label(ops, object, b, options);
}

QColor ownFill(const SequenceObject& object)
{
    return isGrouped(object) ? white : kindFill(object.SHAPE_);
}

}  // namespace

QColor kindFill(const QString& kindCode)
{
    if (kindCode == kind::command)
        return yellow;
    if (kindCode == kind::startStop)
        return aqua;
    if (kindCode == kind::sequence || kindCode == kind::transmitFile)
        return silver;
    if (kindCode == kind::analyze)
        return green;
    // An unknown kind is drawn white, so figure also whitens its shadow.
    return white;
}

void drawObject(CanvasOps& ops, SequenceObject& object, const DrawOptions& options, PenMode mode)
{
    figure(ops, object, options, ownFill(object), true, mode);
}

void drawObjectPlain(CanvasOps& ops, SequenceObject& object, const DrawOptions& options, PenMode mode)
{
    figure(ops, object, options, ownFill(object), false, mode);
}

void drawObjectText(CanvasOps& ops, const SequenceObject& object, const DrawOptions& options)
{
    const QPoint anchor = anchorOf(object);
    const int position = positionOf(object);
    // The number shown is one more than the stored one, so object 0 appears as 1.
    QString text = QString::number(toNumber(object.FOBJECT_NUMBER_, position, "FOBJECT_NUMBER_") + 1);
    if (options.showSequenceName && object.SHAPE_ == kind::sequence)
        text += u' ' + object.TABLE_NAME_OFF_OBJECT_;
    ops.setFont(black, false);
    ops.setBrush(white);
    // The text's top-left corner is at the anchor, which puts it just below the box's lower edge.
    ops.textOut(anchor.x(), anchor.y(), text);
}

void drawBlinkFrame(CanvasOps& ops, SequenceObject& object, bool lit, const DrawOptions& options)
{
    // Always drawn in Copy mode, so each frame overwrites the last. An unlit frame uses white,
    // which also whitens the shadow and hides the start/stop label.
    figure(ops, object, options, lit ? ownFill(object) : white, true, PenMode::Copy);
}

}  // namespace mirabo::studio
