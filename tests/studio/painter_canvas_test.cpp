// The canvas operations painted on an image: which pixels each one covers,
// not-xor drawing that takes itself away, dotted pens and scaled painting.
// (Text needs fonts and so a GUI application; mirabo-seq render's test
// covers it in a process of its own.)

#include <gtest/gtest.h>

#include <QImage>
#include <array>

#include "studio/canvas/painter_canvas.h"
#include "tests/support/qt_printers.h"

using namespace mirabo::studio;

namespace {

// The exact colours that pixels are compared against.
const QColor black(0, 0, 0);
const QColor white(255, 255, 255);
const QColor yellow(255, 255, 0);
const QColor green(0, 0x80, 0);

// A white RGB32 square, so any pixel left unpainted reads white.
QImage picture(int size = 60)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(white);
    return image;
}

QColor at(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

TEST(PainterCanvas, ALineStopsShortOfItsEndPoint)
{
    QImage image = picture();
    {
        // The painter lives in an inner block so that it has ended before the pixels are read.
        QPainter painter(&image);
        PainterCanvas canvas(painter);
        canvas.setPen(1, black, PenStyle::Solid, PenMode::Copy);
        canvas.moveTo(10, 10);
        canvas.lineTo(20, 10);
        canvas.lineTo(20, 30);
    }
    // Each lineTo covers its start point but not its end point: x 10 to 19 on the first line and y
    // 10 to 29 on the second, leaving (20, 30) white.
    for (int x = 10; x < 20; ++x)
        EXPECT_EQ(at(image, x, 10), black) << x;
    for (int y = 10; y < 30; ++y)
        EXPECT_EQ(at(image, 20, y), black) << y;
    EXPECT_EQ(at(image, 20, 30), white);
    EXPECT_EQ(at(image, 9, 10), white);
    EXPECT_EQ(at(image, 20, 9), white);
}

TEST(PainterCanvas, FiguresAreOutlinedInsideTheirCornersAndFilledWithTheBrush)
{
    QImage image = picture();
    {
        QPainter painter(&image);
        PainterCanvas canvas(painter);
        canvas.setPen(1, black, PenStyle::Solid, PenMode::Copy);
        canvas.setBrush(yellow);
        canvas.rectangle(10, 30, 20, 10);  // corners as the canvas gives them: lower left, upper right
        canvas.setBrush(green);
        const std::array<QPoint, 4> diamond{QPoint(54, 40), QPoint(37, 30), QPoint(20, 40), QPoint(37, 50)};
        canvas.polygon(diamond);
    }
    // The outline runs from (10, 10) to (19, 29), inside the given corners, so x 20 and y 30 stay
    // white while the middle takes the brush.
    EXPECT_EQ(at(image, 10, 10), black);
    EXPECT_EQ(at(image, 19, 29), black);
    EXPECT_EQ(at(image, 15, 20), yellow);
    EXPECT_EQ(at(image, 20, 20), white);
    EXPECT_EQ(at(image, 15, 30), white);
    // The diamond's centre takes the green brush, while (22, 32) lies outside its upper-left edge.
    EXPECT_EQ(at(image, 37, 40), green);
    EXPECT_EQ(at(image, 22, 32), white);
}

TEST(PainterCanvas, NotXorInvertsUnderABlackPenKeepsUnderAWhiteBrushAndTakesItselfAwayWhenRepeated)
{
    QImage image = picture();
    {
        QPainter painter(&image);
        PainterCanvas canvas(painter);
        canvas.setPen(1, black, PenStyle::Solid, PenMode::Copy);
        canvas.setBrush(yellow);
        canvas.ellipse(5, 5, 45, 45);
    }
    const QImage before = image;
    {
        QPainter painter(&image);
        PainterCanvas canvas(painter);
        // Not-xor with a black pen inverts each pixel it covers: white becomes black and yellow
        // becomes blue (0, 0, 255).
        canvas.setPen(1, black, PenStyle::Solid, PenMode::NotXor);
        canvas.setBrush(white);
        canvas.rectangle(2, 2, 30, 30);
    }
    EXPECT_EQ(at(image, 2, 2), black) << "white inverted";
    EXPECT_EQ(at(image, 29, 25), QColor(0, 0, 255)) << "yellow inverted";
    EXPECT_EQ(at(image, 25, 25), yellow) << "a white brush leaves the inside";
    {
        QPainter painter(&image);
        PainterCanvas canvas(painter);
        canvas.setPen(1, black, PenStyle::Solid, PenMode::NotXor);
        canvas.setBrush(white);
        // Drawing the same rectangle again, and the same line twice, inverts the same pixels back,
        // so the image ends up equal to its saved copy.
        canvas.rectangle(2, 2, 30, 30);
        canvas.moveTo(0, 40);
        canvas.lineTo(50, 40);
        canvas.moveTo(0, 40);
        canvas.lineTo(50, 40);
    }
    EXPECT_EQ(image, before);
}

TEST(PainterCanvas, DottedLinesLeaveGaps)
{
    QImage image = picture();
    {
        QPainter painter(&image);
        PainterCanvas canvas(painter);
        canvas.setPen(1, black, PenStyle::Dotted, PenMode::Copy);
        canvas.moveTo(17, 56);
        canvas.lineTo(17, 36);
    }
    int inked = 0;
    // There are twenty pixels from y 37 to 56, and a dotted pen inks about half of them, so 8 to
    // 12 is accepted.
    for (int y = 37; y <= 56; ++y)
        inked += at(image, 17, y) == black;
    EXPECT_GE(inked, 8);
    EXPECT_LE(inked, 12);
}

TEST(PainterCanvas, AScaledPainterKeepsModelCoordinates)
{
    QImage image = picture(120);
    {
        QPainter painter(&image);
        // Model coordinates are doubled, so the rectangle from x 10 to 45 covers pixels from about
        // 20 to 90.
        painter.scale(2, 2);
        PainterCanvas canvas(painter);
        canvas.setPen(1, black, PenStyle::Solid, PenMode::Copy);
        canvas.setBrush(yellow);
        canvas.rectangle(10, 30, 45, 10);
    }
    // The left edge at x 10 is a line one unit wide: two pixels.
    EXPECT_EQ(at(image, 18, 40), white);
    EXPECT_EQ(at(image, 19, 40), black);
    EXPECT_EQ(at(image, 20, 40), black);
    EXPECT_EQ(at(image, 21, 40), yellow);
    // x 60 is model 30, inside the fill; x 95 is model 47.5, past the right edge.
    EXPECT_EQ(at(image, 60, 40), yellow);
    EXPECT_EQ(at(image, 95, 40), white);
}

TEST(PainterCanvas, AHighDensityDeviceScalesWithoutBeingTold)
{
    QImage image = picture(120);
    // A device pixel ratio of 2 scales the painter without being told, giving the same pixels as
    // the explicit scale above.
    image.setDevicePixelRatio(2);
    {
        QPainter painter(&image);
        PainterCanvas canvas(painter);
        canvas.setPen(1, black, PenStyle::Solid, PenMode::Copy);
        canvas.setBrush(yellow);
        canvas.rectangle(10, 30, 45, 10);
    }
    EXPECT_EQ(at(image, 19, 40), black);
    EXPECT_EQ(at(image, 60, 40), yellow);
    EXPECT_EQ(at(image, 95, 40), white);
}

}  // namespace
