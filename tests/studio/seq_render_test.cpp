// mirabo-seq render run as a real process: the demo's main sequence drawn to
// PNG, its pixels read back at the anchors the drawing fixes.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QProcess>

#include "studio/runner/run_state.h"
#include "studio/sequence/file_lines.h"
#include "studio/sequence/sequence_file.h"
#include "tests/support/qt_printers.h"
#include "tests/support/temp_dir.h"

using namespace mirabo::studio;
using mirabo::test::readFile;
using mirabo::test::TempDir;

namespace {

// Paths come from build-time macros: the built tool and the demo sequence in the source tree.
const QString tool = QStringLiteral(MIRABO_BINARY_DIR "/bin/mirabo-seq");
const QString demo = QStringLiteral(MIRABO_SOURCE_DIR "/examples/demo/MAIN.SEQ");

// Opaque colours to compare with pixels of the RGB32 images renderToPng returns.
const QColor black(0, 0, 0);
const QColor white(255, 255, 255);
const QColor silver(0xC0, 0xC0, 0xC0);
const QColor aqua(0, 0xFF, 0xFF);
const QColor red(0xFF, 0, 0);

struct Outcome {
    int exit = -1;
    QString err;
};

// Runs mirabo-seq render with the given arguments, waiting up to 60 s; a timeout or crash leaves
// exit at -1 and err empty.
Outcome render(const QStringList& args)
{
    QProcess p;
    p.start(tool, QStringList{QStringLiteral("render")} + args);
    Outcome r;
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.exit = p.exitCode();
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Parses the sequence file into its objects and fills header, which the tests need to write the
// sequence back.
ObjectList read(const QString& file, SequenceHeader& header)
{
    ObjectList objects;
    parseSequence(loadLines(file), file, objects, header);
    return objects;
}

// The fill the picture must show inside an object of the kind; kinds not named here are silver.
QColor fill(const QString& kindCode)
{
    if (kindCode == kind::command)
        return {0xFF, 0xFF, 0};
    if (kindCode == kind::startStop)
        return aqua;
    if (kindCode == kind::analyze)
        return {0, 0x80, 0};
    return silver;
}

// Scales a canvas point to the picture, e.g. (10, 20) at scale 2 reads pixel (20, 40).
QColor at(const QImage& image, QPoint p, int scale = 1)
{
    return image.pixelColor(p * scale);
}

class SeqRender : public testing::Test {
protected:
    // Every test starts from the parsed demo, whose objects give the anchors and kinds to check.
    void SetUp() override { objects = read(demo, header); }

    QImage renderToPng(const QString& file, const QStringList& extra = {})
    {
        const QString png = QString::fromStdString(dir.file("out.png"));
        const Outcome r = render(extra + QStringList{file, png});
        EXPECT_EQ(r.exit, 0) << r.err.toStdString();
        // Converted to RGB32 so every pixel reads as an opaque colour, like the constants above.
        return QImage(png).convertToFormat(QImage::Format_RGB32);
    }

    TempDir dir;
    SequenceHeader header;
    ObjectList objects;
};

TEST_F(SeqRender, TheDemoHasEachKindsFillOutlineShadowAndLabelOnWhite)
{
    ASSERT_GE(objects.count(), 5);
    const QImage image = renderToPng(demo);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixelColor(0, 0), white);
    for (int i = 0; i < objects.count(); ++i) {
        const SequenceObject& o = objects.at(i);
        SCOPED_TRACE(testing::Message() << "object " << i << " kind " << o.SHAPE_.toStdString());
        // The anchor is the object's TOPLEFTX_/TOPLEFTY_ in canvas coordinates; every probe is an
        // offset from it.
        const QPoint anchor(o.TOPLEFTX_.toInt(), o.TOPLEFTY_.toInt());
        // Left of the middle line, clear of the label.
        const QPoint inside = anchor + QPoint(o.SHAPE_ == kind::startStop ? 3 : 8, -10);
        EXPECT_EQ(at(image, inside), fill(o.SHAPE_));
        // 60 pixels right lies past the shape and its shadow, so it must be background.
        EXPECT_EQ(at(image, anchor + QPoint(60, -10)), white);
        // Only command and sequence objects are checked for black edges at the anchor's column and
        // 20 pixels up.
        if (o.SHAPE_ == kind::command || o.SHAPE_ == kind::sequence) {
            EXPECT_EQ(at(image, anchor + QPoint(0, -10)), black) << "left edge";
            EXPECT_EQ(at(image, anchor + QPoint(8, -20)), black) << "upper edge";
        }
        // Analyze and transmit-file objects have no shadow at x + 35.
        if (o.SHAPE_ != kind::analyze && o.SHAPE_ != kind::transmitFile) {
            EXPECT_EQ(at(image, anchor + QPoint(35, -10)), silver) << "shadow";
        }
        if (o.SHAPE_ == kind::startStop) {
            // In a normal picture the start/stop label pixel has the fill's own colour.
            EXPECT_EQ(at(image, anchor + QPoint(6, -16)), aqua) << "label";
        }
    }
}

TEST_F(SeqRender, ASimulatedSequenceHasRedLabelsOnItsAquaObjects)
{
    // Setting the first object's script to the simulation marker makes the sequence simulated; it
    // is written back through the same line format and rendered from that file.
    objects.at(0).SCRIPT_EXEC_ = simulationMarkerScript();
    const QString simulated = QString::fromStdString(dir.file("SIM.SEQ"));
    saveBytes(simulated, bytesFromLines(sequenceLines(objects, header)));
    const QImage image = renderToPng(simulated);
    int labels = 0;
    for (int i = 0; i < objects.count(); ++i) {
        const SequenceObject& o = objects.at(i);
        if (o.SHAPE_ != kind::startStop)
            continue;
        const QPoint anchor(o.TOPLEFTX_.toInt(), o.TOPLEFTY_.toInt());
        // Simulated, the label turns red while the fill beside it stays aqua.
        EXPECT_EQ(at(image, anchor + QPoint(6, -16)), red) << i;
        EXPECT_EQ(at(image, anchor + QPoint(3, -10)), aqua) << i;
        ++labels;
    }
    EXPECT_EQ(labels, 2) << "the demo starts and stops once";
}

TEST_F(SeqRender, ScaledPicturesKeepTheCanvasCoordinates)
{
    const QImage plain = renderToPng(demo);
    const QImage doubled = renderToPng(demo, {QStringLiteral("--scale"), QStringLiteral("2")});
    // --scale 2 doubles both sides, and each fill is still found at its canvas point times two.
    EXPECT_EQ(doubled.size(), plain.size() * 2);
    for (int i = 0; i < objects.count(); ++i) {
        const SequenceObject& o = objects.at(i);
        const QPoint anchor(o.TOPLEFTX_.toInt(), o.TOPLEFTY_.toInt());
        const QPoint inside = anchor + QPoint(o.SHAPE_ == kind::startStop ? 3 : 8, -10);
        EXPECT_EQ(at(doubled, inside, 2), fill(o.SHAPE_)) << i;
    }
}

TEST_F(SeqRender, SvgHoldsTheKindsColours)
{
    const QString svg = QString::fromStdString(dir.file("out.svg"));
    const Outcome r = render({demo, svg});
    ASSERT_EQ(r.exit, 0) << r.err.toStdString();
    const std::string text = readFile(svg.toStdString());
    EXPECT_NE(text.find("<svg"), std::string::npos);
    // The four fill colours appear as lower-case hex in the SVG text.
    for (const char* colour : {"#ffff00", "#00ffff", "#008000", "#c0c0c0"})
        EXPECT_NE(text.find(colour), std::string::npos) << colour;
}

TEST_F(SeqRender, BadInputIsReportedWithTheExitStatusOfItsKind)
{
    // An output name without .png or .svg is a usage error, status 2.
    const Outcome unknownFormat = render({demo, QString::fromStdString(dir.file("out.bmp"))});
    EXPECT_EQ(unknownFormat.exit, 2);
    EXPECT_TRUE(unknownFormat.err.contains(QStringLiteral(".png or .svg")))
        << unknownFormat.err.toStdString();

    const QString missing = QString::fromStdString(dir.file("MISSING.SEQ"));
    const Outcome unreadable = render({missing, QString::fromStdString(dir.file("out.png"))});
    // A missing input gives status 1 and a message that names the file.
    EXPECT_EQ(unreadable.exit, 1);
    EXPECT_TRUE(unreadable.err.contains(QStringLiteral("MISSING.SEQ"))) << unreadable.err.toStdString();

    // 3O holds a letter, so TOPLEFTX_ is no number; the file still saves, but the tool must name
    // the object, field and value, exit with 1 and write no picture.
    objects.at(2).TOPLEFTX_ = QStringLiteral("3O");
    const QString corrupt = QString::fromStdString(dir.file("CORRUPT.SEQ"));
    saveBytes(corrupt, bytesFromLines(sequenceLines(objects, header)));
    const Outcome undrawable = render({corrupt, QString::fromStdString(dir.file("corrupt.png"))});
    EXPECT_EQ(undrawable.exit, 1);
    EXPECT_TRUE(undrawable.err.contains(QStringLiteral("object 2: TOPLEFTX_ \"3O\"")))
        << undrawable.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(dir.file("corrupt.png"))));

    // A scale of 0 is refused as a usage error, status 2.
    const Outcome badScale
        = render({QStringLiteral("--scale"), QStringLiteral("0"), demo, QStringLiteral("x.png")});
    EXPECT_EQ(badScale.exit, 2);
}

}  // namespace
