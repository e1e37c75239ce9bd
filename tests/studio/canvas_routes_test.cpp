// The routes of the connection slots, their arrowheads, and the connection
// dots of Connect/Unconnect Mode.

#include <gtest/gtest.h>

#include "studio/canvas/sequence_drawing.h"
#include "studio/sequence/sequence_error.h"
#include "tests/studio/recording_canvas.h"
#include "tests/studio/sequence_builder.h"

using namespace mirabo::studio;
using namespace mirabo::studio::test;

namespace {

using Route = std::vector<Segment>;

// Downward arrowhead with its tip at (x, y): three segments tracing a triangle whose base is 7
// above the tip and 3 to each side.
Route arrowDown(int x, int y)
{
    return {{{x, y}, {x - 3, y - 7}}, {{x - 3, y - 7}, {x + 3, y - 7}}, {{x + 3, y - 7}, {x, y}}};
}

// Wings to the right: the arrow points left.
Route arrowLeft(int x, int y)
{
    // Tip at (x, y), wings 10 to the right and 3 up and down, then the base joining the wings.
    return {{{x, y}, {x + 10, y - 3}}, {{x, y}, {x + 10, y + 3}}, {{x + 10, y - 3}, {x + 10, y + 3}}};
}

Route arrowRight(int x, int y)
{
    // Mirror of arrowLeft: the wings lie 10 to the left, so the tip points right.
    return {{{x, y}, {x - 10, y - 3}}, {{x, y}, {x - 10, y + 3}}, {{x - 10, y - 3}, {x - 10, y + 3}}};
}

// Appends b to a, so a route can be written as its segments + its arrowhead.
Route operator+(Route a, const Route& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct RouteCase {
    const char* name;
    // Slot 0 is the basic route and 1 to 4 the loops; slot 5 draws nothing.
    int slot;
    QPoint from;
    QPoint to;
    // Worked for the odd-distance basic row: XA 47, XB 148, TB 179, mid 148 - 50 = 98; down 10 to
    // y 50, across to 98, down to TB - 10 = 169, across to 148, down to 179, then the arrow.
    // Leftward, trunc(-101 / 2) = -50 gives mid 97.
    Route expected;
};

void PrintTo(const RouteCase& c, std::ostream* os)
{
    *os << c.name;
}

// The anchors are lower-left corners; XA = xa + 17, XB = xb + 17,
// TB = yb - 21, mid = XB - trunc((XB - XA) / 2).
const RouteCase routeCases[] = {
    {"basic straight down", 0, {30, 40}, {30, 80},
        Route{{{47, 40}, {47, 50}}, {{47, 50}, {47, 50}}, {{47, 50}, {47, 49}}, {{47, 49}, {47, 49}},
            {{47, 49}, {47, 59}}}
            + arrowDown(47, 59)},
    {"basic to the right and below, odd distance", 0, {30, 40}, {131, 200},
        Route{{{47, 40}, {47, 50}}, {{47, 50}, {98, 50}}, {{98, 50}, {98, 169}}, {{98, 169}, {148, 169}},
            {{148, 169}, {148, 179}}}
            + arrowDown(148, 179)},
    {"basic to the left rounds the middle toward zero", 0, {131, 40}, {30, 200},
        Route{{{148, 40}, {148, 50}}, {{148, 50}, {97, 50}}, {{97, 50}, {97, 169}}, {{97, 169}, {47, 169}},
            {{47, 169}, {47, 179}}}
            + arrowDown(47, 179)},
    {"loop 1 to the right", 1, {30, 200}, {130, 80},
        Route{{{67, 190}, {177, 190}}, {{177, 190}, {177, 69}}, {{177, 69}, {167, 69}}} + arrowLeft(167, 69)},
    {"loop 1 to the left", 1, {130, 200}, {30, 80},
        Route{{{167, 190}, {177, 190}}, {{177, 190}, {177, 69}}, {{177, 69}, {67, 69}}} + arrowLeft(67, 69)},
    {"loop 1 in one column is the arrowhead alone", 1, {30, 200}, {30, 80}, arrowLeft(67, 69)},
    {"loop 2 to the right and below", 2, {30, 40}, {130, 200},
        Route{{{67, 30}, {147, 30}}, {{147, 30}, {147, 179}}} + arrowDown(147, 179)},
    {"loop 2 to the right and above", 2, {30, 200}, {130, 40},
        Route{{{122, 190}, {122, 9}}, {{67, 190}, {122, 190}}, {{122, 9}, {147, 9}}, {{147, 9}, {147, 19}}}
            + arrowDown(147, 19)},
    {"loop 2 in one column", 2, {30, 40}, {30, 200},
        Route{{{77, 30}, {77, 169}}, {{67, 30}, {77, 30}}, {{77, 169}, {47, 169}}, {{47, 169}, {47, 179}}}
            + arrowDown(47, 179)},
    {"loop 2 with B's middle 29 right of A's", 2, {30, 40}, {59, 200},
        Route{{{67, 30}, {76, 30}}, {{77, 169}, {76, 169}}, {{76, 169}, {76, 179}}} + arrowDown(76, 179)},
    {"loop 2 with B's top level with A's bottom", 2, {30, 40}, {130, 61}, arrowDown(147, 40)},
    {"loop 3", 3, {130, 40}, {30, 200},
        Route{{{147, 40}, {147, 50}}, {{147, 50}, {57, 50}}, {{57, 50}, {57, 189}}, {{57, 189}, {27, 189}}}
            + arrowRight(27, 189)},
    {"loop 4", 4, {30, 40}, {30, 200},
        Route{{{47, 40}, {47, 50}}, {{47, 50}, {87, 50}}, {{87, 50}, {87, 189}}, {{87, 189}, {67, 189}}}
            + arrowLeft(67, 189)},
    {"slot 5 is not drawn", 5, {30, 40}, {30, 200}, {}},
};

class Routes : public testing::TestWithParam<RouteCase> { };

TEST_P(Routes, SegmentsInOrderThenTheArrowhead)
{
    const RouteCase& c = GetParam();
    RecordingCanvas canvas;
    // The loop rows trace the same way: loop 1 leaves at (xa + 37, ya - 10), turns at the larger
    // anchor x + 47 and comes in at yb - 11; loops 3 and 4 come down at xb + 27 and xb + 57 to yb
    // - 11.
    drawRoute(canvas, c.slot, c.from, c.to);
    // Compares only the line segments, in order, so zero-length and backward pieces, such as those
    // of the straight-down row, count.
    EXPECT_EQ(segments(canvas.drawn), c.expected);
}

INSTANTIATE_TEST_SUITE_P(EverySlot, Routes, testing::ValuesIn(routeCases));

TEST(CanvasConnections, AnObjectDrawsItsOutgoingSlotsZeroToFourInOrderAndNeverSlotFive)
{
    ObjectList list = ObjectList::newSequence();
    // With the start at 0, these become objects 1 at (130, 40), 2 at (30, 200) and 3 at (130,
    // 200).
    add(list, kind::command, 130, 40);
    add(list, kind::command, 30, 200);
    add(list, kind::command, 130, 200);
    // Connections are made through slots 5, 4 and 3 in that order, yet the expected drawing is
    // slot 3 then slot 4, with slot 5 absent.
    connect(list, 1, 3, 5);
    connect(list, 1, 2, 4);
    connect(list, 1, 3, 3);
    RecordingCanvas canvas;
    drawConnections(canvas, list, 1);

    RecordingCanvas expected;
    drawRoute(expected, 3, {130, 40}, {130, 200});
    drawRoute(expected, 4, {130, 40}, {30, 200});
    EXPECT_EQ(segments(canvas.drawn), segments(expected.drawn));
    // Every connection line uses a solid black width-1 Copy pen.
    for (const Drawn& d : canvas.drawn)
        EXPECT_EQ(d.pen, (Pen{1, QColor(0, 0, 0), PenStyle::Solid, PenMode::Copy}));
}

TEST(CanvasConnections, AConnectionToAMissingObjectIsAnError)
{
    ObjectList list = chain({kind::command});
    // 7 names an object the list does not have.
    list.at(1).CONNTO_3_ = QStringLiteral("7");
    RecordingCanvas canvas;
    EXPECT_THROW(drawConnections(canvas, list, 1), SequenceError);
}

// Dots of one object: left then right, each as its colour.
struct Dots {
    // Brush colours of the object's left dot and right dot.
    QColor left;
    QColor right;
    bool operator==(const Dots&) const = default;
};

void PrintTo(const Dots& d, std::ostream* os)
{
    *os << d.left.name().toStdString() << '/' << d.right.name().toStdString();
}

// Draws the dots, then reads the ellipses two at a time as the left and right dot of object i / 2,
// checking their boxes and that each dot's pen colour matches its fill.
std::vector<Dots> dots(const ObjectList& list, const ConnectionPick& pick)
{
    RecordingCanvas canvas;
    drawConnectionDots(canvas, list, pick);
    const std::vector<Drawn> ellipses = only(canvas.drawn, Drawn::Kind::Ellipse);
    std::vector<Dots> result;
    // i + 1 < size stops before a trailing unpaired ellipse; the count check after the loop
    // catches that case.
    for (size_t i = 0; i + 1 < ellipses.size(); i += 2) {
        const Drawn& l = ellipses[i];
        const Drawn& r = ellipses[i + 1];
        const SequenceObject& o = list.at(static_cast<int>(i / 2));
        const QPoint anchor(o.TOPLEFTX_.toInt(), o.TOPLEFTY_.toInt());
        // Each dot is a 5 by 5 box: the left one from anchor + (7, -12), the right one from anchor
        // + (24, -12).
        EXPECT_EQ(l.points, (std::vector<QPoint>{anchor + QPoint(7, -12), anchor + QPoint(12, -7)}));
        EXPECT_EQ(r.points, (std::vector<QPoint>{anchor + QPoint(24, -12), anchor + QPoint(29, -7)}));
        EXPECT_EQ(l.pen.colour, l.brush);
        EXPECT_EQ(r.pen.colour, r.brush);
        result.push_back({l.brush, r.brush});
    }
    // Two dots for every object, the start included.
    EXPECT_EQ(ellipses.size(), 2 * static_cast<size_t>(list.count()));
    return result;
}

// This file's own colours for the dot checks.
const QColor red(0xFF, 0, 0);
const QColor aqua(0, 0xFF, 0xFF);
const QColor yellow(0xFF, 0xFF, 0);
const QColor green(0, 0x80, 0);
const QColor white(0xFF, 0xFF, 0xFF);

TEST(CanvasConnectionDots, RedWhereTheSecondPickWouldConnectAquaAtTheExistingEndFillElsewhere)
{
    // start -> 1 command; 2 analyze and 3 command free; 4 command grouped.
    ObjectList list = chain({kind::command});
    add(list, kind::analyze, 100, 40);
    add(list, kind::command, 100, 80);
    // add returns the added object, so its group mark can be set in place; this grouped object at
    // index 4 shows white dots in the first and third checks.
    add(list, kind::command, 100, 120).COLOR___ = QStringLiteral("GROUP");

    // From the start's left: its basic connection to 1 is taken, so only
    // its far end (1, left) answers; loop 4 needs the lower edge free too.
    EXPECT_EQ(dots(list, {0, PickSide::Left}),
        (std::vector<Dots>{{aqua, aqua}, {aqua, yellow}, {green, green}, {yellow, yellow}, {white, white}}));
    // From command 3's left: a basic connection to any object without an
    // incoming one (not 1), loop 4 to a right side except an analyze object's.
    EXPECT_EQ(dots(list, {3, PickSide::Left}),
        (std::vector<Dots>{{red, red}, {yellow, red}, {red, green}, {yellow, yellow}, {red, red}}));
    // From analyze 2's right: loop 1 to any right side; an analyze object
    // takes no loop 3.
    EXPECT_EQ(dots(list, {2, PickSide::Right}),
        (std::vector<Dots>{{aqua, red}, {yellow, red}, {green, green}, {yellow, red}, {white, red}}));
}

TEST(CanvasConnectionDots, NothingBeforeTheFirstPick)
{
    ObjectList list = chain({kind::command});
    RecordingCanvas canvas;
    // An empty pick means no first pick yet, and nothing is drawn.
    drawConnectionDots(canvas, list, {});
    EXPECT_TRUE(canvas.drawn.empty());
}

}  // namespace
