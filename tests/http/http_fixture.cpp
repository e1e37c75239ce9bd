/*
 * Builds the HTTP remote control used by the tests, along with the client helpers that talk to it.
 * RemoteControl's constructor copies fixture sequences into three directories under a temporary
 * folder and stores two of them as favourites. It then starts the simulator, opens a session on a
 * loopback channel to it, wraps the session in a SessionHost that starts in the demo directory,
 * and gives that host to an HttpServer. start() must run before port() names a real port. Sent
 * commands are collected into sent; server log lines are queued onto the application thread into
 * log, so readers must process events first. fetch runs fetchBlocking on a worker thread while
 * this thread dispatches events, which lets the host produce its pages.
 */
#include "tests/http/http_fixture.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <filesystem>
#include <future>
#include <httplib.h>

#include "studio/settings/studio_settings.h"
#include "tests/support/channel_file.h"

namespace mirabo::http::test {

namespace {

namespace fs = std::filesystem;

// The directory is created first, and overwriting lets a name be copied into the same directory
// twice without copy_file throwing.
void copySequences(const std::vector<std::string>& names, const std::string& to)
{
    fs::create_directories(to);
    for (const std::string& name : names)
        fs::copy_file(runFixtures() + "/seqs/" + name, to + "/" + name, fs::copy_options::overwrite_existing);
}

}  // namespace

// An absolute path fixed at build time, so the fixtures are found from any working directory.
std::string runFixtures()
{
    return MIRABO_SOURCE_DIR "/tests/tools/mirabo-run/fixtures";
}

Reply fetchBlocking(
    uint16_t port, const std::string& target, const Headers& headers, const std::string& postBody)
{
    // Each call builds a new client, so no connection carries over from one request to the next.
    httplib::Client client("127.0.0.1", port);
    // The 60-second read timeout leaves room for a run that waits on the simulator before its page
    // comes.
    client.set_read_timeout(std::chrono::seconds(60));
    httplib::Headers sent;
    for (const auto& [name, value] : headers)
        sent.emplace(name, value);
    // An empty body selects GET; any body at all selects a form-encoded POST.
    const httplib::Result result = postBody.empty()
        ? client.Get(target, sent)
        : client.Post(target, sent, postBody, "application/x-www-form-urlencoded");
    Reply reply;
    // With no HTTP answer, status stays 0 and error holds the httplib error code; body and headers
    // stay empty.
    if (!result) {
        reply.error = static_cast<int>(result.error());
        return reply;
    }
    reply.status = result->status;
    reply.body = result->body;
    // A missing header yields an empty string, which lets tests check cookie.empty() to see that
    // no session cookie was set.
    reply.contentType = result->get_header_value("Content-Type");
    reply.cookie = result->get_header_value("Set-Cookie");
    reply.authenticate = result->get_header_value("WWW-Authenticate");
    return reply;
}

Reply fetch(uint16_t port, const std::string& target, const Headers& headers, const std::string& postBody)
{
    // The pages are built through this thread's event loop, so blocking in get() here would never
    // finish; the future is polled instead, dispatching events for up to 10 ms per turn.
    std::future<Reply> reply = std::async(std::launch::async, fetchBlocking, port, target, headers, postBody);
    while (reply.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return reply.get();
}

Headers basicAuth(const std::string& user, const std::string& password)
{
    const QByteArray pair = QByteArray::fromStdString(user + ":" + password).toBase64();
    return {{"Authorization", "Basic " + pair.toStdString()}};
}

RemoteControl::RemoteControl(const std::string& simulatorTable)
    : ui([this](const QString& line) {
        // Only UI lines prefixed "send: " are kept, with the six-character prefix cut off, so sent
        // gathers them alongside the commands reported by OnCommandSent.
        if (line.startsWith(QStringLiteral("send: ")))
            sent.append(line.mid(6));
    })
{
    demo = dir.file("demo");
    other = dir.file("other");
    program = dir.file("program");
    // demo holds all four sequences, other holds only BLOCKED.SEQ, and the built-in set holds
    // MAIN.SEQ and SUB.SEQ; tests tell which list is shown by which names appear.
    copySequences({"MAIN.SEQ", "SUB.SEQ", "BLOCKED.SEQ", "RESPONSE.SEQ"}, demo);
    copySequences({"BLOCKED.SEQ"}, other);
    copySequences({"MAIN.SEQ", "SUB.SEQ"}, program + "/Basicseqs/builtin");
    studio::storeFavourite({QStringLiteral("Demo"), QString::fromStdString(demo)});
    studio::storeFavourite({QStringLiteral("Other"), QString::fromStdString(other)});

    // The simulator starts before the session because its port goes into the channel file the
    // session opens.
    sim = std::make_unique<mirabo::test::Simulator>(
        std::vector<std::string>{"--table", runFixtures() + "/" + simulatorTable});
    studio::SessionOptions options;
    options.linkKind = studio::LinkKind::Module;
    options.channelName
        = QString::fromStdString(mirabo::test::writeLoopbackChannelFile(dir.file("sim.chn"), sim->port()));
    options.promptDelayMs = 0;
    session = std::make_unique<studio::Session>(options, ui);
    session->facade()->setCollectPrintout(true);
    session->facade()->OnCommandSent = [this](const QString& command) { sent.append(command); };
    session->facade()->openChannel(1);
    host = std::make_unique<studio::SessionHost>(*session, ui, QString::fromStdString(program));
    host->changeDirectory(QString::fromStdString(demo));
    server = std::make_unique<studio::HttpServer>(*host);
    // Log lines come from the connection threads.
    server->onLog = [this](const QString& line) {
        // The append is queued onto the application object, so it runs on the main thread during a
        // later processEvents call rather than on a connection thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [this, line] { log.append(line); }, Qt::QueuedConnection);
    };
}

RemoteControl::~RemoteControl()
{
    // The server is stopped first so that no connection thread posts further log lines.
    server->stop();
    // The log lines still queued name this object.
    QCoreApplication::processEvents();
    if (session->facade()->connected())
        session->facade()->closeChannel();
}

bool RemoteControl::start(studio::HttpSettings settings)
{
    settings.port = 0;
    settings.address = settings.address.isEmpty() ? QStringLiteral("127.0.0.1") : settings.address;
    return server->start(settings);
}

}  // namespace mirabo::http::test
