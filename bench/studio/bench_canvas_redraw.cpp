// A full redraw of the sequence canvas as the studio does after every edit:
// a 300-object sequence using every connection slot, drawn through
// PainterCanvas on the 2000 x 2000 picture. A plain white fill of the same
// picture in the same run is the floor that touching every pixel costs.
//
// Usage: bench_canvas_redraw [objects=300] [repetitions=50]

#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "studio/canvas/painter_canvas.h"
#include "studio/canvas/sequence_drawing.h"
#include "studio/sequence/sequence_layout.h"

using namespace mirabo::studio;

namespace {

struct Timing {
    double best;
    double median;
};

template <typename F> Timing milliseconds(int repetitions, F f)
{
    std::vector<double> times;
    for (int i = 0; i < repetitions; ++i) {
        const auto start = std::chrono::steady_clock::now();
        f();
        const std::chrono::duration<double, std::milli> d = std::chrono::steady_clock::now() - start;
        times.push_back(d.count());
    }
    std::sort(times.begin(), times.end());
    return {times.front(), times[times.size() / 2]};
}

void link(ObjectList& list, int from, int to, int slot)
{
    if (to <= 0 || to >= list.count() || to == from)
        return;
    list.at(from).connTo(slot) = QString::number(to);
    list.at(to).connFrom(slot) = QString::number(from);
}

// A chain in slot 0 from the start object; analyze objects loop back in
// slot 1 and forward in slot 2, commands jump in slots 3 and 4, sequence
// objects carry an undrawn slot 5. Each object gets at most one connection
// in and out per slot, as the editor allows.
ObjectList sequence(int objects)
{
    ObjectList list = ObjectList::newSequence();
    list.reserve(objects);
    static const QString kinds[]
        = {kind::command, kind::command, kind::analyze, kind::sequence, kind::command};
    for (int i = 1; i < objects; ++i) {
        SequenceObject& o = list.append();
        o.fillDefaults(0);
        o.FOBJECT_NUMBER_ = QString::number(i);
        o.SHAPE_ = i == objects - 1 ? kind::startStop : kinds[i % 5];
        o.TOPLEFTX_ = QStringLiteral("0");
        o.TOPLEFTY_ = QStringLiteral("0");
        o.TABLE_NAME_OFF_OBJECT_ = QStringLiteral("SUB%1.SEQ").arg(i);
    }
    for (int i = 0; i + 1 < objects; ++i) {
        link(list, i, i + 1, 0);
        switch (i % 5) {
        case 1:
            link(list, i, i + 7, 3);
            break;
        case 2:
            link(list, i, i - 2, 1);
            link(list, i, i + 3, 2);
            break;
        case 3:
            link(list, i, i + 2, 5);
            break;
        case 4:
            link(list, i, i - 6, 4);
            break;
        default:
            break;
        }
    }
    // Forty to a column, the most "Max objects in one row:" allows.
    layOut(list, 40);
    return list;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int objects = argc > 1 ? std::max(2, std::atoi(argv[1])) : 300;
    const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 50;

    ObjectList list = sequence(objects);
    int connections = 0;
    for (int i = 0; i < list.count(); ++i)
        for (int slot = 0; slot < connectionSlots; ++slot)
            connections += !list.at(i).connTo(slot).isEmpty();

    // The format of a widget's backing store.
    QImage picture(canvasSize, canvasSize, QImage::Format_ARGB32_Premultiplied);
    const DrawOptions options{true, false};
    const Timing redraw = milliseconds(repetitions, [&] {
        QPainter painter(&picture);
        PainterCanvas canvas(painter);
        redrawAll(canvas, list, options);
    });
    const Timing fill = milliseconds(repetitions, [&] {
        QPainter painter(&picture);
        painter.fillRect(0, 0, canvasSize, canvasSize, Qt::white);
    });

    std::printf("%d objects, %d connections in slots 0-5, %d x %d picture, %d runs\n", list.count(),
        connections, canvasSize, canvasSize, repetitions);
    std::printf("full redraw  best %7.2f ms  median %7.2f ms\n", redraw.best, redraw.median);
    std::printf("plain fill   best %7.2f ms  median %7.2f ms\n", fill.best, fill.median);
    std::printf("redraw / fill (medians) %.1f; one 60 Hz frame is 16.7 ms\n", redraw.median / fill.median);
    return 0;
}
