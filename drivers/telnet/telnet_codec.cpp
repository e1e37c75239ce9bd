/*
 * Runs telnet over a raw connection: it negotiates options, strips commands from what the server
 * sends and escapes what is sent. Per option, the Codec keeps whether each side has it on (local_
 * for this end, remote_ for the server). It also keeps whether a request of ours is outstanding
 * (askedLocal_, askedRemote_). An answer to our own request then gets no reply, and repeated
 * WILL/DO exchanges do not loop. receive is a state machine whose state_ survives between calls,
 * so a command split across reads finishes on the next one. greeting's requests set the asked
 * flags that later answers clear.
 */
#include "drivers/telnet/telnet_codec.h"

#include <algorithm>
#include <cstring>

namespace mirabo::telnet {

namespace {

// This end agrees only to binary and suppress-go-ahead; the server may also turn on echo.
bool acceptLocal(unsigned char option)
{
    return option == kOptBinary || option == kOptSuppressGoAhead;
}

bool acceptRemote(unsigned char option)
{
    return option == kOptBinary || option == kOptSuppressGoAhead || option == kOptEcho;
}

void command(unsigned char verb, unsigned char option, std::string& out)
{
    out += char(kIac);
    out += char(verb);
    out += char(option);
}

}  // namespace

void Codec::ask(unsigned char verb, unsigned char option, std::string& out)
{
    // WILL/WONT concern this end's options, DO/DONT the server's.
    if (verb == kWill || verb == kWont)
        askedLocal_[option] = true;
    else
        askedRemote_[option] = true;
    command(verb, option, out);
}

std::string Codec::greeting()
{
    std::string out;
    ask(kWill, kOptBinary, out);
    ask(kDo, kOptBinary, out);
    ask(kWill, kOptSuppressGoAhead, out);
    ask(kDo, kOptSuppressGoAhead, out);
    return out;
}

void Codec::negotiate(State verb, unsigned char option, std::string& reply)
{
    switch (verb) {
    case State::Do:
        // A DO answering our WILL only records the result. An unasked DO is refused or agreed to,
        // and a DO for an option already on gets no reply.
        if (askedLocal_[option]) {
            // The answer to our WILL: no reply.
            askedLocal_[option] = false;
            local_[option] = acceptLocal(option);
        } else if (!acceptLocal(option)) {
            command(kWont, option, reply);
        } else if (!local_[option]) {
            local_[option] = true;
            command(kWill, option, reply);
        }
        break;
    case State::Dont:
        // DONT always clears a pending request, and WONT is sent only if the option was on, so a
        // DONT for an off option gets no answer.
        askedLocal_[option] = false;
        if (local_[option]) {
            local_[option] = false;
            command(kWont, option, reply);
        }
        break;
    case State::Will:
        if (askedRemote_[option]) {
            askedRemote_[option] = false;
            remote_[option] = acceptRemote(option);
        } else if (!acceptRemote(option)) {
            command(kDont, option, reply);
        } else if (!remote_[option]) {
            remote_[option] = true;
            command(kDo, option, reply);
        }
        break;
    case State::Wont:
        askedRemote_[option] = false;
        if (remote_[option]) {
            remote_[option] = false;
            command(kDont, option, reply);
        }
        break;
    default:
        break;
    }
}

void Codec::receive(std::string_view bytes, std::string& data, std::string& reply)
{
    if (bytes.empty())
        return;
    std::size_t at = 0;
    // Offset of the next byte c at or after at, or bytes.size() when there is none.
    const auto find = [&](char c) {
        const void* hit = std::memchr(bytes.data() + at, c, bytes.size() - at);
        return hit ? std::size_t(static_cast<const char*>(hit) - bytes.data()) : bytes.size();
    };
    // Where the next IAC and CR lie, searched for again only once passed, so
    // a chunk of many lines is searched through once.
    std::size_t nextIac = find(char(kIac));
    std::size_t nextCr = find('\r');
    while (at < bytes.size()) {
        if (state_ == State::Data) {
            // Plain data runs to the next byte that means something.
            if (nextIac < at)
                nextIac = find(char(kIac));
            std::size_t end = nextIac;
            // In binary mode a CR is plain data, so only IAC ends a run.
            if (!remote_[kOptBinary]) {
                if (nextCr < at)
                    nextCr = find('\r');
                end = std::min(end, nextCr);
            }
            data.append(bytes.substr(at, end - at));
            at = end;
            if (at == bytes.size())
                break;
        }
        const char ch = bytes[at++];
        const auto c = static_cast<unsigned char>(ch);
        switch (state_) {
        case State::Cr:
            state_ = State::Data;
            // CR NUL stands for a bare CR outside binary mode.
            if (c == 0)
                break;
            [[fallthrough]];
        case State::Data:
            if (c == kIac) {
                state_ = State::Iac;
            } else {
                data += ch;
                if (c == '\r' && !remote_[kOptBinary])
                    state_ = State::Cr;
            }
            break;
        case State::Iac:
            state_ = State::Data;
            // IAC IAC is a literal 255 data byte.
            if (c == kIac)
                data += ch;
            else if (c == kWill)
                state_ = State::Will;
            else if (c == kWont)
                state_ = State::Wont;
            else if (c == kDo)
                state_ = State::Do;
            else if (c == kDont)
                state_ = State::Dont;
            else if (c == kSb)
                state_ = State::Sub;
            // NOP, GA, DM, AYT and the other commands carry nothing a raw
            // byte port passes on.
            break;
        case State::Will:
        case State::Wont:
        case State::Do:
        case State::Dont:
            // The option byte completes the command, and any reply goes into reply for the caller
            // to send.
            negotiate(state_, c, reply);
            state_ = State::Data;
            break;
        case State::Sub:
            // Subnegotiation content is discarded up to IAC SE; IAC followed by anything else
            // stays inside it.
            if (c == kIac)
                state_ = State::SubIac;
            break;
        case State::SubIac:
            state_ = c == kSe ? State::Data : State::Sub;
            break;
        }
    }
}

void Codec::send(std::string_view data, std::string& out)
{
    // Sending depends on this end's binary option, while receive checks the server's.
    const bool binary = local_[kOptBinary];
    for (const char ch : data) {
        const auto c = static_cast<unsigned char>(ch);
        // sentCr_ lasts between calls, so "a\rb" goes out as a, CR, NUL, b, even when the CR ends
        // one chunk and b starts the next.
        if (sentCr_ && c != '\n')
            out += '\0';
        sentCr_ = false;
        out += ch;
        // A 255 byte is doubled so the server reads it as data.
        if (c == kIac)
            out += ch;
        else if (c == '\r' && !binary)
            sentCr_ = true;
    }
}

}  // namespace mirabo::telnet
