#pragma once

// A remote control as the tests meet it: sequence directories made from the
// mirabo-run fixtures (two favourites and a built-in set), a session on
// mml-sim, the headless host and the server on a free loopback port; and a
// real HTTP client that asks from a thread of its own while this thread
// keeps the host's events flowing.

#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "studio/http/http_server.h"
#include "studio/http/session_host.h"
#include "studio/runner/headless_ui.h"
#include "studio/session/session.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace mirabo::http::test {

struct Reply {
    // 0: no answer (refused, reset or timed out).
    int status = 0;
    std::string body;
    std::string contentType;
    std::string cookie;
    std::string authenticate;
    // The client's httplib::Error when there was no answer.
    int error = 0;
};

using Headers = std::vector<std::pair<std::string, std::string>>;

// One request (a POST when there is a body) with a fresh client, made on a
// thread of its own while this thread dispatches its events: the host's
// thread must run for the pages to come.
Reply fetch(
    uint16_t port, const std::string& target, const Headers& headers = {}, const std::string& postBody = {});
// The same made on this thread, for an answer that needs no host.
Reply fetchBlocking(
    uint16_t port, const std::string& target, const Headers& headers = {}, const std::string& postBody = {});

// "Authorization: Basic ..." for a user and password.
Headers basicAuth(const std::string& user, const std::string& password);

// The mirabo-run fixtures' directory.
std::string runFixtures();

class RemoteControl {
public:
    // simulatorTable: the exchange's table under the mirabo-run fixtures.
    explicit RemoteControl(const std::string& simulatorTable = "exchange.tbl");
    ~RemoteControl();

    // Starts the server with the settings given, on a free port.
    bool start(studio::HttpSettings settings = {});
    uint16_t port() const { return static_cast<uint16_t>(server->port()); }

    // What the run sent, and the server's log.
    QStringList sent;
    QStringList log;

    mirabo::test::TempDir dir;
    std::string demo;
    std::string other;
    std::string program;
    std::unique_ptr<mirabo::test::Simulator> sim;
    studio::HeadlessUi ui;
    std::unique_ptr<studio::Session> session;
    std::unique_ptr<studio::SessionHost> host;
    std::unique_ptr<studio::HttpServer> server;
};

}  // namespace mirabo::http::test
