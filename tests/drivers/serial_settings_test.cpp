/*
 * Tests the rs232 settings parser, its transfer into termios, and the scanner for modem answers.
 * parseSettings takes the parameter text and whether a modem is used, and returns either settings
 * or a problem text. applySettings writes the settings into a termios. ModemResponses::feed looks
 * through the bytes for a line holding a result code and reports how many bytes it used.
 */
#include <gtest/gtest.h>

#include "drivers/rs232/modem_responses.h"
#include "drivers/rs232/serial_settings.h"

using namespace mirabo::rs232;

namespace {

TEST(SerialSettings, ParsesAndChecks)
{
    const SettingsResult full
        = parseSettings("rs232.device=\"/dev/ttyS1\",rs232.speed=\"115200\","
                        "rs232.parity=\"odd\",rs232.databits=\"7\",rs232.stopbits=\"2\","
                        "rs232.flow=\"rtscts\",rs232.number=\"0w123\",rs232.guard=\"0\"",
            true);
    // On failure, problem says why the parameters were refused.
    ASSERT_TRUE(full.settings) << full.problem;
    EXPECT_EQ(full.settings->device, "/dev/ttyS1");
    EXPECT_EQ(full.settings->speed, 115200);
    EXPECT_EQ(full.settings->parity, Parity::Odd);
    EXPECT_EQ(full.settings->dataBits, 7);
    EXPECT_EQ(full.settings->stopBits, 2);
    EXPECT_EQ(full.settings->flow, Flow::RtsCts);
    EXPECT_EQ(full.settings->number, "0w123");
    EXPECT_EQ(full.settings->guardMs, 0);

    const char* refused[] = {
        "",
        "rs232.device=\"/dev/x\",rs232.speed=\"9601\"",
        "rs232.device=\"/dev/x\",rs232.parity=\"mark\"",
        "rs232.device=\"/dev/x\",rs232.databits=\"9\"",
        "rs232.device=\"/dev/x\",rs232.stopbits=\"3\"",
        "rs232.device=\"/dev/x\",rs232.flow=\"dtr\"",
        "rs232.device=\"/dev/x\",rs232.timeout=\"0\"",
        // The number must not smuggle a command line into the modem.
        "rs232.device=\"/dev/x\",rs232.number=\"123\rATH\"",
    };
    for (const char* params : refused) {
        const SettingsResult result = parseSettings(params, false);
        EXPECT_FALSE(result.settings) << params;
        EXPECT_FALSE(result.problem.empty()) << params;
    }
    EXPECT_TRUE(parseSettings("rs232.device=\"/dev/x\"", false).settings);
    // With the modem flag set, a number to dial is required, so a device on its own is refused.
    EXPECT_FALSE(parseSettings("rs232.device=\"/dev/x\"", true).settings);
}

TEST(SerialSettings, FramingReachesTheTerminalSettings)
{
    struct Row {
        const char* params;
        tcflag_t set;
        tcflag_t clear;
    };
    const Row rows[] = {
        {"", CS8 | CLOCAL | CREAD, PARENB | CSTOPB | CRTSCTS},
        {"rs232.parity=\"even\",rs232.databits=\"7\"", CS7 | PARENB, PARODD | CSTOPB},
        {"rs232.parity=\"odd\",rs232.stopbits=\"2\"", PARENB | PARODD | CSTOPB, 0},
        {"rs232.flow=\"rtscts\"", CRTSCTS, 0},
    };
    for (const Row& row : rows) {
        const SettingsResult result
            = parseSettings(std::string("rs232.device=\"/dev/x\",") + row.params, false);
        ASSERT_TRUE(result.settings);
        termios tio{};
        // Starting with PARENB, CSTOPB and CRTSCTS set shows that applySettings clears what the
        // settings do not ask for. With nothing given, that means 9600 baud, 8N1, no flow control
        // and raw input.
        tio.c_cflag = PARENB | CSTOPB | CRTSCTS;
        ASSERT_TRUE(applySettings(*result.settings, false, tio));
        EXPECT_EQ(tio.c_cflag & row.set, row.set) << row.params;
        EXPECT_EQ(tio.c_cflag & row.clear, 0u) << row.params;
        EXPECT_EQ(cfgetospeed(&tio), B9600);
        EXPECT_EQ(tio.c_lflag & (ICANON | ECHO), 0u);
    }
    // The modem's line hangs up when closed and listens to its carrier.
    const SettingsResult modem = parseSettings("rs232.device=\"/dev/x\",rs232.number=\"1\"", true);
    termios tio{};
    ASSERT_TRUE(applySettings(*modem.settings, true, tio));
    // Of HUPCL and CLOCAL only HUPCL is set: with CLOCAL clear, the line watches the modem's
    // carrier.
    EXPECT_EQ(tio.c_cflag & (HUPCL | CLOCAL), tcflag_t(HUPCL));
}

TEST(ModemResponses, FindsResultCodesInLines)
{
    struct Row {
        const char* bytes;
        std::optional<ModemResult> result;
        const char* line;
        std::size_t used;
    };
    // used counts up to and including the "\r" that ends the code's line, leaving the "\n":
    // "\r\nBUSY\r\n" gives 2 + 4 + 1 = 7. With no code found, all bytes count as used, 23 here.
    const Row rows[] = {
        {"ATDT123\r\r\nCONNECT 9600\r\n<", ModemResult::Connect, "CONNECT 9600", 23},
        {"\r\nBUSY\r\n", ModemResult::Busy, "BUSY", 7},
        {"\r\nNO CARRIER\r\n", ModemResult::NoCarrier, "NO CARRIER", 13},
        {"\r\nNO DIALTONE\r\n", ModemResult::NoDialtone, "NO DIALTONE", 14},
        {"AT\r\r\nOK\r\n", ModemResult::Ok, "OK", 8},
        {"\r\nERROR\r\n", ModemResult::Error, "ERROR", 8},
        // Lines that only start like a code, and unfinished lines.
        {"OKAY\r\nBUSYNESS\r\nCONNECT", std::nullopt, "", 23},
    };
    for (const Row& row : rows) {
        ModemResponses responses;
        std::size_t used = 0;
        const auto event = responses.feed(row.bytes, used);
        // Only the result is compared; the line is checked separately when a code was found.
        EXPECT_EQ(event ? std::optional(event->result) : std::nullopt, row.result) << row.bytes;
        if (event) {
            EXPECT_EQ(event->line, row.line);
        }
        EXPECT_EQ(used, row.used) << row.bytes;
    }
    // A code split across reads.
    ModemResponses responses;
    std::size_t used = 0;
    // The unfinished "NO CAR" gives no result but is kept, so the next chunk completes it.
    EXPECT_FALSE(responses.feed("\r\nNO CAR", used));
    const auto event = responses.feed("RIER\r\n", used);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->result, ModemResult::NoCarrier);
}

}  // namespace
