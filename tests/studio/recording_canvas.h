#pragma once

// A canvas that keeps every figure, line and text drawn on it together with
// the pen, brush and font in force at that moment, for tests that check what
// the drawing routines draw and where.

#include <QColor>
#include <QPoint>
#include <QString>
#include <ostream>
#include <vector>

#include "studio/canvas/canvas_ops.h"
#include "tests/support/qt_printers.h"

namespace mirabo::studio::test {

struct Pen {
    int width = 1;
    QColor colour = Qt::black;
    PenStyle style = PenStyle::Solid;
    PenMode mode = PenMode::Copy;

    bool operator==(const Pen&) const = default;
};

struct Drawn {
    enum class Kind { Line, Rectangle, Ellipse, RoundRect, Polygon, Text };
    Kind kind;
    // A line: from and to. A rectangle, ellipse or rounded rectangle: the two
    // corners as given. A polygon: its points. A text: its top-left corner.
    std::vector<QPoint> points;
    QPoint corner;  // rounded rectangle: rw, rh
    QString text;
    Pen pen;
    QColor brush;
    QColor fontColour;
    bool bold = false;
};

class RecordingCanvas : public CanvasOps {
public:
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

    std::vector<Drawn> drawn;
    Pen pen;
    QColor brush = Qt::white;
    QColor fontColour = Qt::black;
    bool bold = false;

private:
    Drawn& add(Drawn::Kind kind, std::vector<QPoint> points);
    QPoint current_;
};

// A line as from -> to, for comparing routes.
struct Segment {
    QPoint from;
    QPoint to;
    bool operator==(const Segment&) const = default;
};

// The lines drawn, in order.
std::vector<Segment> segments(const std::vector<Drawn>& drawn);
// The entries of one kind, in order.
std::vector<Drawn> only(const std::vector<Drawn>& drawn, Drawn::Kind kind);

void PrintTo(const Segment& s, std::ostream* os);
void PrintTo(const Drawn& d, std::ostream* os);

}  // namespace mirabo::studio::test
