#pragma once

// The network side of the simulated exchange: a telnet server that runs one
// dialogue per connection, all on one thread with poll(2).

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tools/mml-sim/session.h"
#include "tools/mml-sim/telnet.h"

namespace mirabo::mmlsim {

struct ServerOptions {
    std::string host = "127.0.0.1";
    std::uint16_t port = 0;
    SessionConfig session;
    std::int64_t charDelayMs = 0;  // pause between output chunks
    std::size_t chunk = 0;         // output chunk size; 0: as large as possible
    std::int64_t dropAfter = -1;   // hang up after this many data bytes
    std::FILE* transcript = nullptr;
    bool once = false;
    bool quiet = false;
};

class Server {
public:
    explicit Server(ServerOptions options);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds and listens, and takes over SIGINT, SIGTERM and SIGUSR1; false
    // with a message on failure.
    bool listen(std::string& error);
    std::uint16_t port() const { return port_; }

    // One dialogue on standard input and output instead of a listening
    // socket, as a remote shell's forced command runs it: no telnet, and a
    // terminal on standard input is switched to raw mode so that the bytes
    // pass as they are. run() then ends with that dialogue.
    bool serveStandardStreams(std::string& error);

    // Serves until SIGINT or SIGTERM (or, with `once`, until the first
    // client has gone). SIGUSR1 releases the answers held by hold steps, now
    // and later.
    void run();

private:
    struct Client {
        int fd = -1;
        int outFd = -1;      // where its output goes: fd itself on a socket
        bool plain = false;  // no telnet on this stream
        int id = 0;
        std::string peer;
        TelnetServer telnet;
        std::unique_ptr<Session> session;
        std::string out;  // bytes for the wire
        std::size_t outFrom = 0;
        std::int64_t wakeAt = 0;
        std::int64_t dataSent = 0;
        bool inputClosed = false;
        bool closing = false;
        std::string closeReason;
    };

    bool watchSignals();
    void addClient(int fd, int outFd, bool plain, const std::string& peer);
    void accept();
    void readFrom(Client& c);
    // Fills the client's output from its dialogue; true when it stopped
    // only because the output is full.
    bool produce(Client& c, std::int64_t now);
    bool flush(Client& c);
    static bool backedUp(const Client& c);
    void release();
    void drop(Client& c, const std::string& reason);
    void note(const Client& c, const std::string& text);
    void log(const Client& c, const std::string& text) const;
    void record(char direction, const Client& c, std::string_view bytes);

    ServerOptions options_;
    int listenFd_ = -1;
    std::uint16_t port_ = 0;
    int nextId_ = 1;
    bool served_ = false;
    bool released_ = false;
    std::vector<std::unique_ptr<Client>> clients_;
};

}  // namespace mirabo::mmlsim
