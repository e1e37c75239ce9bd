/*
 * Checks the pure helpers of the send step against fixed tables: how sequence numbers advance and
 * wrap, how tabs expand, which bytes a command becomes and which command is remembered, and
 * whether the send and receive codepage tables undo each other. No channel or driver is involved.
 */
#include <gtest/gtest.h>

#include "mml/send_step.h"
#include "platform/codepage.h"

namespace mirabo::mml {
namespace {

TEST(SendStep, SequenceNumbersSkipZeroWhenTheyWrap)
{
    const struct {
        uint32_t last;
        uint32_t next;
    } cases[] = {{0, 1}, {1, 2}, {0x7FFFFFFF, 0x80000000}, {0xFFFFFFFE, 0xFFFFFFFF}, {0xFFFFFFFF, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(nextSequence(c.last), c.next) << c.last;
}

TEST(SendStep, TabsExpandToStopsEveryFourColumns)
{
    struct Case {
        const char* text;
        const char* expanded;
    };
    const Case cases[] = {
        {"\tDISP;", "    DISP;"},
        {"A\tB", "A   B"},
        {"ABCD\tE", "ABCD    E"},
        {"AB\t\tC", "AB      C"},
        {"NONE;", "NONE;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(expandTabs(c.text), c.expanded) << c.text;
    // 300 tabs would fill 1200 columns, but the expanded text stops at 259 characters.
    EXPECT_EQ(expandTabs(std::string(300, '\t')).size(), 259u);
}

TEST(SendStep, CommandBytesAndRememberedCommand)
{
    // An identity table makes the expected bytes equal the command text plus the '\r' terminator.
    const Translation identity = [] {
        Translation t;
        for (int i = 0; i < 256; ++i)
            t[i] = static_cast<unsigned char>(i);
        return t;
    }();
    const StringList followUps("NEXT;\0");
    struct Case {
        const char* text;
        std::string bytes;
        const char* remembered;
    };
    // Other commands are remembered upper-cased, with tabs expanded and no terminator. A follow-up
    // such as NEXT;, in any case and with leading spaces, is sent but leaves the remembered
    // command as it was.
    const Case cases[] = {
        {"dispsub:dn=1;", "dispsub:dn=1;\r", "DISPSUB:DN=1;"},
        {"\tx;", "    x;\r", "    X;"},
        {"next;", "next;\r", "BEFORE;"},
        {"  NEXT;", "  NEXT;\r", "BEFORE;"},
    };
    for (const Case& c : cases) {
        std::string last = "BEFORE;";
        EXPECT_EQ(composeCommand(c.text, followUps, last, identity, '\r'), c.bytes);
        EXPECT_EQ(last, c.remembered);
    }
}

TEST(SendStep, TranslationTablesAreInversesThatKeepControlBytes)
{
    const Translation out = sendTranslation();
    const Translation in = receiveTranslation();
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[255], 255);
    EXPECT_EQ(out['\r'], '\r');
    EXPECT_EQ(out[0xE4], mirabo::platform::codepage::ansiToOem(0xE4));  // a-umlaut
    EXPECT_EQ(in[0x84], mirabo::platform::codepage::oemToAnsi(0x84));
    // Round trips are checked only where the send table keeps the byte between 32 and 254.
    for (int c = 32; c < 255; ++c) {
        if (out[c] >= 32 && out[c] < 255) {
            EXPECT_EQ(in[out[c]], c);
        }
    }
}

}  // namespace
}  // namespace mirabo::mml
