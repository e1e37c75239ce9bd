// What the drawing routines draw for each object: figures, shadows, numbers,
// labels, grouped and selected objects, and the marks of editing and running.

#include <gtest/gtest.h>

#include "studio/canvas/sequence_drawing.h"
#include "studio/sequence/sequence_error.h"
#include "tests/studio/recording_canvas.h"
#include "tests/studio/sequence_builder.h"
#include "tests/support/qt_printers.h"

using namespace mirabo::studio;
using namespace mirabo::studio::test;
using Kind = Drawn::Kind;

namespace {

// Colours the expected figures are compared with; in the tables below, silver is the shadow, and
// yellow, aqua, silver and green are the fills of command, start/stop, sequence and analyze
// figures.
const QColor black(0, 0, 0);
const QColor white(255, 255, 255);
const QColor silver(0xC0, 0xC0, 0xC0);
const QColor yellow(0xFF, 0xFF, 0);
const QColor aqua(0, 0xFF, 0xFF);
const QColor green(0, 0x80, 0);
const QColor red(0xFF, 0, 0);

// A figure as the tests expect it: its kind, points, pen and brush.
struct Figure {
    Kind kind;
    std::vector<QPoint> points;
    QColor pen;
    PenStyle style;
    QColor brush;
};

// Lets gtest print a Figure in failure messages by wrapping it in a Drawn with a width-1 Copy pen,
// the remaining fields left empty or false, and handing that to the Drawn printer.
void PrintTo(const Figure& f, std::ostream* os)
{
    Drawn d{f.kind, f.points, {}, {}, {1, f.pen, f.style, PenMode::Copy}, f.brush, {}, false};
    mirabo::studio::test::PrintTo(d, os);
}

// Reduces a recording to what the tables check: text items are dropped, and of the pen only colour
// and style are kept, so width and mode never affect these comparisons.
std::vector<Figure> figures(const std::vector<Drawn>& drawn)
{
    std::vector<Figure> result;
    for (const Drawn& d : drawn)
        if (d.kind != Kind::Text)
            result.push_back({d.kind, d.points, d.pen.colour, d.pen.style, d.brush});
    return result;
}

// Field-by-field equality so EXPECT_EQ can compare vectors of Figure; all five fields must match.
bool operator==(const Figure& a, const Figure& b)
{
    return a.kind == b.kind && a.points == b.points && a.pen == b.pen && a.style == b.style
        && a.brush == b.brush;
}

// One object of the kind at anchor (100, 200), numbered 4, its stored
// corners left stale so that drawing must write them.
ObjectList single(const QString& kindCode)
{
    // newSequence holds the start object at index 0, and the loop adds four commands at x 30, y
    // 80, 120, 160 and 200, so the one overwritten below is index 4, which the number tests show
    // as 5.
    ObjectList list = ObjectList::newSequence();
    for (int i = 1; i <= 4; ++i)
        add(list, kind::command, 30, 40 * i + 40);
    SequenceObject& o = list.at(4);
    o.SHAPE_ = kindCode;
    o.TOPLEFTX_ = QStringLiteral("100");
    o.TOPLEFTY_ = QStringLiteral("200");
    // 1 and 2 are corners no drawing at anchor (100, 200) produces, so the checks of BOTTOMRIGHTX_
    // and BOTTOMRIGHTY_ after drawing fail unless drawing wrote them.
    o.BOTTOMRIGHTX_ = QStringLiteral("1");
    o.BOTTOMRIGHTY_ = QStringLiteral("2");
    return list;
}

// One row per object kind: width is the expected x2 minus the anchor's 100, and expected lists the
// figures in drawing order.
struct ShapeCase {
    const char* name;
    QString kind;
    int width;
    std::vector<Figure> expected;  // shadow, figure, middle line
};

void PrintTo(const ShapeCase& c, std::ostream* os)
{
    *os << c.name;
}

// Short names for the pen styles used in the table rows.
const PenStyle solid = PenStyle::Solid;
const PenStyle dotted = PenStyle::Dotted;

// Anchor (100, 200): x2 = 100 + width, y2 = 180.
const ShapeCase shapeCases[] = {
    {"command", kind::command, 35,
        {{Kind::Rectangle, {{102, 202}, {137, 182}}, silver, solid, silver},
            {Kind::Rectangle, {{100, 200}, {135, 180}}, black, solid, yellow},
            {Kind::Line, {{117, 196}, {117, 180}}, black, dotted, yellow}}},
    {"start", kind::startStop, 35,
        {{Kind::Ellipse, {{102, 202}, {137, 182}}, silver, solid, silver},
            {Kind::Ellipse, {{100, 200}, {135, 180}}, black, solid, aqua}}},
    {"sequence", kind::sequence, 35,
        {{Kind::RoundRect, {{102, 202}, {137, 182}}, silver, solid, silver},
            {Kind::RoundRect, {{100, 200}, {135, 180}}, black, solid, silver},
            {Kind::Line, {{117, 196}, {117, 180}}, black, dotted, silver}}},
    {"analyze", kind::analyze, 34,
        {{Kind::Polygon, {{136, 192}, {119, 182}, {102, 192}, {119, 202}}, silver, solid, silver},
            {Kind::Polygon, {{134, 190}, {117, 180}, {100, 190}, {117, 200}}, black, solid, green},
            {Kind::Line, {{117, 196}, {117, 180}}, black, dotted, green}}},
    {"transmit file", kind::transmitFile, 40,
        {{Kind::Polygon, {{105, 205}, {140, 205}, {145, 185}, {110, 185}}, white, solid, silver},
            {Kind::Polygon, {{100, 199}, {135, 199}, {140, 180}, {105, 180}}, black, solid, silver},
            {Kind::Line, {{119, 196}, {119, 180}}, black, solid, silver}}},
};

class Shapes : public testing::TestWithParam<ShapeCase> { };

// Worked from the command row: the figure spans (100, 200) to (135, 180), the shadow is moved 2
// right and 2 down, and the middle line sits at x 117 from 4 above the anchor to the top; the
// analyze diamond passes through x 117 and y 190, and the transmit file shadow is offset 5 with a
// solid middle line at 119.
TEST_P(Shapes, ShadowFigureAndMiddleLineAtTheAnchor)
{
    const ShapeCase& c = GetParam();
    ObjectList list = single(c.kind);
    RecordingCanvas canvas;
    // Empty options and the default pen mode; the recording then holds shadow, figure and middle
    // line, plus any text, which figures() drops.
    drawObject(canvas, list.at(4), {});
    EXPECT_EQ(figures(canvas.drawn), c.expected);
    // Drawing writes the corners back: 100 + 35 gives 135 for a command, and y2 is always 20 above
    // the anchor's 200.
    EXPECT_EQ(list.at(4).BOTTOMRIGHTX_, QString::number(100 + c.width));
    EXPECT_EQ(list.at(4).BOTTOMRIGHTY_, QStringLiteral("180"));
}

TEST_P(Shapes, PlainLeavesOutTheShadow)
{
    const ShapeCase& c = GetParam();
    ObjectList list = single(c.kind);
    RecordingCanvas canvas;
    drawObjectPlain(canvas, list.at(4), {});
    // The plain draw is the table row without its first entry, the shadow.
    const std::vector<Figure> expected(c.expected.begin() + 1, c.expected.end());
    EXPECT_EQ(figures(canvas.drawn), expected);
    EXPECT_EQ(list.at(4).BOTTOMRIGHTX_, QString::number(100 + c.width));
}

TEST_P(Shapes, GroupedIsWhiteWithADottedOutlineAndAWhiteShadow)
{
    const ShapeCase& c = GetParam();
    ObjectList list = single(c.kind);
    // Grouping is set through COLOR___ and checked through redrawAll, the path that draws the
    // whole list.
    list.at(4).COLOR___ = QStringLiteral("GROUP");
    RecordingCanvas canvas;
    redrawAll(canvas, list, {});
    std::vector<Drawn> own;
    // Keeps only object 4's items: the clearing rectangle starts at (0, 0) and the other objects
    // are anchored at x 30, so their first points lie left of 100.
    for (const Drawn& d : canvas.drawn)
        if (!d.points.empty() && d.points[0].x() >= 100)
            own.push_back(d);
    const std::vector<Figure> got = figures(own);
    ASSERT_EQ(got.size(), c.expected.size());
    EXPECT_EQ(got[0].pen, white);
    EXPECT_EQ(got[0].brush, white);
    // The shadow keeps its table position but turns white in pen and brush; the figure keeps its
    // points with a dotted black outline and a white fill.
    EXPECT_EQ(got[0].points, c.expected[0].points);
    EXPECT_EQ(got[1].pen, black);
    EXPECT_EQ(got[1].style, PenStyle::Dotted);
    EXPECT_EQ(got[1].brush, white);
    EXPECT_EQ(got[1].points, c.expected[1].points);
    EXPECT_TRUE(only(own, Kind::Text).empty()) << "a grouped object shows no number and no label";
}

INSTANTIATE_TEST_SUITE_P(EveryKind, Shapes, testing::ValuesIn(shapeCases));

TEST(CanvasDrawing, ANewSequenceIsTheStartEllipseWithItsLabelAndNumberOnAWhitePicture)
{
    ObjectList list = ObjectList::newSequence();
    RecordingCanvas canvas;
    redrawAll(canvas, list, {});
    ASSERT_FALSE(canvas.drawn.empty());
    // The first item clears the picture: a white rectangle from (0, 0) to (2000, 2000).
    const Drawn& clear = canvas.drawn.front();
    EXPECT_EQ(clear.kind, Kind::Rectangle);
    EXPECT_EQ(clear.points, (std::vector<QPoint>{{0, 0}, {2000, 2000}}));
    EXPECT_EQ(clear.pen.colour, white);
    EXPECT_EQ(clear.brush, white);

    const std::vector<Drawn> ellipses = only(canvas.drawn, Kind::Ellipse);
    ASSERT_EQ(ellipses.size(), 2U);
    // Index 1 is the figure because the shadow is drawn first; the start sits at anchor (30, 40)
    // and is 35 wide and 20 tall.
    EXPECT_EQ(ellipses[1].points, (std::vector<QPoint>{{30, 40}, {65, 20}}));
    EXPECT_EQ(ellipses[1].brush, aqua);

    const std::vector<Drawn> texts = only(canvas.drawn, Kind::Text);
    ASSERT_EQ(texts.size(), 2U);
    EXPECT_EQ(texts[0].text, QStringLiteral("Start"));
    // The label goes 6 right and 16 up from the anchor, (30, 40) + (6, -16) = (36, 24), on the
    // figure's aqua; the number goes at the anchor itself on white.
    EXPECT_EQ(texts[0].points[0], QPoint(36, 24));
    EXPECT_EQ(texts[0].brush, aqua);
    EXPECT_EQ(texts[0].fontColour, black);
    EXPECT_EQ(texts[1].text, QStringLiteral("1"));
    EXPECT_EQ(texts[1].points[0], QPoint(30, 40));
    EXPECT_EQ(texts[1].brush, white);
    EXPECT_EQ(texts[1].fontColour, black);
    EXPECT_EQ(canvas.brush, white) << "the brush is left white";
}

struct LabelCase {
    const char* name;
    int position;
    // Passed to redrawAll; the simulated rows set the second field, which turns the label
    // background red.
    DrawOptions options;
    QString text;
    QColor background;
};

void PrintTo(const LabelCase& c, std::ostream* os)
{
    *os << c.name;
}

class Labels : public testing::TestWithParam<LabelCase> { };

TEST_P(Labels, StartOrStopOnAquaOrRedInSimulation)
{
    const LabelCase& c = GetParam();
    // The chain gives the start at 0, the command at 1 and the stop at 2, hence positions 0 and 2.
    ObjectList list = chain({kind::command, kind::startStop});
    RecordingCanvas canvas;
    redrawAll(canvas, list, c.options);
    std::vector<Drawn> labels;
    for (const Drawn& d : only(canvas.drawn, Kind::Text))
        if (d.text == u"Start" || d.text == u"Stop")
            labels.push_back(d);
    ASSERT_EQ(labels.size(), 2U);
    // Start is drawn before stop, so the first label belongs to position 0.
    const Drawn& label = labels[c.position == 0 ? 0 : 1];
    const QPoint anchor(list.at(c.position).TOPLEFTX_.toInt(), list.at(c.position).TOPLEFTY_.toInt());
    EXPECT_EQ(label.text, c.text);
    EXPECT_EQ(label.points[0], anchor + QPoint(6, -16));
    EXPECT_EQ(label.brush, c.background);
}

INSTANTIATE_TEST_SUITE_P(CanvasDrawing, Labels,
    testing::Values(LabelCase{"start", 0, {}, "Start", aqua}, LabelCase{"stop", 2, {}, "Stop", aqua},
        LabelCase{"start simulated", 0, {false, true}, "Start", red},
        LabelCase{"stop simulated", 2, {false, true}, "Stop", red}));

struct NumberCase {
    const char* name;
    QString kind;
    bool showSequenceName;
    QString text;
};

void PrintTo(const NumberCase& c, std::ostream* os)
{
    *os << c.name;
}

class Numbers : public testing::TestWithParam<NumberCase> { };

TEST_P(Numbers, CountedFromOneAtTheAnchor)
{
    const NumberCase& c = GetParam();
    ObjectList list = single(c.kind);
    // Set on every row, but only the sequence kind with the first option on appends it after a
    // space, so index 4 shows 5 ABC.SEQ.
    list.at(4).TABLE_NAME_OFF_OBJECT_ = QStringLiteral("ABC.SEQ");
    RecordingCanvas canvas;
    // Only the number is drawn here, without figure or label, at the anchor and on white.
    drawObjectText(canvas, list.at(4), {c.showSequenceName, false});
    const std::vector<Drawn> texts = only(canvas.drawn, Kind::Text);
    ASSERT_EQ(texts.size(), 1U);
    EXPECT_EQ(texts[0].text, c.text);
    EXPECT_EQ(texts[0].points[0], QPoint(100, 200));
    EXPECT_EQ(texts[0].brush, white);
    EXPECT_EQ(texts[0].fontColour, black);
}

INSTANTIATE_TEST_SUITE_P(CanvasDrawing, Numbers,
    testing::Values(NumberCase{"sequence", kind::sequence, false, "5"},
        NumberCase{"sequence with its name", kind::sequence, true, "5 ABC.SEQ"},
        NumberCase{"command ignores the name option", kind::command, true, "5"}));

TEST(CanvasDrawing, TheSelectedObjectIsRedrawnWithoutShadow)
{
    ObjectList list = chain({kind::command, kind::command});
    // Marking object 1 selected makes redrawAll draw its figure without a shadow.
    list.at(1).SELECTED__ = QStringLiteral("1");
    RecordingCanvas canvas;
    redrawAll(canvas, list, {});
    const std::vector<Drawn> rectangles = only(canvas.drawn, Kind::Rectangle);
    // The clearing, object 1 alone, object 2 with its shadow.
    ASSERT_EQ(rectangles.size(), 4U);
    // chain places objects 40 apart: object 1 at anchor (30, 80) and object 2 at (30, 120), both
    // 35 wide and 20 tall.
    EXPECT_EQ(rectangles[1].points, (std::vector<QPoint>{{30, 80}, {65, 60}}));
    EXPECT_EQ(rectangles[1].brush, yellow);
    EXPECT_EQ(rectangles[2].brush, silver);
    EXPECT_EQ(rectangles[3].points, (std::vector<QPoint>{{30, 120}, {65, 100}}));
}

TEST(CanvasDrawing, EachObjectIsFollowedByItsNumberAndItsConnections)
{
    ObjectList list = chain({kind::command});
    RecordingCanvas canvas;
    redrawAll(canvas, list, {});
    std::vector<Kind> order;
    // Runs of the same kind collapse into one entry, so shadow and figure count once and a route's
    // segments merge with its arrowhead.
    for (const Drawn& d : canvas.drawn)
        if (order.empty() || order.back() != d.kind)
            order.push_back(d.kind);
    // clearing; start: shadow and figure, label, number, basic route; command:
    // shadow and figure, middle line, number.
    EXPECT_EQ(order,
        (std::vector<Kind>{Kind::Rectangle, Kind::Ellipse, Kind::Text, Kind::Line, Kind::Rectangle,
            Kind::Line, Kind::Text}));
}

TEST(CanvasDrawing, ACorruptCoordinateNamesTheObjectAndField)
{
    ObjectList list = chain({kind::command});
    // The letter O in place of a zero makes the coordinate unparsable.
    list.at(1).TOPLEFTY_ = QStringLiteral("8O");
    RecordingCanvas canvas;
    try {
        redrawAll(canvas, list, {});
        // Reached only if redrawAll returns without throwing.
        FAIL() << "no error";
    } catch (const SequenceError& e) {
        // The message must name both the object's position and the field.
        EXPECT_TRUE(e.message().contains(QStringLiteral("object 1: TOPLEFTY_"))) << e.message().toStdString();
    }
}

TEST(CanvasDrawing, BlinkAlternatesWhiteAndTheObjectsOwnColourWithItsLabel)
{
    ObjectList list = chain({kind::command, kind::startStop});
    RecordingCanvas dark;
    // false draws the dark frame and true the lit one, both for the stop object at index 2.
    drawBlinkFrame(dark, list.at(2), false, {});
    RecordingCanvas lit;
    drawBlinkFrame(lit, list.at(2), true, {});

    const std::vector<Drawn> darkEllipses = only(dark.drawn, Kind::Ellipse);
    ASSERT_EQ(darkEllipses.size(), 2U);
    // Dark: shadow and figure are both white at the stop's place, (30, 120) to (65, 100), and no
    // text is drawn at all.
    EXPECT_EQ(darkEllipses[0].brush, white) << "no silver shadow under a white figure";
    EXPECT_EQ(darkEllipses[1].brush, white);
    EXPECT_EQ(darkEllipses[1].points, (std::vector<QPoint>{{30, 120}, {65, 100}}));
    EXPECT_TRUE(only(dark.drawn, Kind::Text).empty());

    const std::vector<Drawn> litEllipses = only(lit.drawn, Kind::Ellipse);
    ASSERT_EQ(litEllipses.size(), 2U);
    // Lit: the usual silver shadow and aqua figure, and the label alone without the number.
    EXPECT_EQ(litEllipses[0].brush, silver);
    EXPECT_EQ(litEllipses[1].brush, aqua);
    const std::vector<Drawn> texts = only(lit.drawn, Kind::Text);
    ASSERT_EQ(texts.size(), 1U);
    EXPECT_EQ(texts[0].text, QStringLiteral("Stop"));
}

TEST(CanvasDrawing, NoConnectionMarkerIsAnArrowAndABoldRedExclamation)
{
    ObjectList list = single(kind::analyze);
    RecordingCanvas canvas;
    // A dotted not-xor pen is set first, to show that the marker sets its own pen rather than
    // inheriting this one.
    canvas.setPen(1, black, PenStyle::Dotted, PenMode::NotXor);
    drawNoConnectionMarker(canvas, list.at(4));
    // The shaft runs 30 pixels from x 135, one right of the diamond's right point 134, at y 191;
    // the two wings go back 10 and 3 up or down.
    EXPECT_EQ(segments(canvas.drawn),
        (std::vector<Segment>{{{135, 191}, {165, 191}}, {{165, 191}, {155, 188}}, {{165, 191}, {155, 194}}}));
    for (const Drawn& d : only(canvas.drawn, Kind::Line))
        EXPECT_EQ(d.pen, (Pen{1, black, PenStyle::Solid, PenMode::Copy}));
    const std::vector<Drawn> texts = only(canvas.drawn, Kind::Text);
    ASSERT_EQ(texts.size(), 1U);
    EXPECT_EQ(texts[0].text, QStringLiteral("!"));
    // The exclamation mark goes 5 right of the tip, at y 186.
    EXPECT_EQ(texts[0].points[0], QPoint(170, 186));
    EXPECT_EQ(texts[0].fontColour, red);
    EXPECT_TRUE(texts[0].bold);
    // Afterwards the font is back to black and not bold, and the pen is solid Copy.
    EXPECT_EQ(canvas.fontColour, black) << "the font is restored";
    EXPECT_FALSE(canvas.bold);
    EXPECT_EQ(canvas.pen, (Pen{1, black, PenStyle::Solid, PenMode::Copy}));
}

TEST(CanvasDrawing, SelectionRectangleIsNotXorFromPressToPointer)
{
    RecordingCanvas canvas;
    // Press point first, pointer second; the points are stored as given, not reordered into
    // top-left and bottom-right.
    drawSelectionRectangle(canvas, {300, 120}, {140, 400});
    ASSERT_EQ(canvas.drawn.size(), 1U);
    const Drawn& d = canvas.drawn[0];
    EXPECT_EQ(d.kind, Kind::Rectangle);
    EXPECT_EQ(d.points, (std::vector<QPoint>{{300, 120}, {140, 400}}));
    EXPECT_EQ(d.pen.mode, PenMode::NotXor);
    EXPECT_EQ(d.brush, white) << "a white brush leaves the inside unchanged in not-xor";
    // The pen mode goes back to Copy after the outline.
    EXPECT_EQ(canvas.pen.mode, PenMode::Copy);
}

TEST(CanvasDrawing, NotXorOutlineKeepsTheModeOnEveryLineAndFigure)
{
    ObjectList list = chain({kind::command, kind::analyze});
    // connect takes from, to and slot: analyze 2 to command 1 through loop slot 1.
    connect(list, 2, 1, 1);
    RecordingCanvas canvas;
    // The same mode is passed to both calls, and no line or figure they draw may fall back to
    // Copy.
    drawObject(canvas, list.at(1), {}, PenMode::NotXor);
    drawConnections(canvas, list, 1, PenMode::NotXor);
    ASSERT_FALSE(canvas.drawn.empty());
    for (const Drawn& d : canvas.drawn) {
        if (d.kind != Kind::Text) {
            EXPECT_EQ(d.pen.mode, PenMode::NotXor);
        }
    }
}

}  // namespace
