#pragma once

// The exchange's side of a telnet connection (RFC 854): strips commands and
// option negotiation from the incoming bytes, answers the client's option
// requests, and escapes IAC in outgoing data.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace mirabo::mmlsim {

class TelnetServer {
public:
    enum : unsigned char {
        Se = 240,
        Sb = 250,
        Will = 251,
        Wont = 252,
        Do = 253,
        Dont = 254,
        Iac = 255,
        OptBinary = 0,
        OptEcho = 1,
        OptSuppressGoAhead = 3,
    };

    // What the exchange offers when a client connects.
    std::string greeting();

    // Feeds received bytes; appends the data bytes to `data` and any
    // negotiation answers to `reply`.
    void receive(std::string_view bytes, std::string& data, std::string& reply);

    // False once the client has refused to let the exchange echo: it then
    // echoes its own input.
    bool echoes() const { return local_[OptEcho]; }

    static void escape(std::string_view data, std::string& out);

private:
    enum class State { Data, Iac, Will, Wont, Do, Dont, Sub, SubIac };

    static bool supportsLocal(unsigned char opt);
    static bool supportsRemote(unsigned char opt);
    void negotiate(State verb, unsigned char opt, std::string& reply);

    State state_ = State::Data;
    std::array<bool, 256> local_{};   // options in effect on the exchange's side
    std::array<bool, 256> remote_{};  // options in effect on the client's side
};

}  // namespace mirabo::mmlsim
