/*
 * Writes lines to a descriptor and, on a capable terminal, keeps a reverse-video status line under
 * them. Each output first erases the status in place, writes the text and then draws the status
 * again below it. A 500 ms timer redraws it so the clock moves while nothing is printed. finish
 * erases it for good and stops the timer, after which lines are written plain.
 */
#include "tools/mirabo-run/console.h"

#include <cstdlib>
#include <cstring>
#include <sys/ioctl.h>
#include <unistd.h>

namespace mirabo::run {

namespace {

// Carriage return to column 0, then erase to the end of the line, so whatever the status showed is
// overwritten where it stands.
const QByteArray clearLine = QByteArrayLiteral("\r\033[K");

bool capableTerminal(int fd)
{
    const char* term = std::getenv("TERM");
    // An unset, empty or "dumb" TERM turns the status line off even on a terminal.
    return isatty(fd) && term && *term && std::strcmp(term, "dumb") != 0;
}

}  // namespace

Console::Console(int fd)
    : fd_(fd)
    , progress_(capableTerminal(fd))
{
    clock_.start();
    if (progress_) {
        // The clock moves while a command waits for its printout.
        QObject::connect(&tick_, &QTimer::timeout, [this] { redraw(); });
        tick_.start(500);
    }
}

Console::~Console()
{
    finish();
}

void Console::line(const QString& text)
{
    QByteArray bytes = text.toLocal8Bit() + '\n';
    // After finish there is no status line left to erase, so the line is written as is.
    if (progress_ && !finished_)
        bytes.prepend(clearLine);
    write(bytes);
    // The status line is drawn again under the line just written.
    redraw();
}

void Console::objectReached(const QString& description)
{
    ++objects_;
    current_ = description;
    line(description);
}

void Console::commandSent()
{
    ++commands_;
    redraw();
}

void Console::hideStatus()
{
    if (progress_ && !finished_)
        write(clearLine);
}

void Console::finish()
{
    if (progress_ && !finished_)
        write(clearLine);
    finished_ = true;
    tick_.stop();
}

void Console::redraw()
{
    if (!progress_ || finished_)
        return;
    const qint64 seconds = clock_.elapsed() / 1000;
    // Minutes and seconds padded to two digits: 125 s elapsed shows as "[02:05]".
    QString status = QStringLiteral("[%1:%2] %3 objects, %4 commands")
                         .arg(seconds / 60, 2, 10, QLatin1Char('0'))
                         .arg(seconds % 60, 2, 10, QLatin1Char('0'))
                         .arg(objects_)
                         .arg(commands_);
    if (!current_.isEmpty())
        status += QStringLiteral(" | ") + current_;
    // One screen line: a longer one would wrap and leave its head behind
    // at every redraw.
    const int room = width() - 1;
    if (room > 0 && status.size() > room)
        status.truncate(room);
    write(clearLine + QByteArrayLiteral("\033[7m") + status.toLocal8Bit() + QByteArrayLiteral("\033[0m"));
}

void Console::write(const QByteArray& bytes) const
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.constData() + done, size_t(bytes.size() - done));
        // Stops at the first write that fails or writes nothing; the rest of the bytes are
        // dropped.
        if (n <= 0)
            return;
        done += n;
    }
}

int Console::width() const
{
    winsize size{};
    // 80 columns when the size cannot be read or reports zero columns.
    return ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
}

}  // namespace mirabo::run
