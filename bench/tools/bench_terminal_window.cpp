// The terminal window under a printout of 1 MB in lines of 80 characters
// from mml-sim: how long the channel takes to deliver it (the command sent
// to the last line received) beside how long the window takes to display
// the same lines (appended in one batch and painted), in the same run. The
// display keeps up when the ratio display/deliver stays at or below 1. The
// live run also shows how long after its arrival the last line was on the
// screen.
//
// usage: bench_terminal_window [runs=3]   (on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise)

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/mml/sim_channel.h"
#include "tools/mirabo-terminal/channel_view.h"
#include "tools/mirabo-terminal/terminal.h"
#include "tools/mirabo-terminal/terminal_window.h"

using namespace mirabo::bench;
using mirabo::terminal::ChannelView;

namespace {

constexpr int lineWidth = 80;
// 1 MiB of lines of 80 characters and CR LF.
constexpr int lineCount = (1 << 20) / (lineWidth + 2);

double msSince(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double, std::milli>(end - start).count();
}

struct Live {
    double deliverMs = 0;
    double lagMs = 0;
    std::vector<QString> lines;
};

// One printout through the window's own command line path.
Live liveRun(mirabo::terminal::Terminal& terminal, mirabo::terminal::TerminalWindow& window)
{
    Live live;
    ChannelView& view = *window.view(1);
    auto shown = terminal.OnLine;
    Clock::time_point lastLine;
    terminal.OnLine = [&](int number, const QString& line, bool complete) {
        if (complete && live.lines.size() < std::size_t(lineCount) && line.size() == lineWidth) {
            live.lines.push_back(line);
            lastLine = Clock::now();
        }
        shown(number, line, complete);
    };
    const auto start = Clock::now();
    terminal.operatorSend(1, QStringLiteral("MEGA;"));
    // A shortfall shows in the lines counted; the caller reports it.
    if (!QTest::qWaitFor([&] { return live.lines.size() == std::size_t(lineCount); }, 120000))
        return live;
    if (!QTest::qWaitFor([&] { return !view.hasPending(); }, 120000))
        live.lines.clear();
    view.traffic()->viewport()->repaint();
    live.deliverMs = msSince(start, lastLine);
    live.lagMs = msSince(lastLine, Clock::now());
    terminal.OnLine = shown;
    return live;
}

// The same lines into a fresh view of a window of the same size.
double displayMs(const std::vector<QString>& lines, QSize size)
{
    ChannelView view;
    view.resize(size);
    view.show();
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    for (const QString& line : lines)
        view.addLine(line, true);
    view.flush();
    view.traffic()->viewport()->repaint();
    return double(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = std::max(1, argc > 1 ? std::atoi(argv[1]) : 3);
    Workspace ws;
    Simulator sim(ws,
        "command MEGA\n  start\n  lines " + std::to_string(lineCount) + " " + std::to_string(lineWidth)
            + "\n  end\n");
    const std::string channel = writeChannelFile(ws, sim.port());
    // The window's channel, without clients: the bus is not needed.
    mirabo::terminal::Terminal terminal({{1, QString::fromStdString(channel)}});
    mirabo::terminal::TerminalWindow window(terminal);
    window.show();
    terminal.operatorConnect(1);
    if (!QTest::qWaitFor(
            [&] { return window.view(1)->state()->text() == QLatin1String("Prompt found"); }, 30000)) {
        std::fprintf(stderr, "bench_terminal_window: no prompt from mml-sim\n");
        return 1;
    }
    std::printf("printout: %d lines of %d characters (%d bytes with CR LF), %d runs\n", lineCount, lineWidth,
        lineCount * (lineWidth + 2), runs);
    std::printf("%-6s %14s %14s %8s %16s\n", "run", "deliver ms", "display ms", "ratio", "live lag ms");
    std::vector<double> ratios;
    for (int run = 1; run <= runs; ++run) {
        const Live live = liveRun(terminal, window);
        if (live.lines.size() != std::size_t(lineCount)) {
            std::fprintf(
                stderr, "bench_terminal_window: %zu of %d lines arrived\n", live.lines.size(), lineCount);
            return 1;
        }
        const double display = displayMs(live.lines, window.view(1)->size());
        ratios.push_back(display / live.deliverMs);
        std::printf(
            "%-6d %14.1f %14.1f %8.3f %16.1f\n", run, live.deliverMs, display, ratios.back(), live.lagMs);
    }
    std::printf("worst ratio display/deliver: %.3f (goal: at most 1)\n",
        *std::max_element(ratios.begin(), ratios.end()));
    return 0;
}
