/*
 * Builds a session host on the --seqdir folder and starts the HTTP server with the stored
 * settings, overridden by the options' address and port and an empty root. It then runs the Qt
 * event loop until SIGINT or SIGTERM. The signal handler only sets a flag; a 50 ms timer on the
 * main thread sees it, stops the runner and quits the loop, and the server is stopped after that.
 */
#include "tools/mirabo-run/http_serve.h"

#include <QCoreApplication>
#include <QTimer>
#include <csignal>

#include "studio/http/http_server.h"
#include "studio/http/session_host.h"

namespace mirabo::run {

namespace {

// Written only by onEnd; sig_atomic_t and volatile let the timer on the main thread read what the
// handler wrote.
volatile std::sig_atomic_t ending = 0;

void onEnd(int)
{
    ending = 1;
}

}  // namespace

int serveHttp(const Options& options, studio::Session& session, studio::HeadlessUi& ui,
    const std::function<void(const QString&)>& print)
{
    studio::SessionHost host(session, ui, QCoreApplication::applicationDirPath());
    for (const QString& failure : host.changeDirectory(options.seqDir))
        print(QStringLiteral("error: ") + failure);
    host.onRunError = [&print](const QString& text) { print(QStringLiteral("error: ") + text); };

    studio::HttpSettings settings = studio::readHttpSettings();
    settings.address = options.httpAddress;
    settings.port = options.httpPort;
    settings.root.clear();
    studio::HttpServer server(host);
    // Log lines come from the connection threads; the console is the main
    // thread's.
    server.onLog = [&print](const QString& line) {
        // The line is captured by value because the call runs later on the main thread; print is
        // captured by reference and stays valid because queued lines are flushed before serveHttp
        // returns.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&print, line] { print(QStringLiteral("http: ") + line); },
            Qt::QueuedConnection);
    };
    if (!server.start(settings)) {
        // Delivers the queued log lines, such as the reason the server did not start, before
        // status 2 is returned.
        QCoreApplication::processEvents();
        return 2;
    }

    std::signal(SIGINT, onEnd);
    std::signal(SIGTERM, onEnd);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!ending)
            return;
        watch.stop();
        session.runner.stop();
        QCoreApplication::quit();
    });
    watch.start(50);
    QCoreApplication::exec();
    server.stop();
    // Runs the log calls still queued by connection threads while print is still alive.
    QCoreApplication::processEvents();
    return 0;
}

}  // namespace mirabo::run
