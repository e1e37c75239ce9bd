#pragma once

// The remote control's web server: the pages of http_pages.h on the paths
// of http_request.h, served by cpp-httplib on connection threads of its
// own. Everything a page needs from the sequences is asked of the host on
// the thread that made the server (it must run an event loop), and the
// request's thread waits for the answer; a run started by executescript
// runs there too, and its page goes back once it has ended. Switching the
// server off releases every request that still waits.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "studio/http/http_settings.h"
#include "studio/http/remote_host.h"

namespace mirabo::studio {

class HttpServer {
public:
    // The host must outlive the server.
    explicit HttpServer(RemoteHost& host);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Starts listening with these settings (port 0: any free one); false
    // with the reason logged.
    bool start(const HttpSettings& settings);
    // Stops listening; every request still waiting is answered at once.
    void stop();
    bool running() const;
    // The port listened on, 0 when stopped.
    int port() const;

    // The sessions' identifiers, and ending one by hand.
    QStringList sessions() const;
    void endSession(const QString& id);

    // Each log line and each change of the session list, from whatever
    // thread caused it, one call at a time. Set them before starting.
    std::function<void(const QString&)> onLog;
    std::function<void(const QStringList&)> onSessions;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace mirabo::studio
