#pragma once

// The few operations the sequence canvas is drawn with. The drawing routines
// know nothing else of the surface, so the same routines paint the studio's
// picture, an image or SVG file, and a recording that the tests read.
//
// Coordinates are canvas pixels, x to the right and y downward. Rectangles
// may be given with their corners in any order.

#include <QColor>
#include <QPoint>
#include <QString>
#include <span>

namespace mirabo::studio {

enum class PenStyle { Solid, Dotted };
// NotXor draws a figure so that drawing it a second time takes it away
// again: rubber bands and drag outlines.
enum class PenMode { Copy, NotXor };

class CanvasOps {
public:
    virtual ~CanvasOps() = default;
    // A line from the current point; the end point itself is not painted,
    // so a figure of joined lines paints each corner once.
    virtual void moveTo(int x, int y) = 0;
    virtual void lineTo(int x, int y) = 0;
    // Outlined in the pen, filled with the brush.
    virtual void rectangle(int x1, int y1, int x2, int y2) = 0;
    virtual void ellipse(int x1, int y1, int x2, int y2) = 0;
    // Corners rounded by an ellipse of rw x rh.
    virtual void roundRect(int x1, int y1, int x2, int y2, int rw, int rh) = 0;
    // Closed and filled.
    virtual void polygon(std::span<const QPoint> points) = 0;
    // Top-left corner of the text at (x, y), on a background of the brush
    // colour, in the font's colour.
    virtual void textOut(int x, int y, const QString& text) = 0;
    // The mode applies to lines and figures, not to text.
    virtual void setPen(int width, QColor colour, PenStyle style, PenMode mode) = 0;
    virtual void setBrush(QColor colour) = 0;
    virtual void setFont(QColor colour, bool bold) = 0;
};

}  // namespace mirabo::studio
