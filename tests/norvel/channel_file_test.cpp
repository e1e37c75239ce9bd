#include <gtest/gtest.h>

#include <QString>
#include <cstring>

#include "norvel.h"
#include "platform/settings.h"
#include "tests/norvel/channel_files.h"
#include "tests/support/temp_dir.h"

using mirabo::test::fromHex;
using mirabo::test::readFile;
using mirabo::test::TempDir;

namespace {

std::string zeros(std::size_t n)
{
    return std::string(n, '\0');
}

// The file as the layout tables describe it: header (tag, header size 34,
// writer word 0, version 256, 4 properties with the emptied one, checksum = ~crc32 of the values
// in list order, 16 zero bytes), then records newest first.
const std::string kExpected = fromHex("43 48 4e 00  22 00  00 00  00 01  04 00 00 00  81 55 67 03")
    + zeros(16)
    // NCPROP_PROTOCOL index 0, 516 bytes: "telnet.prt", variant 0, "telnet"
    + fromHex("c0 85 cc 01 a3 64 d1 11 b9 bc 00 a0 c9 30 d9 13  00 00 00 00  04 02 00 00") + "telnet.prt"
    + zeros(246) + zeros(4) + "telnet"
    + zeros(250)
    // NCPROP_CHANNEL_ID index 0, "Alpha.chn" and its NUL
    + fromHex("c9 85 cc 01 a3 64 d1 11 b9 bc 00 a0 c9 30 d9 13  00 00 00 00  0a 00 00 00") + "Alpha.chn"
    + zeros(1)
    // NCPROP_NAME index 0, "Alpha" and its NUL (read from the first file)
    + fromHex("c4 85 cc 01 a3 64 d1 11 b9 bc 00 a0 c9 30 d9 13  00 00 00 00  06 00 00 00") + "Alpha"
    + zeros(1);

TEST(ChannelFile, WrittenByteForByteAsTheLayoutSays)
{
    TempDir dir;
    mirabo::platform::Settings::setValue(mirabo::platform::Settings::Scope::Machine,
        "Software\\Arkenor\\Corvane Tools\\ChnFiles", "", QString::fromStdString(dir.path().string()));
    TPropList first("CHN", 256);
    first.Set(mirabo::norvel::test::key(NCPROP_NAME), 0, "Alpha", 6);
    ASSERT_EQ(first.Write(dir.file("Alpha.chn").c_str(), 0), 1);

    const NCCHANNEL channel = NCSelectChannelDirectly(dir.file("Alpha.chn").c_str(), NCSEL_NO_TABLE);
    ASSERT_NE(channel, 0u);
    ASSERT_EQ(NCSetProp(channel, &NCPROP_CHANNEL_ID, 0, "Alpha.chn", 10), 1);
    NCDRIVER telnet{};
    std::strcpy(telnet.driverFile, "telnet.prt");
    std::strcpy(telnet.typeName, "telnet");
    ASSERT_EQ(NCSetProp(channel, &NCPROP_PROTOCOL, 0, &telnet, sizeof telnet), 1);
    // An emptied property counts in the header but has no record.
    ASSERT_EQ(NCSetProp(channel, &NCPROP_OWNER, 0, "x", 2), 1);
    ASSERT_EQ(NCSetProp(channel, &NCPROP_OWNER, 0, nullptr, 0), 1);
    ASSERT_EQ(NCWritePropertiesToFile(channel, nullptr, NCWP_DEFAULT), 1);
    EXPECT_EQ(readFile(dir.file("default.chn")), kExpected);
    NCDeselectChannel(channel);
}

}  // namespace
