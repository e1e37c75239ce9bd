/*
 * Tests TelnetServer, whose receive() splits client bytes into data for the program and a reply of
 * negotiation bytes. The tests cover the opening offers, answers to option requests, removal of
 * commands, sequences split across reads, and the IAC doubling done by escape().
 */
#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "tools/mml-sim/telnet.h"

using mirabo::mmlsim::TelnetServer;
using mirabo::test::fromHex;

TEST(Telnet, OffersEchoAndSuppressGoAhead)
{
    TelnetServer t;
    EXPECT_EQ(t.greeting(), fromHex("ff fb 01 ff fb 03"));
    EXPECT_TRUE(t.echoes());
}

TEST(Telnet, AnswersOptionRequestsOnce)
{
    struct Case {
        std::string name;
        std::string input;  // hex
        std::string reply;  // hex
        std::string data;   // hex
        bool echoes;
    };
    // A reply is sent only when the option state changes. A repeated refusal, or withdrawing an
    // option that was never on, gets no answer. Commands and subnegotiation vanish from the data.
    const Case cases[] = {
        {"client confirms the offers", "ff fd 01 ff fd 03", "", "", true},
        {"client refuses echo", "ff fe 01", "ff fc 01", "", false},
        {"refusing twice is answered once", "ff fe 01 ff fe 01", "ff fc 01", "", false},
        {"echo asked for again after a refusal", "ff fe 01 ff fd 01", "ff fc 01 ff fb 01", "", true},
        {"unknown option asked of the exchange", "ff fd 18", "ff fc 18", "", true},
        {"client offers terminal type", "ff fb 18", "ff fe 18", "", true},
        {"client offers binary and go-ahead suppression", "ff fb 00 ff fb 03 ff fb 00", "ff fd 00 ff fd 03",
            "", true},
        {"client withdraws binary", "ff fb 00 ff fc 00", "ff fd 00 ff fe 00", "", true},
        {"client withdraws what was never on", "ff fc 05", "", "", true},
        {"binary asked of the exchange", "ff fd 00", "ff fb 00", "", true},
        {"doubled IAC is one data byte", "41 ff ff 42", "", "41 ff 42", true},
        {"commands without options vanish", "41 ff f1 ff f6 ff f9 42", "", "41 42", true},
        {"subnegotiation is skipped whole", "41 ff fa 18 00 ff ff 41 ff f0 42", "", "41 42", true},
        {"CR NUL and CR LF pass as they are", "0d 00 0d 0a", "", "0d 00 0d 0a", true},
    };
    for (const Case& c : cases) {
        TelnetServer t;
        // The offers must be made before receive(), so that the client confirming them needs no
        // reply.
        t.greeting();
        std::string data, reply;
        t.receive(fromHex(c.input), data, reply);
        EXPECT_EQ(reply, fromHex(c.reply)) << c.name;
        EXPECT_EQ(data, fromHex(c.data)) << c.name;
        EXPECT_EQ(t.echoes(), c.echoes) << c.name;
    }
}

TEST(Telnet, SequencesSplitAcrossReadsAreJoined)
{
    // The input combines an option request, a doubled IAC and a subnegotiation. Feeding it one
    // byte at a time must give the same data and reply as feeding it whole.
    const std::string input = fromHex("41 ff fd 18 ff ff ff fa 01 02 ff f0 42");
    std::string whole, wholeReply;
    TelnetServer a;
    a.receive(input, whole, wholeReply);
    TelnetServer b;
    std::string pieces, piecesReply;
    for (const char c : input)
        b.receive(std::string(1, c), pieces, piecesReply);
    EXPECT_EQ(pieces, whole);
    EXPECT_EQ(piecesReply, wholeReply);
    EXPECT_EQ(whole, fromHex("41 ff 42"));
}

TEST(Telnet, EscapesIacInOutput)
{
    std::string out;
    TelnetServer::escape(fromHex("ff 00 ff ff 41"), out);
    // Each 0xff byte is doubled, and receive() turns the escaped bytes back into the original.
    EXPECT_EQ(out, fromHex("ff ff 00 ff ff ff ff 41"));
    std::string data, reply;
    TelnetServer t;
    t.receive(out, data, reply);
    EXPECT_EQ(data, fromHex("ff 00 ff ff 41"));
}
