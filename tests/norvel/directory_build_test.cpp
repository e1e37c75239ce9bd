/*
 * Checks how a channel's property list is built from a directory entry (its dn parts, server and
 * attributes) and how a new channel is filled from the default.chn template. driverRecord is
 * tested on its own first. Each buildFromDirectory test then builds a Channel and reads it back
 * through getText and the two helpers below. The template test writes default.chn itself with
 * TPropList before it calls applyDefaultTemplate.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "norvel/channel.h"
#include "norvel/directory_build.h"
#include "norvel/properties.h"
#include "tests/norvel/channel_files.h"
#include "tests/support/temp_dir.h"

using mirabo::norvel::buildFromDirectory;
using mirabo::norvel::Channel;
using mirabo::norvel::DirectoryEntry;
using mirabo::norvel::getText;
using mirabo::test::TempDir;

namespace {

// Reads the driver record at a key and index. The stored size must equal the record's size; on a
// mismatch the test fails, but the record, zeroed before the read, is still returned.
NCDRIVER driver(const Channel& channel, const NCGUID& key, uint32_t index)
{
    NCDRIVER record{};
    EXPECT_EQ(
        channel.properties.Get(mirabo::norvel::toKey(key), index, &record, sizeof record), sizeof record);
    return record;
}

bool has(const Channel& channel, const NCGUID& key, uint32_t index)
{
    // Asking with no buffer and size 0 gives the stored size, as the status test shows with its 28
    // bytes, so any nonzero answer means the value exists.
    return channel.properties.Get(mirabo::norvel::toKey(key), index, nullptr, 0) != 0;
}

// A three-part dn with a server. From it the build takes the file name Term1Alpha.chn from the
// first two values, and the object text o=Big,ne=Alpha,eq=Term1 by reversing the parts.
DirectoryEntry terminalEntry()
{
    DirectoryEntry entry;
    entry.dn = {{"eq", "Term1"}, {"ne", "Alpha"}, {"o", "Big"}};
    entry.serverHost = "ldap.example";
    entry.serverPort = "389";
    return entry;
}

TEST(DefaultsTables, TypeNamesGiveDriversAndVariants)
{
    using mirabo::norvel::DriverKind;
    struct Row {
        DriverKind kind;
        const char* type;
        const char* file;
        int32_t variant;
    };
    // Type names match without regard to case (TELNET, VELLUM). A name in no row, or one of
    // another kind such as telnet as a browser, gives an empty file name. Variants split one
    // driver file: rs232modem 1 and rs232serial 0; pelican 1, Heron 0 and egret 2.
    const Row rows[] = {
        {DriverKind::Protocol, "telnet", "telnet.prt", 0},
        {DriverKind::Protocol, "TELNET", "telnet.prt", 0},
        {DriverKind::Protocol, "rs232modem", "rs232.prt", 1},
        {DriverKind::Protocol, "rs232serial", "rs232.prt", 0},
        {DriverKind::Protocol, "x25", "", 0},
        {DriverKind::Protocol, "heron", "", 0},
        {DriverKind::Target, "pelican", "trgheron.trg", 1},
        {DriverKind::Target, "Heron", "trgheron.trg", 0},
        {DriverKind::Target, "egret", "trgheron.trg", 2},
        {DriverKind::Target, "osprey", "trgosprey.trg", 0},
        {DriverKind::Target, "plover", "plover.trg", 0},
        {DriverKind::Browser, "lumen", "lumen.brs", 0},
        {DriverKind::Browser, "lanternremote", "lanternrmt.brs", 0},
        {DriverKind::Browser, "lanternlocal", "lanternlcl.brs", 0},
        {DriverKind::Browser, "folio", "folio.brs", 0},
        {DriverKind::Browser, "VELLUM", "vellum.brs", 0},
        {DriverKind::Browser, "telnet", "", 0},
    };
    for (const Row& row : rows) {
        const NCDRIVER record = mirabo::norvel::driverRecord(row.kind, row.type);
        EXPECT_STREQ(record.driverFile, row.file) << row.type;
        EXPECT_EQ(record.variant, row.variant) << row.type;
        // The type name is kept as given, case included, only when a driver file was found.
        EXPECT_STREQ(record.typeName, row.file[0] ? row.type : "") << row.type;
    }
}

TEST(DirectoryBuild, ChannelIdTextsFromTheEntry)
{
    TempDir dir;
    struct Row {
        DirectoryEntry entry;
        std::optional<std::string> givenPath;
        std::string id, path, object, element;
    };
    const std::string d = dir.path().string();
    DirectoryEntry noServer = terminalEntry();
    noServer.serverPort.clear();
    DirectoryEntry single;
    // A single cn part gives Lab.chn and no element text.
    single.dn = {{"cn", "Lab"}};
    DirectoryEntry network;
    // Capital part names and a slash in a value: the file becomes T_2North.chn, while the id texts
    // keep T/2 and EQ, NW, NE as written.
    network.dn = {{"EQ", "T/2"}, {"NW", "North"}, {"NE", "Beta"}};
    // The id text is path;object, with ;host;port added when the port is set; clearing the port
    // drops the host as well. A given path replaces the built one in the id, leaves id text 1
    // unset and leaves fileName as it was.
    const Row rows[] = {
        {terminalEntry(), std::nullopt, d + "/Term1Alpha.chn;o=Big,ne=Alpha,eq=Term1;ldap.example;389",
            d + "/Term1Alpha.chn", "o=Big,ne=Alpha,eq=Term1", "Alpha,Term1"},
        {noServer, std::nullopt, d + "/Term1Alpha.chn;o=Big,ne=Alpha,eq=Term1", d + "/Term1Alpha.chn",
            "o=Big,ne=Alpha,eq=Term1", "Alpha,Term1"},
        {terminalEntry(), "/elsewhere/x.chn", "/elsewhere/x.chn;o=Big,ne=Alpha,eq=Term1;ldap.example;389", "",
            "o=Big,ne=Alpha,eq=Term1", "Alpha,Term1"},
        {single, std::nullopt, d + "/Lab.chn;cn=Lab", d + "/Lab.chn", "cn=Lab", ""},
        // A "/" in a value never leaves the channel directory.
        {network, std::nullopt, d + "/T_2North.chn;NE=Beta,NW=North,EQ=T/2", d + "/T_2North.chn",
            "NE=Beta,NW=North,EQ=T/2", "Beta,North,T/2"},
    };
    for (const Row& row : rows) {
        Channel channel;
        channel.fileName = "/before.chn";
        buildFromDirectory(channel, row.entry, "Display", row.givenPath, d);
        EXPECT_EQ(getText(channel.properties, NCPROP_CHANNEL_ID, 0), row.id);
        EXPECT_EQ(getText(channel.properties, NCPROP_CHANNEL_ID, 1).value_or(""), row.path) << row.id;
        EXPECT_EQ(getText(channel.properties, NCPROP_CHANNEL_ID, 2), row.object) << row.id;
        EXPECT_EQ(getText(channel.properties, NCPROP_CHANNEL_ID, 3).value_or(""), row.element) << row.id;
        // fileName takes the built path only when no path was given.
        EXPECT_EQ(channel.fileName, row.givenPath ? "/before.chn" : row.path) << row.id;
        EXPECT_EQ(getText(channel.properties, NCPROP_NAME, 0), "Display");
        EXPECT_TRUE(has(channel, NCPROP_MODIFIED, 0));
        EXPECT_TRUE(has(channel, NCPROP_CREATED, 0));
        EXPECT_EQ(getText(channel.properties, NCPROP_OWNER, 0), mirabo::norvel::ownerName());
    }
}

TEST(DirectoryBuild, ProtocolsWithParameters)
{
    DirectoryEntry entry = terminalEntry();
    // Attribute names match without regard to case. Each protocol attribute adds a record at the
    // next index, in order: rs232modem 0, TELNET 1, x25 2. Parameters named protocol.TYPE.NAME
    // join their own type's list wherever they stand, written as name="value" and separated by
    // commas.
    entry.attributes = {
        {"protocol", "rs232modem"},
        {"Protocol.RS232modem.speed", "9600"},
        {"protocol.telnet.port", "2323"},
        {"PROTOCOL", "TELNET"},
        {"protocol.telnet.host", "10.1.1.1"},
        {"protocol", "x25"},
        {"protocol.x25.line", "3"},
    };
    Channel channel;
    buildFromDirectory(channel, entry, "T", std::nullopt, "/tmp");
    NCDRIVER first = driver(channel, NCPROP_PROTOCOL, 0);
    EXPECT_STREQ(first.driverFile, "rs232.prt");
    EXPECT_EQ(first.variant, 1);
    EXPECT_STREQ(first.typeName, "rs232modem");
    // The protocol. prefix is dropped and the case of the name kept, so Protocol.RS232modem.speed
    // becomes RS232modem.speed.
    EXPECT_EQ(getText(channel.properties, NCPROP_PROTOCOL_PARAMS, 0, 1000), "RS232modem.speed=\"9600\"");
    NCDRIVER second = driver(channel, NCPROP_PROTOCOL, 1);
    EXPECT_STREQ(second.driverFile, "telnet.prt");
    EXPECT_EQ(second.variant, 0);
    // telnet.port stood before the PROTOCOL TELNET attribute and still joins that list, ahead of
    // telnet.host.
    EXPECT_EQ(getText(channel.properties, NCPROP_PROTOCOL_PARAMS, 1, 1000),
        "telnet.port=\"2323\",telnet.host=\"10.1.1.1\"");
    // A type in no row: an empty record and no parameter list.
    NCDRIVER third = driver(channel, NCPROP_PROTOCOL, 2);
    EXPECT_STREQ(third.driverFile, "");
    EXPECT_STREQ(third.typeName, "");
    EXPECT_FALSE(has(channel, NCPROP_PROTOCOL_PARAMS, 2));
    EXPECT_FALSE(has(channel, NCPROP_PROTOCOL, 3));
}

TEST(DirectoryBuild, TargetBrowsersDangerousAndOtherAttributes)
{
    DirectoryEntry entry = terminalEntry();
    entry.attributes = {
        {"objectClass", "exchange"},
        {"target", "egret"},
        {"target", "osprey"},
        {"browser", "lumen"},
        {"browser.lumen.url", "http://x/a b"},
        {"browser", "folio"},
        {"status", "active"},
        {"icon", "exchange.ico"},
        {"dangerous", "\"DLT SUB;\""},
        {"dangerous2", "\"RST"},
        {"Dangerous", "plain"},
        {"location", "Hall 3"},
        {"protocol.telnet.port", "23"},
    };
    Channel channel;
    // Only the first target is checked; egret gives the shared driver file with variant 2. folio
    // has no parameters and so gets no browser parameter list. In the attribute list, the raw
    // value of dangerous2 keeps its quote, which gives two quotes in a row inside the quoted text.
    buildFromDirectory(channel, entry, "T", std::nullopt, "/tmp");
    NCDRIVER target = driver(channel, NCPROP_TARGET, 0);
    EXPECT_STREQ(target.driverFile, "trgheron.trg");
    EXPECT_EQ(target.variant, 2);
    EXPECT_STREQ(driver(channel, NCPROP_BROWSER, 0).driverFile, "lumen.brs");
    EXPECT_STREQ(driver(channel, NCPROP_BROWSER, 1).driverFile, "folio.brs");
    EXPECT_EQ(getText(channel.properties, NCPROP_BROWSER_PARAMS, 0, 1000), "lumen.url=\"http://x/a b\"");
    EXPECT_FALSE(has(channel, NCPROP_BROWSER_PARAMS, 1));
    // Numbered from the last attribute backwards, one quote pair removed.
    EXPECT_EQ(getText(channel.properties, NCPROP_DANGEROUS, 0), "plain");
    // The value "RST has only an opening quote and still comes out as RST.
    EXPECT_EQ(getText(channel.properties, NCPROP_DANGEROUS, 1), "RST");
    EXPECT_EQ(getText(channel.properties, NCPROP_DANGEROUS, 2), "DLT SUB;");
    EXPECT_FALSE(has(channel, NCPROP_DANGEROUS, 3));
    // status and icon never; "dangerous2" both as dangerous and as attribute.
    EXPECT_EQ(getText(channel.properties, NCPROP_ATTRIBUTES, 0, 1000),
        "objectClass=\"exchange\",dangerous2=\"\"RST\",location=\"Hall 3\"");
}

TEST(DirectoryBuild, PropertiesTheEntryDoesNotGiveStay)
{
    Channel channel;
    // Seven 32-bit numbers, 28 bytes, stored before the build.
    const uint32_t status[7] = {1, 2, 3, 4, 5, 6, 7};
    mirabo::norvel::setRecord(channel.properties, NCPROP_STATUS, 0, status);
    mirabo::norvel::setText(channel.properties, NCPROP_ATTRIBUTES, 0, "old=\"1\"");
    // The entry has no attributes and no target, so the stored status and attribute list stay and
    // no target record is made.
    buildFromDirectory(channel, terminalEntry(), "T", std::nullopt, "/tmp");
    EXPECT_EQ(channel.properties.Get(mirabo::norvel::toKey(NCPROP_STATUS), 0, nullptr, 0), sizeof status);
    EXPECT_EQ(getText(channel.properties, NCPROP_ATTRIBUTES, 0), "old=\"1\"");
    EXPECT_FALSE(has(channel, NCPROP_TARGET, 0));
}

TEST(DefaultTemplate, NewChannelTakesEverythingButItsIdentity)
{
    TempDir dir;
    Channel channel;
    mirabo::norvel::setText(channel.properties, NCPROP_NAME, 0, "Mine");
    mirabo::norvel::setText(channel.properties, NCPROP_CHANNEL_ID, 0, "/x/Mine.chn");
    mirabo::norvel::setText(channel.properties, NCPROP_CHANNEL_ID, 1, "/x/Mine.chn");
    mirabo::norvel::setText(channel.properties, NCPROP_OWNER, 0, "me");
    // Without "default.chn" nothing changes.
    mirabo::norvel::applyDefaultTemplate(channel, dir.path().string());
    EXPECT_EQ(getText(channel.properties, NCPROP_OWNER, 0), "me");

    TPropList defaults("CHN", 256);
    const NCDRIVER telnet = mirabo::norvel::driverRecord(mirabo::norvel::DriverKind::Protocol, "telnet");
    defaults.Set(mirabo::norvel::toKey(NCPROP_PROTOCOL), 0, &telnet, sizeof telnet);
    // Text lengths count the terminating zero: Default is 7 + 1 = 8 bytes, and /d/default.chn is
    // 14 + 1 = 15.
    defaults.Set(mirabo::norvel::toKey(NCPROP_NAME), 0, "Default", 8);
    defaults.Set(mirabo::norvel::toKey(NCPROP_CHANNEL_ID), 0, "/d/default.chn", 15);
    defaults.Set(mirabo::norvel::toKey(NCPROP_CHANNEL_ID), 2, "o=Template", 11);
    defaults.Set(mirabo::norvel::toKey(NCPROP_CHANNEL_ID), 4, "telnet host:23", 15);
    ASSERT_EQ(defaults.Write(dir.file("default.chn").c_str(), 0), 1);

    // This time default.chn exists in the folder. The channel keeps its name and its id texts 0
    // and 1, and does not take the template's Default name or its /d/default.chn id.
    mirabo::norvel::applyDefaultTemplate(channel, dir.path().string());
    EXPECT_EQ(getText(channel.properties, NCPROP_NAME, 0), "Mine");
    EXPECT_EQ(getText(channel.properties, NCPROP_CHANNEL_ID, 0), "/x/Mine.chn");
    EXPECT_EQ(getText(channel.properties, NCPROP_CHANNEL_ID, 1), "/x/Mine.chn");
    // Identity texts the channel lacked come from the template, as do all
    // other properties; what the template lacks is gone.
    EXPECT_EQ(getText(channel.properties, NCPROP_CHANNEL_ID, 2), "o=Template");
    EXPECT_EQ(getText(channel.properties, NCPROP_CHANNEL_ID, 4), "telnet host:23");
    EXPECT_STREQ(driver(channel, NCPROP_PROTOCOL, 0).driverFile, "telnet.prt");
    EXPECT_FALSE(has(channel, NCPROP_OWNER, 0));
}

}  // namespace
