/*
 * Paints the object list returned by the supplied function, scaled by the current zoom, and turns
 * mouse positions back into picture coordinates for the signals. The widget's fixed size follows
 * the zoom, so a scroll area around it scrolls the scaled picture. Run marks are kept as plain
 * positions and checked against the list at every paint. A position left over after the list
 * shrank therefore draws nothing.
 */
#include "studio/window/canvas_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "studio/canvas/painter_canvas.h"
#include "studio/sequence/sequence_error.h"

namespace mirabo::studio {

namespace {

constexpr double minZoom = 0.25;
constexpr double maxZoom = 4.0;
// With this step, repeated zoomIn from 1.0 gives 1.25, 1.5625 and so on. The seventh step would
// give about 4.77, which setZoom clamps to 4.0.
constexpr double zoomStep = 1.25;
// Room around the drawn objects when fitting: labels and connections reach
// past the anchors.
constexpr int fitMargin = 60;

// This guards every run mark: -1 and a position past the end of a list that has since shrunk both
// fail.
bool validPosition(const ObjectList& objects, int position)
{
    return position >= 0 && position < objects.count();
}

}  // namespace

CanvasView::CanvasView(std::function<ObjectList&()> objects, QWidget* parent)
    : QWidget(parent)
    , objects_(std::move(objects))
{
    setObjectName(QStringLiteral("canvas"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    // The widget starts at the picture's full size, zoom 1; setZoom resizes it from then on.
    setFixedSize(canvasSize, canvasSize);
}

void CanvasView::setDrawOptions(const DrawOptions& options)
{
    options_ = options;
    update();
}

void CanvasView::setZoom(double zoom)
{
    zoom = std::clamp(zoom, minZoom, maxZoom);
    // An unchanged zoom skips the resize and the repaint. This includes a request already clamped
    // to the current limit.
    if (zoom == zoom_)
        return;
    zoom_ = zoom;
    // The side is the picture size times the zoom, rounded; at zoom 0.5 it is half the picture's
    // side.
    const int side = qRound(canvasSize * zoom_);
    setFixedSize(side, side);
    update();
}

void CanvasView::zoomIn()
{
    setZoom(zoom_ * zoomStep);
}

void CanvasView::zoomOut()
{
    setZoom(zoom_ / zoomStep);
}

void CanvasView::zoomToFit(QSize available)
{
    const ObjectList& objects = objects_();
    int right = 0;
    // The extent is the largest top-left anchor on each axis plus the margin. An empty list gives
    // 60 by 60.
    int bottom = 0;
    for (int i = 0; i < objects.count(); ++i) {
        right = std::max(right, objects.at(i).TOPLEFTX_.toInt());
        bottom = std::max(bottom, objects.at(i).TOPLEFTY_.toInt());
    }
    right += fitMargin;
    bottom += fitMargin;
    // Example: the furthest anchors are at x 540 and y 300, giving an extent of 600 by 360. A 900
    // by 360 viewport then gives min(1.5, 1.0) = 1.0. setZoom clamps the result to 0.25..4.
    setZoom(std::min(double(available.width()) / right, double(available.height()) / bottom));
}

void CanvasView::setHighlight(int position)
{
    highlight_ = position;
    update();
}

void CanvasView::setBlink(int position, bool white)
{
    blink_ = position;
    blinkWhite_ = white;
    update();
}

void CanvasView::setNoConnection(int position)
{
    noConnection_ = position;
    update();
}

void CanvasView::clearRunMarks()
{
    highlight_ = -1;
    blink_ = -1;
    noConnection_ = -1;
    update();
}

QPoint CanvasView::toModel(QPoint widgetPoint) const
{
    // Flooring maps each widget pixel to the picture point it lies in. At zoom 2, widget x 5
    // becomes picture x 2; toWidget rounds the other way.
    return QPoint(qFloor(widgetPoint.x() / zoom_), qFloor(widgetPoint.y() / zoom_));
}

QPoint CanvasView::toWidget(QPoint modelPoint) const
{
    return QPoint(qRound(modelPoint.x() * zoom_), qRound(modelPoint.y() * zoom_));
}

void CanvasView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Scaling the painter lets the drawing routines work in picture coordinates at any zoom.
    painter.scale(zoom_, zoom_);
    PainterCanvas canvas(painter);
    ObjectList& objects = objects_();
    // The paint order is the sequence, then the run marks over it, then the editor's overlay on
    // top.
    try {
        redrawAll(canvas, objects, options_);
        drawRunMarks(canvas, objects);
        if (overlay_)
            overlay_(canvas);
    } catch (const SequenceError&) {
        // A corrupt field stops the drawing where it is; the file's reader
        // and the editor say what is wrong.
    }
}

void CanvasView::drawRunMarks(CanvasOps& ops, ObjectList& objects) const
{
    if (validPosition(objects, highlight_) && objects.at(highlight_).SHAPE_ != QLatin1String("3"))
        drawObjectPlain(ops, objects.at(highlight_), options_);
    if (validPosition(objects, blink_))
        drawBlinkFrame(ops, objects.at(blink_), !blinkWhite_, options_);
    if (validPosition(objects, noConnection_))
        drawNoConnectionMarker(ops, objects.at(noConnection_));
}

void CanvasView::mousePressEvent(QMouseEvent* event)
{
    // While a run is active, presses are dropped, not queued; the same holds for moves and
    // releases below.
    if (!runActive_)
        emit pressed(toModel(event->position().toPoint()), event->button());
}

void CanvasView::mouseMoveEvent(QMouseEvent* event)
{
    if (!runActive_)
        emit moved(toModel(event->position().toPoint()));
}

void CanvasView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!runActive_)
        emit released(toModel(event->position().toPoint()));
}

}  // namespace mirabo::studio
