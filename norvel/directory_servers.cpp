// The server list, its connection worker and the servers' states.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "norvel/directory_config.h"
#include "norvel/directory_servers.h"
#include "norvel/module_state.h"

namespace mirabo::norvel {

namespace {

enum class State { Settled, Pending, Connected, Failed, TimedOut };

struct Server {
    DirectoryServer config;
    LDAP* handle = nullptr;
    State state = State::Settled;
    int request = 0;
    bool binding = false;
    bool connected = false;
    bool failed = false;
    bool shown = false;
};

constexpr auto kPollInterval = std::chrono::milliseconds(500);
// An unreachable host would otherwise hold the bind pass, and with it the
// last NCShutDown, for the system's whole connect timeout.
constexpr int kConnectSeconds = 5;
// The time limit asks the server to end a search; a server that hangs, or
// one that accepts the bind and then says nothing, would still hold the
// lookup (and the selection waiting for it) for ever. The client gives a
// search the time limit and a grace period, at most a minute and a bit.
constexpr int kSearchGraceSeconds = 5;
constexpr int kLongestSearchSeconds = 60;

const LdapApi* api = nullptr;
std::vector<Server> servers;  // the list exists while not empty
std::size_t lastAnswered = 0;

// Guards states, flags and the worker's running and stop flags.
std::mutex stateLock;
std::condition_variable stateChanged;
bool allSettled = false;
bool workerRunning = false;
bool stopRequested = false;
bool cancelled = false;
std::thread worker;

bool isFinal(State state)
{
    return state != State::Pending;
}

void bindPass()
{
    {
        std::lock_guard guard(stateLock);
        for (Server& server : servers)
            server.binding = true;
    }
    for (Server& server : servers) {
        {
            std::lock_guard guard(stateLock);
            if (cancelled)
                return;
        }
        const int request = api->simpleBind(server.handle, nullptr, nullptr);
        std::lock_guard guard(stateLock);
        if (request < 0) {
            server.state = State::Failed;
            server.failed = true;
        } else {
            server.state = State::Pending;
            server.request = request;
        }
        server.binding = false;
    }
}

// True when no server is pending any more.
bool pollPass()
{
    bool settled = true;
    for (Server& server : servers) {
        {
            std::lock_guard guard(stateLock);
            if (server.state != State::Pending || server.binding)
                continue;
        }
        timeval zero{0, 0};
        LDAPMessage* reply = nullptr;
        const int got = api->result(server.handle, server.request, 0, &zero, &reply);
        State state = State::TimedOut;
        if (got > 0)
            state = api->result2error(server.handle, reply, 0) == LDAP_SUCCESS ? State::Connected
                                                                               : State::Failed;
        else if (got < 0)
            state = State::Failed;
        if (reply)
            api->msgfree(reply);
        std::lock_guard guard(stateLock);
        server.state = state;
        server.connected = state == State::Connected;
        server.failed = !server.connected;
        settled = settled && isFinal(server.state);
    }
    return settled;
}

void runWorker()
{
    bindPass();
    // The first poll comes one interval after the binds: a server that has
    // not answered by then shows as timed out.
    std::unique_lock lock(stateLock);
    while (!stopRequested) {
        stateChanged.wait_for(lock, kPollInterval, [] { return stopRequested; });
        if (stopRequested)
            break;
        lock.unlock();
        const bool settled = pollPass();
        lock.lock();
        if (settled) {
            allSettled = true;
            break;
        }
    }
    stopRequested = false;
    workerRunning = false;
    stateChanged.notify_all();
}

void connectAll(int timeLimit)
{
    for (Server& server : servers) {
        server.handle = api->init(server.config.host.c_str(), std::atoi(server.config.port.c_str()));
        if (!server.handle)
            continue;
        if (timeLimit != 0)
            api->setOption(server.handle, LDAP_OPT_TIMELIMIT, &timeLimit);
        // Servers refuse the first protocol version's binds these days.
        const int version = LDAP_VERSION3;
        api->setOption(server.handle, LDAP_OPT_PROTOCOL_VERSION, &version);
        timeval connectLimit{kConnectSeconds, 0};
        api->setOption(server.handle, LDAP_OPT_NETWORK_TIMEOUT, &connectLimit);
        const int searchSeconds
            = timeLimit > 0 ? std::min(timeLimit, kLongestSearchSeconds) : kLongestSearchSeconds;
        timeval searchLimit{searchSeconds + kSearchGraceSeconds, 0};
        api->setOption(server.handle, LDAP_OPT_TIMEOUT, &searchLimit);
    }
    // A server without a handle cannot bind: it fails at once.
    std::lock_guard guard(stateLock);
    for (Server& server : servers) {
        if (!server.handle) {
            server.state = State::Failed;
            server.failed = true;
        }
    }
}

Server* serverAt(std::size_t index)
{
    return index < servers.size() ? &servers[index] : nullptr;
}

}  // namespace

void directoryStartup()
{
    api = loadLdap();
    if (!api)
        return;
    DirectoryConfig config = loadServerConfig(ownDirectory());
    if (config.servers.empty())
        return;
    {
        std::lock_guard guard(stateLock);
        for (const DirectoryServer& entry : config.servers)
            servers.push_back(Server{entry});
        lastAnswered = 0;
        allSettled = false;
        cancelled = false;
        stopRequested = false;
        workerRunning = true;
    }
    connectAll(config.timeLimit);
    worker = std::thread(runWorker);
}

void directoryShutdown()
{
    {
        std::lock_guard guard(stateLock);
        if (workerRunning) {
            stopRequested = true;
            cancelled = true;
        }
    }
    stateChanged.notify_all();
    if (worker.joinable())
        worker.join();
    for (Server& server : servers) {
        if (server.handle)
            api->unbind(server.handle);
    }
    std::lock_guard guard(stateLock);
    servers.clear();
    allSettled = false;
}

bool directoryAvailable()
{
    return api && !servers.empty();
}

std::vector<DirectoryServer> directoryServers()
{
    std::vector<DirectoryServer> out;
    for (const Server& server : servers)
        out.push_back(server.config);
    return out;
}

void awaitServerVerdicts()
{
    std::unique_lock lock(stateLock);
    stateChanged.wait(lock, [] { return !workerRunning; });
}

std::string initialServerLabel(std::size_t index)
{
    std::lock_guard guard(stateLock);
    Server* server = serverAt(index);
    if (!server)
        return {};
    const char* label = server->connected ? "connected"
        : server->failed                  ? "no connection"
        : allSettled                      ? "unknown state"
                                          : nullptr;
    if (!label)
        return "connecting...";
    server->shown = true;
    return label;
}

std::optional<std::string> finalServerLabel(std::size_t index)
{
    std::lock_guard guard(stateLock);
    Server* server = serverAt(index);
    if (!server || server->shown)
        return std::nullopt;
    const char* label = nullptr;
    switch (server->state) {
    case State::Connected:
        label = "connected";
        break;
    case State::Failed:
        label = "connection failed";
        break;
    case State::TimedOut:
        label = "TIMEOUT";
        break;
    case State::Pending:
    case State::Settled:
        return std::nullopt;
    }
    server->state = State::Settled;
    server->shown = true;
    return label;
}

SearchView searchView()
{
    awaitServerVerdicts();
    SearchView view;
    if (!directoryAvailable())
        return view;
    view.api = api;
    std::lock_guard guard(stateLock);
    for (const Server& server : servers) {
        view.servers.push_back(server.config);
        view.handles.push_back(server.handle);
        view.connected.push_back(server.connected);
    }
    view.lastAnswered = lastAnswered;
    return view;
}

void setLastAnswered(std::size_t server)
{
    std::lock_guard guard(stateLock);
    lastAnswered = server;
}

}  // namespace mirabo::norvel
