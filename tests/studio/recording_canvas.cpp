/*
 * Records each drawing call as a Drawn entry that copies the pen, brush, font colour and boldness
 * in force at that moment, so later state changes never alter earlier entries. Lines use a current
 * point: moveTo only sets it, and lineTo records a segment from it and then moves it on. The free
 * helpers filter the record by kind or turn its lines into segments, and the PrintTo overloads
 * make failing expectations print entries readably.
 */
#include "tests/studio/recording_canvas.h"

namespace mirabo::studio::test {

// Returns a reference into drawn so callers can fill kind-specific fields such as corner or text;
// the reference is only good until the next push_back.
Drawn& RecordingCanvas::add(Drawn::Kind kind, std::vector<QPoint> points)
{
    // Corner and text start empty; the drawing state is copied by value, so a later setPen or
    // setBrush leaves this entry as it was.
    Drawn d{kind, std::move(points), {}, {}, pen, brush, fontColour, bold};
    drawn.push_back(std::move(d));
    return drawn.back();
}

void RecordingCanvas::moveTo(int x, int y)
{
    current_ = {x, y};
}

void RecordingCanvas::lineTo(int x, int y)
{
    // The segment starts at the point left by moveTo or by the previous lineTo: moveTo(0,0),
    // lineTo(5,0), lineTo(5,5) records (0,0)->(5,0) and then (5,0)->(5,5).
    add(Drawn::Kind::Line, {current_, {x, y}});
    current_ = {x, y};
}

void RecordingCanvas::rectangle(int x1, int y1, int x2, int y2)
{
    add(Drawn::Kind::Rectangle, {{x1, y1}, {x2, y2}});
}

void RecordingCanvas::ellipse(int x1, int y1, int x2, int y2)
{
    add(Drawn::Kind::Ellipse, {{x1, y1}, {x2, y2}});
}

void RecordingCanvas::roundRect(int x1, int y1, int x2, int y2, int rw, int rh)
{
    // The radii go into corner rather than points, so a rounded rectangle keeps two points just
    // like a rectangle.
    add(Drawn::Kind::RoundRect, {{x1, y1}, {x2, y2}}).corner = {rw, rh};
}

void RecordingCanvas::polygon(std::span<const QPoint> points)
{
    add(Drawn::Kind::Polygon, {points.begin(), points.end()});
}

void RecordingCanvas::textOut(int x, int y, const QString& text)
{
    // A text entry has one point, its anchor; its string is set on the returned entry.
    add(Drawn::Kind::Text, {{x, y}}).text = text;
}

void RecordingCanvas::setPen(int width, QColor colour, PenStyle style, PenMode mode)
{
    // The whole pen is replaced at once; the width is recorded, but PrintTo does not show it.
    pen = {width, colour, style, mode};
}

void RecordingCanvas::setBrush(QColor colour)
{
    brush = colour;
}

void RecordingCanvas::setFont(QColor colour, bool isBold)
{
    fontColour = colour;
    bold = isBold;
}

std::vector<Segment> segments(const std::vector<Drawn>& drawn)
{
    std::vector<Segment> result;
    for (const Drawn& d : drawn)
        if (d.kind == Drawn::Kind::Line)
            result.push_back({d.points[0], d.points[1]});
    return result;
}

std::vector<Drawn> only(const std::vector<Drawn>& drawn, Drawn::Kind kind)
{
    std::vector<Drawn> result;
    for (const Drawn& d : drawn)
        if (d.kind == kind)
            result.push_back(d);
    return result;
}

void PrintTo(const Segment& s, std::ostream* os)
{
    ::PrintTo(s.from, os);
    *os << "->";
    ::PrintTo(s.to, os);
}

void PrintTo(const Drawn& d, std::ostream* os)
{
    // Indexed by the enum's value, so the order here must follow the order of Drawn::Kind's
    // declaration.
    static const char* names[] = {"line", "rectangle", "ellipse", "roundrect", "polygon", "text"};
    *os << names[static_cast<int>(d.kind)];
    for (const QPoint& p : d.points)
        ::PrintTo(p, os);
    // Only text entries print their string; the other kinds carry an empty one.
    if (d.kind == Drawn::Kind::Text)
        *os << " \"" << d.text.toStdString() << '"';
    *os << " pen ";
    ::PrintTo(d.pen.colour, os);
    *os << (d.pen.style == PenStyle::Dotted ? " dotted" : "")
        << (d.pen.mode == PenMode::NotXor ? " notxor" : "") << " brush ";
    ::PrintTo(d.brush, os);
}

}  // namespace mirabo::studio::test
