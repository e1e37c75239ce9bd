#pragma once

// The dialogue of one connection with the simulated exchange: optional
// login questions, the prompt, echo of typed characters, commands answered
// from the table (or from a recorded transcript), paging. It is fed the
// client's bytes and hands out what the exchange says; it does no I/O and
// reads no clock of its own, so every step can be driven from a test.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tools/mml-sim/replay.h"
#include "tools/mml-sim/table.h"

namespace mirabo::mmlsim {

struct SessionConfig {
    const Table* table = nullptr;
    const Replay* replay = nullptr;  // answers recorded earlier take precedence
    bool login = false;
    std::string user;
    std::string password;
    int pageLines = 0;         // 0: no paging
    std::int64_t delayMs = 0;  // before every answer
    // Date and time for header lines, as "YYYY-MM-DD  HH:MM:SS".
    std::function<std::string()> clock;
};

class Session {
public:
    struct Output {
        enum Kind {
            Data,   // send `data`
            Wait,   // wait `waitMs`, then ask again
            Held,   // nothing until release()
            Idle,   // nothing until the client types
            Close,  // hang up
        };
        Kind kind = Idle;
        std::string data;
        std::int64_t waitMs = 0;
    };

    explicit Session(SessionConfig config);

    // Queues the opening of the dialogue: the first login question or the prompt.
    void start();

    // The client's bytes (telnet commands already removed). Returns them as
    // they may be logged: what is typed at the password question is left out.
    std::string receive(std::string_view data);

    // Off when the client echoes for itself.
    void setEcho(bool on) { echo_ = on; }

    // Lets an answer waiting at a hold step go on; holds reached later pass
    // at once.
    void release() { released_ = true; }

    // The next thing to do; data is at most `maxBytes` long.
    Output next(std::size_t maxBytes);

    // Log lines about the commands taken since the last call.
    std::vector<std::string> takeEvents();

private:
    enum class State { User, Password, Command, Released, Closed };

    struct Generator {
        std::int64_t total = 0;
        std::int64_t width = 0;
        std::int64_t pos = 0;
        std::string produce(std::size_t max) const;
    };

    struct Item {
        enum Kind { Bytes, Pause, Generate, Hold, Close } kind = Bytes;
        std::string bytes;
        std::size_t offset = 0;
        std::int64_t ms = 0;
        Generator gen;
        bool answer = false;  // part of an answer: paged, skipped by 'q'
    };

    void handleByte(char c, std::string& logged);
    void endLine();
    void answer(const std::string& command);
    void expand(const Entry& entry);
    void queueBytes(std::string_view bytes, bool answer);
    void queueLine(std::string_view text) { queueBytes(std::string(text) + "\r\n", true); }
    void queuePrompt();
    void queueQuestion(const std::string& question);
    void queuePause(std::int64_t ms, bool answer);
    void queueClose();
    std::size_t pageCut(std::string_view data);

    SessionConfig config_;
    State state_ = State::Command;
    bool echo_ = true;
    bool lastWasCr_ = false;
    bool tailNewline_ = true;  // the last queued byte ended a line
    std::string line_;
    std::string user_;
    int failures_ = 0;
    std::map<const Entry*, int> answered_;
    std::size_t replayCursor_ = 0;
    std::deque<Item> queue_;
    int pageCount_ = 0;
    bool moreDue_ = false;
    bool waitingMore_ = false;
    bool closed_ = false;
    bool released_ = false;
    std::vector<std::string> events_;
};

}  // namespace mirabo::mmlsim
