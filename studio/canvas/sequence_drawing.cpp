/*
 * Paints the whole sequence picture: it clears the square to white, then draws each object in list
 * order with its figure, number and outgoing routes, so later objects cover earlier ones.
 */
#include "studio/canvas/sequence_drawing.h"

#include "studio/canvas/object_anchor.h"

namespace mirabo::studio {

void redrawAll(CanvasOps& ops, ObjectList& objects, const DrawOptions& options)
{
    // The pen and brush are both white, so the clearing rectangle leaves no outline.
    ops.setPen(1, canvas_colour::white, PenStyle::Solid, PenMode::Copy);
    ops.setBrush(canvas_colour::white);
    ops.rectangle(0, 0, canvasSize, canvasSize);
    for (int position = 0; position < objects.count(); ++position) {
        SequenceObject& object = objects.at(position);
        if (object.SELECTED__ == u"1")
            drawObjectPlain(ops, object, options);
        else
            drawObject(ops, object, options);
        if (!isGrouped(object))
            drawObjectText(ops, object, options);
        drawConnections(ops, objects, position);
    }
    ops.setBrush(canvas_colour::white);
}

}  // namespace mirabo::studio
