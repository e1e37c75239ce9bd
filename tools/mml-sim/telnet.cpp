/*
 * Keeps the exchange's side of a telnet connection: greeting offers echo and suppress-go-ahead,
 * receive runs a byte-by-byte state machine that separates data from IAC commands and answers
 * option requests, and escape doubles IAC in outgoing data. state_ lasts across receive calls, so
 * a command split over two reads is completed in the next one. local_ and remote_ record which
 * options are in effect on each side, and negotiate replies only when a request changes that
 * record, so a repeated request gets no answer.
 */
#include "tools/mml-sim/telnet.h"

namespace mirabo::mmlsim {

std::string TelnetServer::greeting()
{
    // Offering an option counts as agreeing to it: a client that answers
    // nothing (a raw socket) gets an echoing exchange, and a client's DO only
    // confirms the offer, so it needs no answer (RFC 854 loop avoidance).
    local_[OptEcho] = true;
    local_[OptSuppressGoAhead] = true;
    return {char(Iac), char(Will), char(OptEcho), char(Iac), char(Will), char(OptSuppressGoAhead)};
}

// Options the exchange performs itself.
bool TelnetServer::supportsLocal(unsigned char opt)
{
    return opt == OptEcho || opt == OptSuppressGoAhead || opt == OptBinary;
}

// Options the client may perform; echo is not among them.
bool TelnetServer::supportsRemote(unsigned char opt)
{
    return opt == OptSuppressGoAhead || opt == OptBinary;
}

void TelnetServer::negotiate(State verb, unsigned char opt, std::string& reply)
{
    auto send = [&](unsigned char v) { reply += {char(Iac), char(v), char(opt)}; };
    switch (verb) {
    // An option already on gets no reply, which is how the DO that confirms the greeting's WILL
    // goes unanswered.
    case State::Do:
        if (!supportsLocal(opt))
            send(Wont);
        else if (!local_[opt]) {
            local_[opt] = true;
            send(Will);
        }
        break;
    // Turning echo off here makes echoes() false for the caller.
    case State::Dont:
        if (local_[opt]) {
            local_[opt] = false;
            send(Wont);
        }
        break;
    case State::Will:
        if (!supportsRemote(opt))
            send(Dont);
        else if (!remote_[opt]) {
            remote_[opt] = true;
            send(Do);
        }
        break;
    case State::Wont:
        if (remote_[opt]) {
            remote_[opt] = false;
            send(Dont);
        }
        break;
    default:
        break;
    }
}

void TelnetServer::receive(std::string_view bytes, std::string& data, std::string& reply)
{
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        switch (state_) {
        case State::Data:
            if (c == Iac)
                state_ = State::Iac;
            else
                data += ch;
            break;
        case State::Iac:
            state_ = State::Data;
            // IAC IAC stands for one literal 255 data byte.
            if (c == Iac)
                data += ch;
            else if (c == Will)
                state_ = State::Will;
            else if (c == Wont)
                state_ = State::Wont;
            else if (c == Do)
                state_ = State::Do;
            else if (c == Dont)
                state_ = State::Dont;
            else if (c == Sb)
                state_ = State::Sub;
            // Other commands (NOP, GA, AYT, IP, ...) carry nothing the exchange uses.
            break;
        // The byte after a verb is the option it concerns; data state resumes after it.
        case State::Will:
        case State::Wont:
        case State::Do:
        case State::Dont:
            negotiate(state_, c, reply);
            state_ = State::Data;
            break;
        case State::Sub:
            // No option the exchange agrees to has subnegotiation: skip it.
            if (c == Iac)
                state_ = State::SubIac;
            break;
        // IAC SE ends the subnegotiation; any other byte after IAC, IAC again included, goes back
        // to skipping.
        case State::SubIac:
            state_ = c == Se ? State::Data : State::Sub;
            break;
        }
    }
}

// Each IAC is copied and followed by a second one: "a\xffb" becomes "a\xff\xffb". Data without IAC
// is appended in one piece.
void TelnetServer::escape(std::string_view data, std::string& out)
{
    std::size_t from = 0;
    for (std::size_t at = data.find(char(Iac)); at != std::string_view::npos;
         at = data.find(char(Iac), from)) {
        out.append(data.substr(from, at + 1 - from));
        out += char(Iac);
        from = at + 1;
    }
    out.append(data.substr(from));
}

}  // namespace mirabo::mmlsim
