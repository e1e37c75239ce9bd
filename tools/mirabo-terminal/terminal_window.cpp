/*
 * Builds one tab per configured channel and wires it both ways: each view's signals call the
 * matching operator method of the Terminal for that number, and the Terminal's OnLine and OnState
 * callbacks are routed to the view of their number. The window holds the Terminal by reference, so
 * the Terminal must outlive it.
 */
#include "tools/mirabo-terminal/terminal_window.h"

#include <QFileInfo>
#include <QTabWidget>

#include "tools/mirabo-terminal/channel_view.h"
#include "tools/mirabo-terminal/terminal.h"

namespace mirabo::terminal {

TerminalWindow::TerminalWindow(Terminal& terminal, QWidget* parent)
    : QMainWindow(parent)
    , terminal_(terminal)
{
    setWindowTitle(QStringLiteral("Mirabo Terminal"));
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("channels"));
    for (int number : terminal.numbers()) {
        auto* view = new ChannelView(tabs);
        view->setObjectName(QStringLiteral("channel%1").arg(number));
        view->setToolTip(terminal.channelFile(number));
        // Starts at Idle until the Terminal reports a state for this channel.
        view->setState(QStringLiteral("Idle"));
        tabs->addTab(view,
            QStringLiteral("Channel #%1 %2")
                .arg(number)
                .arg(QFileInfo(terminal.channelFile(number)).completeBaseName()));
        views_[number] = view;
        connect(view, &ChannelView::commandEntered, this,
            [this, number](const QString& command) { terminal_.operatorSend(number, command); });
        connect(
            view, &ChannelView::connectClicked, this, [this, number] { terminal_.operatorConnect(number); });
        connect(
            view, &ChannelView::releaseClicked, this, [this, number] { terminal_.operatorRelease(number); });
        connect(view, &ChannelView::closeClicked, this, [this, number] { terminal_.operatorClose(number); });
    }
    setCentralWidget(tabs);
    // A callback may name a number with no tab; view then returns null and the line is dropped.
    terminal.OnLine = [this](int number, const QString& line, bool complete) {
        if (ChannelView* v = view(number))
            v->addLine(line, complete);
    };
    terminal.OnState = [this](int number, const QString& text) {
        if (ChannelView* v = view(number))
            v->setState(text);
    };
    resize(760, 520);
}

TerminalWindow::~TerminalWindow()
{
    // Cleared so that the Terminal, which outlives the window, never calls into a destroyed
    // window.
    terminal_.OnLine = nullptr;
    terminal_.OnState = nullptr;
}

ChannelView* TerminalWindow::view(int number) const
{
    const auto it = views_.find(number);
    return it == views_.end() ? nullptr : it->second;
}

}  // namespace mirabo::terminal
