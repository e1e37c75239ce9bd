/*
 * Runs the remote control's HTTP server. cpp-httplib calls handle on its connection threads;
 * handle refuses bad targets, checks Basic credentials, keeps the session cookie and then
 * dispatches on the page. Anything that touches the sequences is posted through onHostThread to
 * the thread that built the server, and the connection thread blocks on the shared Gate until the
 * work is done or stop closes the gate. The answering set holds each request from handle until the
 * logger reports its answer written, so stop can let those finish before it ends reading. stop
 * undoes start and ends every session.
 */
#include "studio/http/http_server.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QObject>
#include <condition_variable>
#include <httplib.h>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <thread>

#include "studio/help/manual.h"
#include "studio/http/accepted_connections.h"
#include "studio/http/http_pages.h"
#include "studio/http/http_request.h"
#include "studio/http/http_sessions.h"
#include "studio/http/manual_files.h"
#include "studio/settings/favourites.h"

namespace mirabo::studio {

namespace {

constexpr char htmlType[] = "text/html; charset=utf-8";
const QString realm = QStringLiteral("Mirabo Studio");

std::string utf8(const QString& text)
{
    return text.toStdString();
}

QString fromUtf8(const std::string& text)
{
    return QString::fromStdString(text);
}

void answer(httplib::Response& res, int status, const QString& page)
{
    res.status = status;
    res.set_content(utf8(page), htmlType);
}

QString now()
{
    // The current time in the locale's long format, for the session start and end log lines.
    return QLocale().toString(QTime::currentTime(), QLocale::LongFormat);
}

// The session identifier a request's cookie names, if any.
QString cookieSession(const httplib::Request& req)
{
    // Cookies are split on ';' and trimmed, and the first one whose name matches exactly gives the
    // identifier. With no such cookie the result is an empty text, which touch finds in no
    // session.
    const QString cookies = fromUtf8(req.get_header_value("Cookie"));
    const QString prefix = QString::fromLatin1(sessionCookie) + QLatin1Char('=');
    for (const QString& cookie : cookies.split(QLatin1Char(';'))) {
        const QString trimmed = cookie.trimmed();
        if (trimmed.startsWith(prefix))
            return trimmed.mid(prefix.size());
    }
    return {};
}

// Whether the server still serves: a request waiting for the host's thread
// is released when it stops.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    // start sets this just before listening, and stop clears it before stopping the server. While
    // it is false, no host work is posted or run.
    bool open = false;
};

// A directory's name and its sequences, fetched in one host call so that both describe the same
// directory.
struct Listing {
    QString directory;
    QStringList sequences;
};

enum class RunResult { Ran, Busy, Unknown };

}  // namespace

struct HttpServer::Impl {
    explicit Impl(HttpServer& outer, RemoteHost& host)
        : outer(outer)
        , host(&host)
    {
    }

    // Runs `work` on the host's thread and waits for its result; nullopt
    // when the server was switched off first. `work` captures only values
    // and the host: the request may stop waiting while it runs.
    template <typename T, typename F> std::optional<T> onHostThread(F work)
    {
        // Shared with the posted lambda, so the result has somewhere to go even after the request
        // has stopped waiting.
        struct Call {
            std::optional<T> result;
            bool done = false;
        };
        auto call = std::make_shared<Call>();
        std::shared_ptr<Gate> g = gate;
        {
            const std::lock_guard lock(g->mutex);
            if (!g->open)
                return std::nullopt;
        }
        // Queued to owner, which belongs to the thread that constructed Impl, so work runs in that
        // thread's event loop.
        QMetaObject::invokeMethod(
            &owner,
            [call, g, work]() mutable {
                {
                    const std::lock_guard lock(g->mutex);
                    // The gate may have closed while this call sat in the queue. The work is then
                    // skipped, and the waiting request has already been released.
                    if (!g->open)
                        return;
                }
                // Runs without the lock held, so stop can close the gate while a long run is in
                // progress.
                T result = work();
                const std::lock_guard lock(g->mutex);
                call->result = std::move(result);
                call->done = true;
                g->changed.notify_all();
            },
            Qt::QueuedConnection);
        std::unique_lock lock(g->mutex);
        // Wakes on either the result or the gate closing; the predicate covers spurious wake-ups.
        g->changed.wait(lock, [&] { return call->done || !g->open; });
        // The gate closed before the work finished. A result stored later in call is never read.
        if (!call->done)
            return std::nullopt;
        return std::move(call->result);
    }

    void log(const QString& line, bool always = false)
    {
        // Lines passed with always=true, such as the start and stop messages, are written even
        // when logging is off.
        if (!always && !settings.log)
            return;
        // Serialises onLog with onSessions, since connection threads call both.
        const std::lock_guard lock(logMutex);
        if (outer.onLog)
            outer.onLog(line);
    }

    void sessionsChanged()
    {
        // The identifiers are taken under the sessions' own lock before logMutex is locked, so the
        // two locks are not held together here.
        const QStringList ids = sessions.ids();
        const std::lock_guard lock(logMutex);
        if (outer.onSessions)
            outer.onSessions(ids);
    }

    void endSession(const QString& id)
    {
        // end gives a duration only for a session that existed, so closing the same session twice
        // logs and notifies once.
        if (const auto seconds = sessions.end(id)) {
            log(QStringLiteral("Ending session %1 at %2").arg(id, now()));
            log(QStringLiteral("Session duration was: %1 seconds").arg(*seconds));
            sessionsChanged();
        }
    }

    void handle(const httplib::Request& req, httplib::Response& res);
    bool authorised(const httplib::Request& req, QString& user) const;
    void sequencePage(httplib::Response& res);
    void changeDirectory(const QueryParameters& parameters, httplib::Response& res);
    void execute(const QueryParameters& parameters, httplib::Response& res);
    void sessionPage(
        const QString& path, const QString& id, const QueryParameters& parameters, httplib::Response& res);
    void helpFile(const QString& path, httplib::Response& res);

    HttpServer& outer;
    RemoteHost* host;
    // Context object for the queued calls, living on the thread that constructs Impl.
    QObject owner;
    // Shared with every queued call and waiting request, each of which holds its own pointer.
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    std::unique_ptr<httplib::Server> server;
    std::thread listener;
    HttpSettings settings;
    // Found once on the host's thread; the connection threads only read it.
    QString manualFolder;
    int port = 0;
    HttpSessions sessions;
    // Set by the first run request and cleared once its host call returns, so a second request is
    // turned away before it reaches the host thread.
    std::atomic<bool> runActive{false};
    std::mutex logMutex;
    // The peers' ports of the requests being handled, until their answer
    // is written: switching off lets those finish.
    std::mutex answeringMutex;
    std::condition_variable answered;
    // A multiset because port numbers from different peer addresses can coincide. One entry is
    // erased for each written answer.
    std::multiset<int> answering;
};

bool HttpServer::Impl::authorised(const httplib::Request& req, QString& user) const
{
    // The user name is read even when authentication is off, so sessions still record who asked.
    const auto credentials = basicCredentials(req.get_header_value("Authorization"));
    if (credentials)
        user = credentials->user;
    if (!settings.authenticate)
        return true;
    if (!credentials)
        return false;
    // Both are compared whatever the first gives, so the time taken does
    // not tell a right user name from a wrong one.
    const bool userOk = sameSecret(credentials->user, settings.user);
    const bool passwordOk = sameSecret(credentials->password, settings.password);
    return userOk && passwordOk;
}

void HttpServer::Impl::handle(const httplib::Request& req, httplib::Response& res)
{
    {
        const std::lock_guard lock(answeringMutex);
        // Registered first, so even a refused request stays counted until the logger sees its
        // answer.
        answering.insert(req.remote_port);
    }
    const std::string_view target = req.target;
    // Only the raw path, at most maxPathLength characters, is logged. For "/x?script=A", find
    // gives 2 and "/x" is logged.
    const std::string_view rawPath = target.substr(0, std::min(target.find('?'), maxPathLength));
    log(QStringLiteral("Command %1 %2 received from %3:%4")
            .arg(fromUtf8(req.method),
                QString::fromLatin1(QByteArrayView(rawPath.data(), static_cast<qsizetype>(rawPath.size()))),
                fromUtf8(req.remote_addr))
            .arg(req.remote_port));
    ParsedTarget parsed = parseTarget(target);
    // Form fields are appended after the query's, so requestedScript and requestedDirectory still
    // see the query's first pair first.
    if (parsed.refusal == 0 && req.method == "POST") {
        const auto form = parseForm(req.body);
        if (form)
            parsed.parameters += *form;
        else
            parsed.refusal = 400;
    }
    if (parsed.refusal != 0) {
        answer(res, parsed.refusal, refusedPage(parsed.refusal));
        return;
    }

    // Credentials are checked after the target, so a malformed target is refused without asking
    // for a password.
    QString user;
    if (!authorised(req, user)) {
        res.set_header("WWW-Authenticate", utf8(QStringLiteral("Basic realm=\"%1\"").arg(realm)));
        answer(res, 401, authenticationFailedPage());
        return;
    }

    QString sessionId;
    if (settings.manageSessions) {
        bool started = false;
        // touch never adopts an unknown cookie value. It starts a fresh session under a new random
        // id, and only then is a cookie sent.
        sessionId = sessions.touch(cookieSession(req), user, started);
        if (started) {
            log(QStringLiteral("Starting session %1 at %2").arg(sessionId, now()));
            sessionsChanged();
            // HttpOnly keeps the id away from page scripts, and SameSite=Strict keeps it out of
            // requests started by other sites.
            res.set_header("Set-Cookie",
                utf8(QString::fromLatin1(sessionCookie) + QLatin1Char('=') + sessionId
                    + QStringLiteral("; Path=/; HttpOnly; SameSite=Strict")));
        }
    }

    switch (pageOf(parsed.path)) {
    case HttpPage::Frames:
        answer(res, 200, framePage());
        return;
    case HttpPage::Left: {
        RemoteHost* h = host;
        const auto aliases = onHostThread<QStringList>([h] { return h->favouriteAliases(); });
        if (!aliases) {
            answer(res, 503, switchedOffPage());
            return;
        }
        // The favourites may change at the studio at any time, so the browser is told not to keep
        // this page.
        res.set_header("Expires", "-1");
        res.set_header("Pragma", "no-cache");
        res.set_header("Cache-Control", "no-cache");
        answer(res, 200, leftPage(*aliases));
        return;
    }
    case HttpPage::Sequences:
        sequencePage(res);
        return;
    case HttpPage::ChangeDirectory:
        changeDirectory(parsed.parameters, res);
        return;
    case HttpPage::Execute:
        execute(parsed.parameters, res);
        return;
    case HttpPage::Session:
        sessionPage(parsed.path, sessionId, parsed.parameters, res);
        return;
    case HttpPage::Manual:
        helpFile(parsed.path, res);
        return;
    case HttpPage::None:
        // An unknown path gets a bare 404 with no page.
        res.status = 404;
        return;
    }
}

void HttpServer::Impl::sequencePage(httplib::Response& res)
{
    RemoteHost* h = host;
    const auto listing = onHostThread<Listing>([h] {
        return Listing{h->directoryName(), h->sequenceNames()};
    });
    if (!listing) {
        answer(res, 503, switchedOffPage());
        return;
    }
    answer(res, 200, studio::sequencePage(listing->directory, listing->sequences));
}

void HttpServer::Impl::changeDirectory(const QueryParameters& parameters, httplib::Response& res)
{
    // A missing dir pair gives an empty name, which isPlainSetName refuses, so unless an alias
    // matches, the request ends in 404.
    const QString name = requestedDirectory(parameters).value_or(QString());
    RemoteHost* h = host;
    enum class Switch { Done, Unknown, Busy };
    // Only a favourite the left page lists, or a built-in set by its plain
    // directory name: a request never names a path of its own. A run reads
    // the current directory's sequences, so the list stays while one is active.
    const auto switched = onHostThread<Switch>([h, name] {
        if (h->running())
            return Switch::Busy;
        const QStringList aliases = h->favouriteAliases();
        for (const QString& alias : aliases) {
            // Favourites match in any case, but the alias is passed as listed: "MIXES" switches to
            // a favourite listed as "Mixes".
            if (alias.compare(name, Qt::CaseInsensitive) == 0) {
                h->switchToFavourite(alias);
                return Switch::Done;
            }
        }
        // A set name is tried only when it is one plain directory name. A failed switch counts as
        // unknown.
        return isPlainSetName(name) && h->switchToBuiltInSet(name) ? Switch::Done : Switch::Unknown;
    });
    if (!switched) {
        answer(res, 503, switchedOffPage());
        return;
    }
    if (*switched == Switch::Busy) {
        answer(res, 409, busyPage());
        return;
    }
    if (*switched == Switch::Unknown) {
        answer(res, 404, notFoundPage(QStringLiteral("Directory \"%1\"").arg(name)));
        return;
    }
    // After a switch, the answer is the new directory's sequence list.
    sequencePage(res);
}

void HttpServer::Impl::execute(const QueryParameters& parameters, httplib::Response& res)
{
    const auto name = requestedScript(parameters);
    if (!name) {
        // The Ok button of a message page posts here without a name: back
        // to the list.
        sequencePage(res);
        return;
    }
    // exchange makes the check and the claim one step, so of two concurrent run requests only one
    // sees false.
    if (runActive.exchange(true)) {
        answer(res, 409, busyPage());
        return;
    }
    log(QStringLiteral("Execute"));
    RemoteHost* h = host;
    const QString sequence = *name;
    struct Outcome {
        RunResult result = RunResult::Ran;
        QString page;
    };
    const auto outcome = onHostThread<Outcome>([h, sequence] {
        // The studio may be running a sequence of its own, which runActive does not track.
        if (h->running())
            return Outcome{RunResult::Busy, {}};
        // Only a name in the current directory's list can run, and the lookup is exact-case.
        if (!h->sequenceNames().contains(sequence))
            return Outcome{RunResult::Unknown, {}};
        return Outcome{RunResult::Ran, h->runSequence(sequence)};
    });
    // Cleared whether the run ended or stop abandoned the wait.
    runActive = false;
    if (!outcome) {
        answer(res, 503, switchedOffPage());
        return;
    }
    switch (outcome->result) {
    case RunResult::Busy:
        answer(res, 409, busyPage());
        return;
    case RunResult::Unknown:
        answer(res, 404, notFoundPage(QStringLiteral("Sequence \"%1\"").arg(sequence)));
        return;
    case RunResult::Ran:
        answer(res, 200, outcome->page);
        return;
    }
}

void HttpServer::Impl::sessionPage(
    const QString& path, const QString& id, const QueryParameters& parameters, httplib::Response& res)
{
    // action=close, in any case, ends the session before anything else. The page confirms even
    // when there was no session.
    if (parameter(parameters, QStringLiteral("action")).compare(QLatin1String("close"), Qt::CaseInsensitive)
        == 0) {
        if (!id.isEmpty())
            endSession(id);
        answer(res, 200, sessionClearedPage());
        return;
    }
    if (id.isEmpty()) {
        answer(res, 200, noSessionPage());
        return;
    }
    const QString name = parameter(parameters, QStringLiteral("ParamName"));
    // ParamName stores Param under that name. setValue silently refuses the session's own names,
    // and the page then shows the values unchanged.
    if (!name.isEmpty())
        sessions.setValue(id, name, parameter(parameters, QStringLiteral("Param")));
    const auto view = sessions.view(id);
    // The session may have been ended by hand between touch and here, so a missing view falls back
    // to the no-session page.
    answer(res, 200, view ? studio::sessionPage(path, *view) : noSessionPage());
}

void HttpServer::Impl::helpFile(const QString& path, httplib::Response& res)
{
    // The manual needs nothing of the host: it is read on this thread.
    const auto file = manualFile(path, manualFolder);
    // Without a file, the QFile gets an empty name; open is never reached because !file is tested
    // first.
    QFile content(file ? file->path : QString());
    if (!file || !content.open(QIODevice::ReadOnly)) {
        answer(res, 404, notFoundPage(QStringLiteral("Help page \"%1\"").arg(path)));
        return;
    }
    const QByteArray bytes = content.readAll();
    res.status = 200;
    // Sent as raw bytes with the content type that manualFile chose, not as HTML.
    res.set_content(bytes.constData(), static_cast<std::size_t>(bytes.size()), file->contentType.constData());
}

HttpServer::HttpServer(RemoteHost& host)
    : d(std::make_unique<Impl>(*this, host))
{
}

HttpServer::~HttpServer()
{
    stop();
}

bool HttpServer::start(const HttpSettings& settings)
{
    // A second start while listening keeps the first settings and reports success.
    if (running())
        return true;
    d->settings = settings;
    // An empty root skips the check; a root that is set must be an existing directory.
    if (!settings.root.isEmpty() && !QFileInfo(settings.root).isDir()) {
        d->log(QStringLiteral("Web root folder (%1) not found.").arg(settings.root), true);
        return false;
    }
    d->manualFolder = manualDirectory();
    // Sessions from an earlier run are dropped, and listeners are told the list is empty.
    d->sessions.clear();
    d->sessionsChanged();
    auto server = std::make_unique<httplib::Server>();
    // Switching off does not wait for these: it ends the connections'
    // reading (endReading).
    server->set_keep_alive_timeout(2);
    server->set_read_timeout(std::chrono::seconds(5));
    server->set_payload_max_length(64 * 1024);
    const auto handler
        = [impl = d.get()](const httplib::Request& req, httplib::Response& res) { impl->handle(req, res); };
    server->Get(".*", handler);
    server->Post(".*", handler);
    // Called once the answer is written.
    server->set_logger([impl = d.get()](const httplib::Request& req, const httplib::Response&) {
        const std::lock_guard lock(impl->answeringMutex);
        const auto it = impl->answering.find(req.remote_port);
        if (it != impl->answering.end())
            impl->answering.erase(it);
        impl->answered.notify_all();
    });
    const std::string address = utf8(settings.address);
    // With port 0 the library picks a port and reports it. A fixed port is reported as itself on
    // success and as -1 on failure, so either failure lands below one.
    const int port = settings.port == 0 ? server->bind_to_any_port(address)
                                        : (server->bind_to_port(address, settings.port) ? settings.port : -1);
    if (port <= 0) {
        d->log(QStringLiteral("Exception %1 in Activate. Error is:\"%2\".")
                   .arg(QStringLiteral("EBindError"),
                       QStringLiteral("Could not bind socket to %1:%2")
                           .arg(settings.address)
                           .arg(settings.port)),
            true);
        return false;
    }
    {
        const std::lock_guard lock(d->gate->mutex);
        // Opened before the listener starts, so the first requests find the gate open.
        d->gate->open = true;
    }
    d->port = port;
    d->server = std::move(server);
    // listen_after_bind blocks the listener thread until server->stop is called.
    d->listener = std::thread([s = d->server.get()] { s->listen_after_bind(); });
    // Stopping before the listener runs would leave it listening for ever.
    while (!d->server->is_running())
        std::this_thread::yield();
    d->log(QStringLiteral("Listening for HTTP connections on %1:%2.").arg(settings.address).arg(port), true);
    if (const auto warning = exposureWarning(settings))
        d->log(*warning, true);
    return true;
}

void HttpServer::stop()
{
    if (!d->server)
        return;
    {
        const std::lock_guard lock(d->gate->mutex);
        // Closed first, waking every request blocked in onHostThread so each answers 503 before
        // the server stops.
        d->gate->open = false;
        d->gate->changed.notify_all();
    }
    d->server->stop();
    {
        // The requests that waited are answered at once now.
        std::unique_lock lock(d->answeringMutex);
        // Waits at most one second for the answering set to empty, then ends reading on the
        // connections still listed.
        d->answered.wait_for(lock, std::chrono::seconds(1), [this] { return d->answering.empty(); });
        endReading(d->port, d->answering);
    }
    if (d->listener.joinable())
        d->listener.join();
    d->server.reset();
    d->port = 0;
    // Each remaining session goes through endSession, so its end lines are logged and listeners
    // are notified.
    for (const QString& id : d->sessions.ids())
        d->endSession(id);
    d->log(QStringLiteral("Stop listening."), true);
}

bool HttpServer::running() const
{
    // Running means a server object exists. start sets it only after a successful bind, and stop
    // resets it.
    return d->server != nullptr;
}

int HttpServer::port() const
{
    return d->port;
}

QStringList HttpServer::sessions() const
{
    return d->sessions.ids();
}

void HttpServer::endSession(const QString& id)
{
    d->endSession(id);
}

}  // namespace mirabo::studio
