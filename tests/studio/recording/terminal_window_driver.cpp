// The terminal program's window in a process of its own, driven by a test
// through standard input: it serves the channels given with --channel N=FILE
// as mirabo-terminal --window does, prints "ready", and then takes one
// request a line, answering each with one line:
//   type N TEXT      types TEXT and Enter into channel N's command line with
//                    synthetic key events; "typed"
//   key N up|down    presses Up or Down in the command line; the line's text
//   click N BUTTON   clicks Connect, Release or Close; "clicked"
//   wait N TEXT      waits until channel N's traffic shows TEXT; "seen" or
//                    "missing" after 30 s
//   state N          the channel's state text
//   until N TEXT     waits until channel N's state reads TEXT; "seen", or the
//                    state after 30 s
//   save N FILE      writes channel N's traffic as the screen shows it to
//                    FILE, lines ended by CR LF, as a terminal log; "saved"
//   grab FILE        saves a picture of the window; "grabbed"
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTest>
#include <cstdio>
#include <map>
#include <unistd.h>

#include "tools/mirabo-terminal/channel_view.h"
#include "tools/mirabo-terminal/terminal.h"
#include "tools/mirabo-terminal/terminal_window.h"

using mirabo::terminal::ChannelView;

namespace {

void answer(const QString& text)
{
    std::printf("%s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

QString handle(mirabo::terminal::TerminalWindow& window, const QString& request)
{
    const QString verb = request.section(u' ', 0, 0);
    ChannelView* view = window.view(request.section(u' ', 1, 1).toInt());
    const QString rest = request.section(u' ', 2);
    if (verb == u"grab")
        return window.grab().save(request.section(u' ', 1)) ? QStringLiteral("grabbed")
                                                            : QStringLiteral("failed");
    if (!view)
        return QStringLiteral("no such channel");
    if (verb == u"type") {
        window.activateWindow();
        view->commandLine()->setFocus();
        QTest::keyClicks(view->commandLine(), rest);
        QTest::keyClick(view->commandLine(), Qt::Key_Return);
        return QStringLiteral("typed");
    }
    if (verb == u"key") {
        QTest::keyClick(view->commandLine(), rest == u"up" ? Qt::Key_Up : Qt::Key_Down);
        return view->commandLine()->text();
    }
    if (verb == u"click") {
        QPushButton* button = rest == u"Connect" ? view->connectButton()
            : rest == u"Release"                 ? view->releaseButton()
                                                 : view->closeButton();
        QTest::mouseClick(button, Qt::LeftButton);
        return QStringLiteral("clicked");
    }
    if (verb == u"wait") {
        const bool seen
            = QTest::qWaitFor([&] { return view->traffic()->toPlainText().contains(rest); }, 30000);
        return seen ? QStringLiteral("seen") : QStringLiteral("missing");
    }
    if (verb == u"state")
        return view->state()->text();
    if (verb == u"until") {
        const bool seen = QTest::qWaitFor([&] { return view->state()->text() == rest; }, 30000);
        return seen ? QStringLiteral("seen") : view->state()->text();
    }
    if (verb == u"save") {
        view->flush();
        QFile log(rest);
        const QByteArray text
            = view->traffic()->toPlainText().replace(u'\n', QStringLiteral("\r\n")).toLatin1();
        const bool saved = log.open(QIODevice::WriteOnly) && log.write(text + "\r\n") == text.size() + 2;
        return saved ? QStringLiteral("saved") : QStringLiteral("failed");
    }
    return QStringLiteral("unknown request");
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::map<int, QString> files;
    const QStringList args = QApplication::arguments();
    for (qsizetype i = 1; i + 1 < args.size(); i += 2)
        if (args.at(i) == u"--channel")
            files[args.at(i + 1).section(u'=', 0, 0).toInt()] = args.at(i + 1).section(u'=', 1);
    mirabo::terminal::Terminal terminal(files);
    QString error;
    if (!terminal.start(QStringLiteral("CORVANE"), error)) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return 1;
    }
    mirabo::terminal::TerminalWindow window(terminal);
    window.show();
    answer(QStringLiteral("ready"));

    QByteArray buffer;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char chunk[4096];
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n <= 0) {
            input.setEnabled(false);
            QApplication::quit();
            return;
        }
        buffer.append(chunk, n);
        for (qsizetype end = buffer.indexOf('\n'); end >= 0; end = buffer.indexOf('\n')) {
            const QString request = QString::fromUtf8(buffer.left(end));
            buffer.remove(0, end + 1);
            answer(handle(window, request));
        }
    });
    return QApplication::exec();
}
