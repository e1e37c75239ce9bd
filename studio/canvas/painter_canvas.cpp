/*
 * Implements CanvasOps on a QPainter. The constructor sets a 10-pixel sans font, non-antialiased
 * figures and a black Copy pen on a white brush. The pen mode is stored and applied as a
 * composition mode only when a line or figure is drawn, and text always switches back to
 * source-over. The current point for lineTo lives in this object, not in the painter.
 */
#include "studio/canvas/painter_canvas.h"

#include <QFontMetrics>
#include <algorithm>

namespace mirabo::studio {

namespace {

// The area a figure given by two corners fills: from the smaller corner to one
// pixel short of the larger, as the outline of a width-1 pen is drawn inside
// it.
QRect figureRect(int x1, int y1, int x2, int y2)
{
    const int left = std::min(x1, x2);
    const int top = std::min(y1, y2);
    // Corners (10, 20) and (4, 8) give a rectangle at 4, 8 that is 5 wide and 11 high.
    return {left, top, std::max(x1, x2) - left - 1, std::max(y1, y2) - top - 1};
}

}  // namespace

QFont canvasFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(10);
    return font;
}

PainterCanvas::PainterCanvas(QPainter& painter)
    : painter_(painter)
{
    painter_.setFont(canvasFont());
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
    setPen(1, Qt::black, PenStyle::Solid, PenMode::Copy);
    setBrush(Qt::white);
}

void PainterCanvas::moveTo(int x, int y)
{
    current_ = {x, y};
}

void PainterCanvas::lineTo(int x, int y)
{
    // A flat cap ends the line at the end point without painting it.
    useFigureMode();
    painter_.drawLine(current_, QPoint(x, y));
    // The end becomes the new current point, so consecutive lineTo calls form a joined path.
    current_ = {x, y};
}

void PainterCanvas::rectangle(int x1, int y1, int x2, int y2)
{
    useFigureMode();
    painter_.drawRect(figureRect(x1, y1, x2, y2));
}

void PainterCanvas::ellipse(int x1, int y1, int x2, int y2)
{
    useFigureMode();
    painter_.drawEllipse(figureRect(x1, y1, x2, y2));
}

void PainterCanvas::roundRect(int x1, int y1, int x2, int y2, int rw, int rh)
{
    useFigureMode();
    painter_.drawRoundedRect(figureRect(x1, y1, x2, y2), rw / 2.0, rh / 2.0);
}

void PainterCanvas::polygon(std::span<const QPoint> points)
{
    useFigureMode();
    painter_.drawPolygon(points.data(), static_cast<int>(points.size()));
}

void PainterCanvas::textOut(int x, int y, const QString& text)
{
    useTextMode();
    const QFontMetrics metrics(painter_.font());
    // The cell is the text's advance by the font height. It is filled with the brush colour first,
    // so the brush acts as the text background.
    const QRect cell(x, y, metrics.horizontalAdvance(text), metrics.height());
    painter_.fillRect(cell, painter_.brush().color());
    const QPen pen = painter_.pen();
    painter_.setPen(fontColour_);
    painter_.drawText(QPoint(x, y + metrics.ascent()), text);
    // The figure pen is restored, so text never changes how later lines are drawn.
    painter_.setPen(pen);
}

void PainterCanvas::setPen(int width, QColor colour, PenStyle style, PenMode mode)
{
    QPen pen(colour, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    // Dashes are in pen widths, so a width-1 pen draws one pixel on, one pixel off.
    if (style == PenStyle::Dotted)
        pen.setDashPattern({1.0, 1.0});
    painter_.setPen(pen);
    // The mode is only stored here; useFigureMode applies it at the next line or figure, which
    // lets text in between stay in source-over.
    figureMode_ = mode == PenMode::NotXor ? QPainter::RasterOp_NotSourceXorDestination
                                          : QPainter::CompositionMode_SourceOver;
}

void PainterCanvas::setBrush(QColor colour)
{
    painter_.setBrush(colour);
}

void PainterCanvas::setFont(QColor colour, bool bold)
{
    fontColour_ = colour;
    QFont font = painter_.font();
    // The colour is kept for textOut, and the painter's font is replaced only when boldness
    // actually changes.
    if (font.bold() != bold) {
        font.setBold(bold);
        painter_.setFont(font);
    }
}

void PainterCanvas::useFigureMode()
{
    if (painter_.compositionMode() != figureMode_)
        painter_.setCompositionMode(figureMode_);
}

void PainterCanvas::useTextMode()
{
    if (painter_.compositionMode() != QPainter::CompositionMode_SourceOver)
        painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

}  // namespace mirabo::studio
