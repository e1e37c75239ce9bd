#include "tools/mirabo-run/logon_prompt.h"

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace mirabo::run {

namespace {

// The controlling terminal, not standard input and output: the run's output
// may go to a file while the person who started it still answers.
class Tty {
public:
    Tty()
        : fd_(open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY))
    {
    }
    ~Tty()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    Tty(const Tty&) = delete;
    Tty& operator=(const Tty&) = delete;

    bool ok() const { return fd_ >= 0; }

    void write(const std::string& text) const
    {
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
            if (n <= 0)
                return;
            done += std::size_t(n);
        }
    }

    // One line without its line end; nullopt at the end of input.
    std::optional<std::string> readLine() const
    {
        std::string line;
        char c;
        for (;;) {
            const ssize_t n = read(fd_, &c, 1);
            if (n <= 0)
                return line.empty() ? std::nullopt : std::optional(line);
            if (c == '\n' || c == '\r')
                return line;
            line += c;
        }
    }

    int fd() const { return fd_; }

private:
    int fd_;
};

}  // namespace

std::optional<QString> askOnTerminal(const QString& caption)
{
    Tty tty;
    if (!tty.ok())
        return std::nullopt;
    const bool secret = caption == QLatin1String("Psw");
    termios saved{};
    const bool hide = secret && tcgetattr(tty.fd(), &saved) == 0;
    if (hide) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(tty.fd(), TCSAFLUSH, &quiet);
    }
    tty.write(caption.toLocal8Bit().toStdString() + ": ");
    const std::optional<std::string> answer = tty.readLine();
    if (hide) {
        tcsetattr(tty.fd(), TCSAFLUSH, &saved);
        tty.write("\n");
    }
    if (!answer)
        return std::nullopt;
    return QString::fromLocal8Bit(answer->data(), qsizetype(answer->size()));
}

}  // namespace mirabo::run
