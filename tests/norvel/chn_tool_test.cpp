/*
 * Runs the mirabo-chn command-line tool as a separate process and checks what it does, through the
 * tool's own output and by reading its files with TPropList and the channel library. The new
 * command must write a file the library can select. Then set, unset and show edit and print
 * properties, text that Windows-1252 cannot hold is refused, and a log-on switch is stored as an
 * integer. Damaged files and bad arguments are rejected. In these tests, exit status 0 means
 * success, 1 a problem with the file, and 2 a bad argument or value.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "norvel.h"
#include "tests/norvel/channel_files.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

using mirabo::norvel::test::key;
using mirabo::test::readFile;
using mirabo::test::run;
using mirabo::test::TempDir;
using mirabo::test::writeFile;

namespace {

// The path is fixed when the test is built, from the build's binary directory.
const std::string kTool = MIRABO_BINARY_DIR "/bin/mirabo-chn";

// Takes the arguments by value so the tool path can be put in front without touching the caller's
// vector.
mirabo::test::RunResult chn(std::vector<std::string> args)
{
    args.insert(args.begin(), kTool);
    return run(args);
}

std::string value(const TPropList& list, const NCGUID& k, uint32_t index)
{
    // The first Get, with no buffer, returns the size, which the string is made to; the second
    // call fills it. Texts come back with their NUL.
    std::string out(list.Get(key(k), index, nullptr, 0), '\0');
    list.Get(key(k), index, out.data(), static_cast<uint32_t>(out.size()));
    return out;
}

TEST(ChnTool, NewWritesAChannelTheLibraryOpens)
{
    TempDir dir;
    const std::string file = dir.file("x.chn");
    const std::string id = file + ";127.0.0.1;2323";
    // The two --protocol options become indices 0 and 1 of NCPROP_PROTOCOL. --set takes either a
    // property name or a braced GUID, with an optional ":INDEX".
    const auto made = chn({"new", file, "--name", "Zürich 1", "--id", id, "--protocol", "telnet.prt:0",
        "--protocol", "rs232.prt:1", "--target", "trgheron.trg:2", "--set", "NCPROP_OWNER=ops", "--set",
        "{C5AFB2C0-9870-11D1-B9CB-00A0C930D913}:3=tr.xlt"});
    ASSERT_EQ(made.status, 0) << made.err;

    TPropList list("CHN", 256);
    ASSERT_EQ(list.Read(file.c_str(), 256), 1);
    // Texts in the display character set, with their NUL.
    EXPECT_EQ(value(list, NCPROP_NAME, 0), std::string("Z\xFCrich 1", 8) + '\0');
    EXPECT_EQ(value(list, NCPROP_CHANNEL_ID, 0), id + '\0');
    // Index 0 keeps the ID as given, while index 1 holds the file path alone.
    EXPECT_EQ(value(list, NCPROP_CHANNEL_ID, 1), file + '\0');
    EXPECT_EQ(value(list, NCPROP_OWNER, 0), std::string("ops") + '\0');
    const NCGUID translation = {0xC5AFB2C0, 0x9870, 0x11D1, {0xB9, 0xCB, 0x00, 0xA0, 0xC9, 0x30, 0xD9, 0x13}};
    EXPECT_EQ(value(list, translation, 3), std::string("tr.xlt") + '\0');
    // The tool sets NCPROP_CREATED without being asked; only its 16-byte size is checked.
    EXPECT_EQ(value(list, NCPROP_CREATED, 0).size(), 16u);

    // The channel is selected by the full ID string, which begins with the file path.
    const NCCHANNEL channel = NCSelectChannelDirectly(id.c_str(), NCSEL_NO_TABLE);
    ASSERT_NE(channel, 0u);
    struct Row {
        const NCGUID* key;
        uint32_t index;
        const char* file;
        int32_t variant;
    };
    const Row drivers[] = {
        {&NCPROP_PROTOCOL, 0, "telnet.prt", 0},
        {&NCPROP_PROTOCOL, 1, "rs232.prt", 1},
        {&NCPROP_TARGET, 0, "trgheron.trg", 2},
    };
    for (const Row& row : drivers) {
        NCDRIVER record;
        // Filling the record with a non-zero byte first means that a field the library left
        // unwritten would fail the checks below.
        std::memset(&record, 0x55, sizeof record);
        // Each driver record comes back at its full size of 516 bytes. Its type name is empty
        // because the DRIVER:VARIANT option gives none.
        ASSERT_EQ(NCGetProp(channel, row.key, row.index, &record, sizeof record), 516u);
        EXPECT_STREQ(record.driverFile, row.file);
        EXPECT_EQ(record.variant, row.variant);
        EXPECT_STREQ(record.typeName, "");
    }
    NCDeselectChannel(channel);

    // new refuses to overwrite an existing file and reports it with status 1.
    const auto again = chn({"new", file, "--name", "n", "--id", "i"});
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("exists"), std::string::npos) << again.err;
}

TEST(ChnTool, ShowSetAndUnset)
{
    TempDir dir;
    const std::string file = dir.file("y.chn");
    ASSERT_EQ(chn({"new", file, "--name", "Y", "--id", file, "--target", "plover.trg:0"}).status, 0);
    // One set call takes several assignments: a time, a seven-integer status, a lower-case name
    // with an index and a quoted value, and a bare GUID.
    const auto set = chn({"set", file, "NCPROP_MODIFIED=2001-03-07 12:05:00", "NCPROP_STATUS=1,-2,3,4,5,6,7",
        "ncprop_dangerous:2=DLT \"x\"", "{5A365320-A937-11D1-B9D8-00A0C930D913}=ab"});
    ASSERT_EQ(set.status, 0) << set.err;
    const auto unset = chn({"unset", file, "NCPROP_OWNER"});
    ASSERT_EQ(unset.status, 0) << unset.err;

    // show prints a header line, then one line per stored value in the formats listed below.
    const auto shown = chn({"show", file});
    ASSERT_EQ(shown.status, 0) << shown.err;
    const char* const lines[] = {
        "NCPROP_NAME:0 = \"Y\"\n",
        "NCPROP_TARGET:0 = driver \"plover.trg\" variant 0 type \"\"\n",
        "NCPROP_MODIFIED:0 = time 2001-03-07 12:05:00.000 Wednesday\n",
        "NCPROP_STATUS:0 = status 1,-2,3,4,5,6,7\n",
        "NCPROP_DANGEROUS:2 = \"DLT \\x22x\\x22\"\n",
        "{5A365320-A937-11D1-B9D8-00A0C930D913}:0 = hex 61 62 00\n",
    };
    for (const char* line : lines)
        EXPECT_NE(shown.out.find(line), std::string::npos) << line << "\nin:\n" << shown.out;
    EXPECT_EQ(shown.out.find("NCPROP_OWNER"), std::string::npos) << shown.out;
    // The header line must come first, at offset 0, and counts the properties in the file.
    EXPECT_EQ(shown.out.find(file + ": channel file, 9 properties\n"), 0u) << shown.out;

    // A second unset of the same property fails with status 1 and names it.
    const auto missing = chn({"unset", file, "NCPROP_OWNER"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("has no NCPROP_OWNER"), std::string::npos) << missing.err;
}

// Texts are stored in Windows-1252: a character it cannot hold is refused,
// named, instead of being stored as "?"; the file keeps its old value.
TEST(ChnTool, TextTheCodePageCannotHoldIsRefused)
{
    TempDir dir;
    const std::string file = dir.file("w.chn");
    ASSERT_EQ(chn({"new", file, "--name", "Zürich €", "--id", file}).status, 0);
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"set", file, "NCPROP_NAME=日本"}, "NCPROP_NAME: \"日\" (U+65E5) cannot be stored"},
        {{"set", file, "NCPROP_OWNER=ops 🙂"}, "NCPROP_OWNER: \"🙂\" (U+1F642) cannot be stored"},
        {{"new", dir.file("v.chn"), "--name", "Ωmega", "--id", "v"},
            "NCPROP_NAME: \"Ω\" (U+03A9) cannot be stored"},
    };
    for (const auto& c : cases) {
        const auto refused = chn(c.args);
        // Each refusal is a value error with status 2, and the message names the character and its
        // code point.
        EXPECT_EQ(refused.status, 2) << refused.err;
        EXPECT_NE(refused.err.find(c.message), std::string::npos) << refused.err;
    }
    // A refused new leaves no file behind.
    EXPECT_FALSE(std::filesystem::exists(dir.file("v.chn")));
    const auto shown = chn({"show", file});
    // The old name, which Windows-1252 can hold, reads back unchanged after the refused set.
    EXPECT_NE(shown.out.find("NCPROP_NAME:0 = \"Zürich €\"\n"), std::string::npos) << shown.out;
}

TEST(ChnTool, LogOnSwitchIsStoredAsANumber)
{
    TempDir dir;
    const std::string file = dir.file("z.chn");
    ASSERT_EQ(chn({"new", file, "--name", "Z", "--id", file}).status, 0);
    struct Case {
        const char* typed;
        int32_t stored;
        const char* shown;
    };
    const Case cases[] = {
        {"on", 1, "switch on (1)"},
        {"off", 0, "switch off (0)"},
        {"0", 0, "switch off (0)"},
        {"7", 7, "switch on (7)"},
    };
    for (const Case& c : cases) {
        // "on" and "off" become 1 and 0, and an integer is stored as given; show prints any
        // non-zero value as "on".
        const auto set = chn({"set", file, std::string("TRELANPROP_AUTO_LOGIN=") + c.typed});
        ASSERT_EQ(set.status, 0) << c.typed << ": " << set.err;
        TPropList list("CHN", 256);
        ASSERT_EQ(list.Read(file.c_str(), 256), 1);
        const NCGUID autoLogin
            = {0x17D41201, 0xA7D2, 0x11D1, {0xAD, 0xC0, 0x00, 0x00, 0xC0, 0x3E, 0x9C, 0xE7}};
        const std::string bytes = value(list, autoLogin, 0);
        // The switch is stored as a 4-byte integer with no NUL and copied out in host byte order.
        ASSERT_EQ(bytes.size(), 4u) << c.typed;
        int32_t stored;
        std::memcpy(&stored, bytes.data(), sizeof stored);
        EXPECT_EQ(stored, c.stored) << c.typed;
        EXPECT_NE(chn({"show", file}).out.find(std::string("TRELANPROP_AUTO_LOGIN:0 = ") + c.shown),
            std::string::npos)
            << c.typed;
    }
    // Any word other than on, off or an integer is a value error with status 2.
    const auto bad = chn({"set", file, "TRELANPROP_AUTO_LOGIN=yes"});
    EXPECT_EQ(bad.status, 2) << bad.out;
    EXPECT_NE(bad.err.find("on, off or an integer"), std::string::npos) << bad.err;
}

TEST(ChnTool, FilesThatAreNotChannelFiles)
{
    TempDir dir;
    const std::string good = dir.file("good.chn");
    ASSERT_TRUE(mirabo::norvel::test::writeChannelFile(good, good, "Good"));
    std::string damaged = readFile(good);
    // Flips the lowest bit of the last byte, changing a stored value while keeping the file's
    // length.
    damaged.back() ^= 1;
    std::string lowerTag = readFile(good);
    // Only the first byte of the tag changes case, which is enough for the file to be refused.
    lowerTag[0] = 'c';
    ASSERT_TRUE(writeFile(dir.file("damaged.chn"), damaged));
    ASSERT_TRUE(writeFile(dir.file("tag.chn"), lowerTag));
    ASSERT_TRUE(writeFile(dir.file("text.chn"), "[Channel]\nname=x\n"));
    struct Row {
        std::string file;
        const char* message;
    };
    const Row rows[] = {
        {dir.file("damaged.chn"), "not a channel file"},
        {dir.file("tag.chn"), "not a channel file"},
        {dir.file("text.chn"), "not a channel file"},
        {dir.file("missing.chn"), "no such file"},
        {dir.path().string(), "no such file"},
    };
    // Every command gives status 1 and the same message for each kind of bad file, and a directory
    // counts as no such file.
    for (const Row& row : rows) {
        for (const std::vector<std::string>& command : {std::vector<std::string>{"show", row.file},
                 {"set", row.file, "NCPROP_NAME=x"}, {"unset", row.file, "NCPROP_NAME"}}) {
            const auto result = chn(command);
            EXPECT_EQ(result.status, 1) << command[0] << " " << row.file;
            EXPECT_NE(result.err.find(row.file + ": " + row.message), std::string::npos) << result.err;
        }
    }
    // Nothing was written over the damaged file.
    EXPECT_EQ(readFile(dir.file("damaged.chn")), damaged);
}

TEST(ChnTool, UsageErrors)
{
    TempDir dir;
    const std::string file = dir.file("z.chn");
    ASSERT_EQ(chn({"new", file, "--name", "Z", "--id", file}).status, 0);
    const std::string before = readFile(file);
    struct Row {
        std::vector<std::string> args;
        const char* message;
    };
    // Every row is a usage or value error with status 2, before anything is written.
    const Row rows[] = {
        {{}, "Usage:"},
        {{"frob"}, "unknown command"},
        {{"new", dir.file("n.chn"), "--name", "N"}, "needs --name and --id"},
        {{"new", dir.file("n.chn"), "--name"}, "--name needs a value"},
        {{"new", dir.file("n.chn"), "--name", "N", "--id", "I", "--protocol", "telnet.prt"},
            "DRIVER:VARIANT"},
        {{"new", dir.file("n.chn"), "--name", "N", "--id", "I", "--colour", "red"},
            "unknown option --colour"},
        {{"set", file, "NCPROP_NAME"}, "is not PROP[:INDEX]=VALUE"},
        {{"set", file, "NCPROP_COLOUR=red"}, "unknown property"},
        {{"set", file, "NCPROP_NAME:x=a"}, "unknown property"},
        {{"set", file, "{5A365320-A937-11D1-B9D8}=a"}, "unknown property"},
        {{"set", file, "NCPROP_CREATED=2001-02-30 00:00:00"}, "YYYY-MM-DD HH:MM:SS"},
        {{"set", file, "NCPROP_STATUS=1,2,3"}, "seven integers"},
        {{"set", file, "NCPROP_STATUS=1,2,3,4,5,6,7,8"}, "seven integers"},
        {{"show", file, "extra"}, "exactly one FILE"},
    };
    for (const Row& row : rows) {
        const auto result = chn(row.args);
        EXPECT_EQ(result.status, 2) << row.message;
        EXPECT_NE(result.err.find(row.message), std::string::npos) << result.err;
    }
    // No failed new may leave its file behind, and the existing file keeps its bytes.
    EXPECT_FALSE(FileExists(dir.file("n.chn").c_str()));
    EXPECT_EQ(readFile(file), before);

    // --help is not an error: it exits with 0 and prints the usage text to standard output.
    const auto help = chn({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.find("Usage:"), 0u);
}

}  // namespace
