/*
 * Exercises the telnet Codec: greeting gives the opening option requests, receive splits incoming
 * bytes into data and the negotiation replies owed, and send escapes outgoing data for the wire.
 * Whether binary was agreed changes both directions, so rows take either a fresh Codec or
 * agreedCodec, which replays a server that accepts binary and go-ahead suppression. The negotiated
 * state is read back through localEnabled and remoteEnabled.
 */
#include <gtest/gtest.h>

#include "drivers/telnet/telnet_codec.h"

using namespace mirabo::telnet;

namespace {

std::string cmd(unsigned char verb, unsigned char option)
{
    // The three bytes IAC, verb, option.
    return {char(kIac), char(verb), char(option)};
}

// A codec after its greeting was answered the way a server that agrees to
// binary and go-ahead suppression answers it.
Codec agreedCodec()
{
    Codec codec;
    codec.greeting();
    std::string data, reply;
    // The reply is discarded; only the negotiated state the codec keeps matters here.
    codec.receive(cmd(kDo, kOptBinary) + cmd(kWill, kOptBinary) + cmd(kDo, kOptSuppressGoAhead)
            + cmd(kWill, kOptSuppressGoAhead),
        data, reply);
    return codec;
}

TEST(TelnetCodec, GreetingAsksForBinaryAndNoGoAhead)
{
    Codec codec;
    EXPECT_EQ(codec.greeting(),
        cmd(kWill, kOptBinary) + cmd(kDo, kOptBinary) + cmd(kWill, kOptSuppressGoAhead)
            + cmd(kDo, kOptSuppressGoAhead));
    // Answers to our own requests are not answered again.
    std::string data, reply;
    // DO binary and WILL SGA accept; WONT binary and DONT SGA decline, so local binary and remote
    // SGA end on and the other two off.
    codec.receive(cmd(kDo, kOptBinary) + cmd(kWont, kOptBinary) + cmd(kDont, kOptSuppressGoAhead)
            + cmd(kWill, kOptSuppressGoAhead),
        data, reply);
    EXPECT_EQ(reply, "");
    EXPECT_TRUE(codec.localEnabled(kOptBinary));
    EXPECT_FALSE(codec.remoteEnabled(kOptBinary));
    EXPECT_FALSE(codec.localEnabled(kOptSuppressGoAhead));
    EXPECT_TRUE(codec.remoteEnabled(kOptSuppressGoAhead));
}

TEST(TelnetCodec, AnswersUnaskedNegotiation)
{
    struct Row {
        const char* what;
        std::string in;
        std::string reply;
    };
    // A repeated WILL is answered once; WONT after WILL gets DONT; refusals of what is already off
    // are silent; and unasked options, including 255 with the same value as IAC, are declined.
    const Row rows[] = {
        {"server echoes", cmd(kWill, kOptEcho), cmd(kDo, kOptEcho)},
        {"echo twice", cmd(kWill, kOptEcho) + cmd(kWill, kOptEcho), cmd(kDo, kOptEcho)},
        {"echo on and off", cmd(kWill, kOptEcho) + cmd(kWont, kOptEcho),
            cmd(kDo, kOptEcho) + cmd(kDont, kOptEcho)},
        {"off when off", cmd(kWont, kOptEcho) + cmd(kDont, kOptBinary), ""},
        {"we echo: refused", cmd(kDo, kOptEcho), cmd(kWont, kOptEcho)},
        {"terminal type refused", cmd(kDo, 24), cmd(kWont, 24)},
        {"window size refused", cmd(kDo, 31), cmd(kWont, 31)},
        {"server's linemode refused", cmd(kWill, 34), cmd(kDont, 34)},
        {"server binary", cmd(kWill, kOptBinary), cmd(kDo, kOptBinary)},
        {"our binary", cmd(kDo, kOptBinary), cmd(kWill, kOptBinary)},
        {"option 255", cmd(kDo, 255), cmd(kWont, 255)},
    };
    for (const Row& row : rows) {
        Codec codec;
        std::string data, reply;
        codec.receive(row.in, data, reply);
        EXPECT_EQ(reply, row.reply) << row.what;
        EXPECT_EQ(data, "") << row.what;
    }
}

TEST(TelnetCodec, SeparatesDataFromCommands)
{
    struct Row {
        const char* what;
        std::string in;
        std::string data;
        bool binary;
    };
    const std::string iac(1, char(kIac));
    // The subnegotiation payload holds a doubled IAC, so skipping must not stop at the first IAC,
    // only at IAC SE.
    const std::string sub = iac + char(kSb) + char(24) + char(1) + iac + iac + "xyz" + iac + char(kSe);
    // Outside binary, CR NUL decodes to a bare CR; once binary is agreed, the NUL passes through
    // as data.
    const Row rows[] = {
        {"plain", "ABC;\r\n<", "ABC;\r\n<", true},
        {"doubled IAC", "a" + iac + iac + "b",
            "a\xff"
            "b",
            true},
        {"NOP and GA", "a" + iac + char(kNop) + "b" + iac + char(kGa), "ab", true},
        {"subnegotiation skipped", "a" + sub + "b", "ab", true},
        {"every byte value", std::string("\x00\x01\x7f\x80\xfe", 5) + iac + iac,
            std::string("\x00\x01\x7f\x80\xfe\xff", 6), true},
        {"CR NUL is CR", std::string("a\r\0b\r\n", 6), "a\rb\r\n", false},
        {"CR NUL kept in binary", std::string("a\r\0b", 4), std::string("a\r\0b", 4), true},
    };
    for (const Row& row : rows) {
        Codec codec = row.binary ? agreedCodec() : Codec();
        std::string data, reply;
        codec.receive(row.in, data, reply);
        EXPECT_EQ(data, row.data) << row.what;
        EXPECT_EQ(reply, "") << row.what;
        // Byte by byte gives the same: commands split across reads.
        Codec again = row.binary ? agreedCodec() : Codec();
        std::string pieces;
        // Feeding one byte per call splits every command and doubled IAC across reads.
        for (const char c : row.in)
            again.receive(std::string_view(&c, 1), pieces, reply);
        EXPECT_EQ(pieces, row.data) << row.what;
    }
}

TEST(TelnetCodec, EscapesOutgoingData)
{
    struct Row {
        const char* what;
        std::vector<std::string> writes;
        std::string wire;
        bool binary;
    };
    // Outside binary a bare CR goes out as CR NUL, but CR LF stays CR LF even when the CR ends one
    // write and the LF starts the next; IAC is doubled in both modes.
    const Row rows[] = {
        {"command", {"DISPTIME;\r\n"}, "DISPTIME;\r\n", false},
        {"IAC doubled",
            {"a\xff"
             "b"},
            "a\xff\xff"
            "b",
            true},
        {"IAC doubled outside binary", {"\xff"}, "\xff\xff", false},
        {"bare CR", {"a\rb"}, std::string("a\r\0b", 4), false},
        {"CR at the end of one write, LF in the next", {"a\r", "\nb"}, "a\r\nb", false},
        {"CR at the end of one write, data in the next", {"a\r", "b"}, std::string("a\r\0b", 4), false},
        {"bare CR in binary", {"a\rb"}, "a\rb", true},
    };
    for (const Row& row : rows) {
        Codec codec = row.binary ? agreedCodec() : Codec();
        std::string wire;
        for (const std::string& w : row.writes)
            codec.send(w, wire);
        EXPECT_EQ(wire, row.wire) << row.what;
    }
}

}  // namespace
