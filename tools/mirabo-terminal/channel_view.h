#pragma once

// One channel's tab of the terminal window: the traffic in a fixed-pitch
// view, the channel's state, a command line with history, and the Connect,
// Release and Close buttons. Lines are shown in batches, so a printout of
// megabytes arriving line by line costs one layout per batch, and the view
// keeps a bounded number of lines.

#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include "tools/mirabo-terminal/command_history.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace mirabo::terminal {

class ChannelView : public QWidget {
    Q_OBJECT
public:
    // The lines the view keeps; older ones scroll away.
    static constexpr int maxLines = 100000;
    // How long lines gather before they are shown.
    static constexpr int batchMs = 30;

    explicit ChannelView(QWidget* parent = nullptr);

    // A line received; an incomplete one (the prompt) is shown until the
    // line that completes it comes.
    void addLine(const QString& line, bool complete);
    void setState(const QString& text);
    // Shows what is waiting now.
    void flush();
    bool hasPending() const { return !pending_.isEmpty() || partialPending_; }

    QPlainTextEdit* traffic() const { return traffic_; }
    QLineEdit* commandLine() const { return command_; }
    QLabel* state() const { return state_; }
    QPushButton* connectButton() const { return connect_; }
    QPushButton* releaseButton() const { return release_; }
    QPushButton* closeButton() const { return close_; }
    const CommandHistory& history() const { return history_; }

signals:
    void commandEntered(const QString& command);
    void connectClicked();
    void releaseClicked();
    void closeClicked();
    // A batch reached the view.
    void shown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void enter();
    void removeShownPartial();

    QPlainTextEdit* traffic_;
    QLineEdit* command_;
    QLabel* state_;
    QPushButton* connect_;
    QPushButton* release_;
    QPushButton* close_;
    CommandHistory history_;
    QTimer batch_;
    QStringList pending_;
    QString partial_;
    bool partialPending_ = false;
    bool partialShown_ = false;
};

}  // namespace mirabo::terminal
