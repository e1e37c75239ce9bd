// Drawing a sequence to an image or SVG file with the studio's own drawing,
// for documentation and review.

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <cmath>

#include "studio/canvas/painter_canvas.h"
#include "studio/canvas/sequence_drawing.h"
#include "studio/runner/run_state.h"
#include "studio/sequence/file_lines.h"
#include "studio/sequence/sequence_error.h"
#include "studio/sequence/sequence_file.h"
#include "tools/mirabo-seq/commands.h"
#include "tools/mirabo-seq/output.h"

using namespace mirabo::studio;

namespace mirabo::seqtool {

namespace {

// White space kept right of and below the drawing.
constexpr int margin = 20;

// The painter is scaled and then drawn on through PainterCanvas with redrawAll, the studio's
// drawing, so the measuring image, the SVG and the PNG all get the same picture at the given
// scale.
void paint(QPaintDevice& device, ObjectList& objects, const DrawOptions& options, double scale)
{
    QPainter painter(&device);
    painter.scale(scale, scale);
    PainterCanvas canvas(painter);
    redrawAll(canvas, objects, options);
}

// The part of the canvas the drawing uses, from its top-left corner, so that
// pixels of the file at scale 1 are canvas coordinates.
QSize usedSize(ObjectList& objects, const DrawOptions& options)
{
    QImage canvas(canvasSize, canvasSize, QImage::Format_RGB32);
    paint(canvas, objects, options, 1.0);
    int right = 0;
    int bottom = 0;
    const QRgb white = qRgb(255, 255, 255);
    for (int y = 0; y < canvasSize; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
        for (int x = 0; x < canvasSize; ++x) {
            // The OR sets the alpha byte, so only the colour is compared with white.
            if ((row[x] | 0xFF000000) != white) {
                right = std::max(right, x);
                // Rows are scanned downwards, so the last row with a used pixel wins; right needs
                // max because each row ends at a different x.
                bottom = y;
            }
        }
    }
    // Example: last used pixels at x 399 and y 249 give 420 x 270 with the margin of 20, capped at
    // canvasSize; with nothing drawn right and bottom stay 0, giving 21 x 21.
    return {std::min(canvasSize, right + 1 + margin), std::min(canvasSize, bottom + 1 + margin)};
}

}  // namespace

int render(const QString& file, const QString& outFile, const RenderOptions& options)
{
    // Anything but svg is written as PNG; main lets only png and svg through.
    const QString format = QFileInfo(outFile).suffix().toLower();
    ObjectList objects;
    SequenceHeader header;
    DrawOptions draw;
    draw.showSequenceName = options.showSequenceName;
    QSize size;
    try {
        parseSequence(loadLines(file), file, objects, header);
        // draw.simulation is taken from the first object's script through sequenceSimulation; a
        // sequence without objects keeps the default.
        if (!objects.isEmpty())
            draw.simulation = sequenceSimulation(objects.at(0).SCRIPT_EXEC_);
        size = usedSize(objects, draw);
    } catch (const SequenceError& e) {
        err(e.message());
        return broken;
    }
    // Rounded up so a fractional scale never cuts off the last pixel: 420 x 270 at 0.33 gives 139
    // x 90.
    const QSize scaled(static_cast<int>(std::ceil(size.width() * options.scale)),
        static_cast<int>(std::ceil(size.height() * options.scale)));

    if (format == u"svg") {
        QSvgGenerator svg;
        svg.setFileName(outFile);
        svg.setSize(scaled);
        svg.setViewBox(QRect(QPoint(0, 0), scaled));
        svg.setTitle(QFileInfo(file).fileName());
        svg.setDescription(header.description);
        paint(svg, objects, draw, options.scale);
        // Success is judged by the file itself: a missing or empty output counts as a failure to
        // write.
        if (!QFileInfo(outFile).isFile() || QFileInfo(outFile).size() == 0) {
            err(QStringLiteral("%1: cannot be written").arg(outFile));
            return broken;
        }
        return sound;
    }

    QImage image(scaled, QImage::Format_RGB32);
    // A null image means the pixels could not be allocated, as with a very large scale.
    if (image.isNull()) {
        err(QStringLiteral("%1: a picture of %2 x %3 pixels is too large")
                .arg(outFile)
                .arg(scaled.width())
                .arg(scaled.height()));
        return broken;
    }
    paint(image, objects, draw, options.scale);
    if (!image.save(outFile, "PNG")) {
        err(QStringLiteral("%1: cannot be written").arg(outFile));
        return broken;
    }
    return sound;
}

}  // namespace mirabo::seqtool
