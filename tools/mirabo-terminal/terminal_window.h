#pragma once

// The terminal program's window: one tab per served channel, each showing
// the channel's traffic and state and taking the operator's commands. What
// the operator does here goes through the same channel the clients use, so
// a studio watching the channel hears it as its own conversation.

#include <QMainWindow>
#include <map>

namespace mirabo::terminal {

class ChannelView;
class Terminal;

class TerminalWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit TerminalWindow(Terminal& terminal, QWidget* parent = nullptr);
    ~TerminalWindow() override;

    // The tab of a channel number; null when the number is not served.
    ChannelView* view(int number) const;

private:
    Terminal& terminal_;
    std::map<int, ChannelView*> views_;
};

}  // namespace mirabo::terminal
