/*
 * Checks conversions between the Windows-1252 ANSI code page, OEM code page 850 and Unicode. Each
 * of the 256 ANSI bytes maps to a distinct OEM byte and back, and a string of all bytes survives a
 * trip through Unicode. A table of known characters maps as listed, unmappable characters become a
 * replacement byte, and the in-place buffer conversions undo each other.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/codepage.h"

namespace cp = mirabo::platform::codepage;

TEST(Codepage, EveryAnsiByteRoundTripsThroughOem)
{
    std::set<unsigned char> seen;
    for (int b = 0; b < 256; ++b) {
        const auto c = static_cast<unsigned char>(b);
        seen.insert(cp::ansiToOem(c));
        EXPECT_EQ(cp::oemToAnsi(cp::ansiToOem(c)), c) << "byte " << b;
        EXPECT_EQ(cp::ansiToOem(cp::oemToAnsi(c)), c) << "byte " << b;
    }
    // 256 distinct OEM results show that ANSI-to-OEM maps the byte range one to one.
    EXPECT_EQ(seen.size(), 256u);
}

TEST(Codepage, EveryAnsiByteRoundTripsThroughUnicode)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    EXPECT_EQ(cp::toAnsi(cp::fromAnsi(all)), all);
}

TEST(Codepage, KnownCharacters)
{
    struct Case {
        unsigned char ansi;
        char16_t unicode;
        int oem;  // -1: code page 850 has no such character
    };
    const Case cases[] = {
        {'A', u'A', 'A'},         // ASCII
        {0x80, u'\u20AC', -1},    // euro sign
        {0xC4, u'\u00C4', 0x8E},  // A umlaut
        {0xE9, u'\u00E9', 0x82},  // e acute
        {0xFC, u'\u00FC', 0x81},  // u umlaut
        {0xDF, u'\u00DF', 0xE1},  // sharp s
        {0xA7, u'\u00A7', 0xF5},  // section sign
        {0x81, u'\u0081', -1},    // undefined in Windows-1252
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cp::ansiToUnicode(c.ansi), c.unicode) << int(c.ansi);
        EXPECT_EQ(cp::unicodeToAnsi(c.unicode), c.ansi) << int(c.ansi);
        // Characters with no code page 850 equivalent (oem -1) are checked only against Unicode.
        if (c.oem >= 0) {
            EXPECT_EQ(cp::ansiToOem(c.ansi), c.oem) << int(c.ansi);
            EXPECT_EQ(cp::oemToUnicode(static_cast<unsigned char>(c.oem)), c.unicode);
        }
    }
}

TEST(Codepage, UnrepresentableCharacterBecomesReplacement)
{
    EXPECT_EQ(cp::toAnsi(QString::fromUtf8("a\u4E2Db")), "a?b");
    // The second argument chooses the replacement byte in place of the '?' that toAnsi gives
    // above.
    EXPECT_EQ(cp::unicodeToAnsi(u'\u4E2D', '_'), '_');
}

TEST(Codepage, BufferConversionsAreInverse)
{
    std::string text = "K\xC4SE \xDF\x80";
    std::string converted = text;
    cp::ansiToOem(converted.data(), converted.size());
    EXPECT_EQ(converted.substr(0, 3),
        "K\x8E"
        "S");
    cp::oemToAnsi(converted.data(), converted.size());
    EXPECT_EQ(converted, text);
}
