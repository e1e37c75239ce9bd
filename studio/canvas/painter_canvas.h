#pragma once

// The canvas operations on a QPainter: the studio's picture, an image file or
// an SVG file.
//
// Model coordinates go to the painter unchanged; zoom and high-DPI screens are
// the painter's transform (QPainter::scale) and the device's pixel ratio, so
// lines and text grow with the scale and stay sharp. Text is drawn in
// canvasFont(), set on the painter when the canvas is made; setFont changes
// only its weight and colour. Painting is aliased, so a width-1 line covers
// whole pixels as on the studio's own picture.
//
// Not-xor needs a raster device (a QImage, a widget's backing store); other
// devices (SVG) paint it as copy.

#include <QFont>
#include <QPainter>
#include <QPen>

#include "studio/canvas/canvas_ops.h"

namespace mirabo::studio {

// The font of numbers and labels: sized in pixels, so that a label fits its
// 20-pixel box whatever the screen's resolution, and the same on every
// machine that has DejaVu Sans (the default sans-serif font elsewhere).
QFont canvasFont();

class PainterCanvas : public CanvasOps {
public:
    explicit PainterCanvas(QPainter& painter);

    void moveTo(int x, int y) override;
    void lineTo(int x, int y) override;
    void rectangle(int x1, int y1, int x2, int y2) override;
    void ellipse(int x1, int y1, int x2, int y2) override;
    void roundRect(int x1, int y1, int x2, int y2, int rw, int rh) override;
    void polygon(std::span<const QPoint> points) override;
    void textOut(int x, int y, const QString& text) override;
    void setPen(int width, QColor colour, PenStyle style, PenMode mode) override;
    void setBrush(QColor colour) override;
    void setFont(QColor colour, bool bold) override;

private:
    // The figure's own painter state: the pen mode applies to lines and
    // figures only.
    void useFigureMode();
    void useTextMode();

    QPainter& painter_;
    QPoint current_;
    QPainter::CompositionMode figureMode_ = QPainter::CompositionMode_SourceOver;
    QColor fontColour_ = Qt::black;
};

}  // namespace mirabo::studio
