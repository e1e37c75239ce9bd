#pragma once

// The client's side of a telnet byte stream (RFC 854), free of any I/O:
// separates data from commands, answers option negotiation and escapes
// outgoing data. Options are settled with the RFC 1143 rule of answering only
// a change of state, so two ends never loop.
//
// Accepted: the far end may ECHO, SUPPRESS-GO-AHEAD and send BINARY; we
// agree to SUPPRESS-GO-AHEAD and BINARY ourselves. Every other option is
// refused, and subnegotiations are skipped.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace mirabo::telnet {

enum : unsigned char {
    kSe = 240,
    kNop = 241,
    kGa = 249,
    kSb = 250,
    kWill = 251,
    kWont = 252,
    kDo = 253,
    kDont = 254,
    kIac = 255,
    kOptBinary = 0,
    kOptEcho = 1,
    kOptSuppressGoAhead = 3,
};

class Codec {
public:
    // What a client asks for when it connects: binary transmission both ways
    // and no go-aheads.
    std::string greeting();

    // Feeds received bytes: their data goes to `data`, answers to `reply`.
    void receive(std::string_view bytes, std::string& data, std::string& reply);

    // Appends data to `out` ready for the wire: IAC doubled, and outside
    // binary mode a CR not followed by LF sent as CR NUL.
    void send(std::string_view data, std::string& out);

    bool localEnabled(unsigned char option) const { return local_[option]; }
    bool remoteEnabled(unsigned char option) const { return remote_[option]; }

private:
    enum class State { Data, Cr, Iac, Will, Wont, Do, Dont, Sub, SubIac };

    void negotiate(State verb, unsigned char option, std::string& reply);
    void ask(unsigned char verb, unsigned char option, std::string& out);

    State state_ = State::Data;
    std::array<bool, 256> local_{};        // options in effect on our side
    std::array<bool, 256> remote_{};       // options in effect on the far side
    std::array<bool, 256> askedLocal_{};   // we sent WILL/WONT and await the answer
    std::array<bool, 256> askedRemote_{};  // we sent DO/DONT and await the answer
    bool sentCr_ = false;                  // the last byte sent was a bare CR
};

}  // namespace mirabo::telnet
