#pragma once

// mirabo-run's output. On a terminal the lines scroll above a status line
// that shows how far the run is (time, objects, commands, the object now
// running) and is redrawn as the run goes; elsewhere only the lines are
// written, so logs and pipes get plain text.

#include <QElapsedTimer>
#include <QString>
#include <QTimer>

namespace mirabo::run {

class Console {
public:
    // fd: where the lines go; progress is shown only when it is a terminal
    // that understands cursor movement.
    explicit Console(int fd);
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    void line(const QString& text);
    void objectReached(const QString& description);
    void commandSent();
    // Clears the status line until the next line or tick (before a question
    // is asked on the terminal).
    void hideStatus();
    // Removes the status line for good (before the summary).
    void finish();

private:
    void redraw();
    void write(const QByteArray& bytes) const;
    int width() const;

    int fd_;
    bool progress_;
    bool finished_ = false;
    int objects_ = 0;
    int commands_ = 0;
    QString current_;
    QElapsedTimer clock_;
    QTimer tick_;
};

}  // namespace mirabo::run
