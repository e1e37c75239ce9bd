// Opening channels, loading target drivers and the module's error texts.

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "mml/target_driver.h"
#include "mml_target.h"
#include "tests/mml/channel_fixture.h"
#include "tests/support/loopback.h"

namespace mirabo::mml::test {
namespace {

// Each test gets its own listener port and channel factory, so channels made in one test don't
// reach the next.
class Master : public ::testing::Test {
protected:
    mirabo::test::SilentListener listener;
    Channels channels;
};

TEST_F(Master, OpensWithTheScriptedDriverAndWritesTheSummary)
{
    const NCCHANNEL channel = channels.make(listener.port(), "scripted.trg");
    ASSERT_EQ(MML_IMaster_OpenChannel(channel, 5, nullptr), 1) << MML_IMaster_GetLastError(channel);
    EXPECT_EQ(MML_IMaster_GetLastError(channel), 0u);
    MMLTARGETSUMMARY summary{};
    // NCGetProp returns the number of bytes copied, and a full summary fills the whole structure.
    ASSERT_EQ(NCGetProp(channel, &MMLPROP_TARGET_SUMMARY, 0, &summary, sizeof summary), sizeof summary);
    EXPECT_EQ(summary.size, 44u);
    // 7, 1 and the name are the values the scripted driver's TRG_GetInfo writes for type 0.
    EXPECT_EQ(summary.valueA, 7u);
    EXPECT_EQ(summary.valueB, 1u);
    EXPECT_STREQ(summary.name, "Scripted exchange");
    EXPECT_EQ(MML_IMaster_CloseChannel(channel), 1);
    // The second close finds no open channel: it returns 0 and sets the last error to 1.
    EXPECT_EQ(MML_IMaster_CloseChannel(channel), 0);
    EXPECT_EQ(MML_IMaster_GetLastError(channel), 1u);
}

TEST_F(Master, LongTypeNameIsCutTo31Characters)
{
    // Type index 3 makes the scripted driver report its long name, and the summary keeps only the
    // first 31 characters of it.
    const NCCHANNEL channel = channels.make(listener.port(), "scripted.trg", 3);
    ASSERT_EQ(MML_IMaster_OpenChannel(channel, 0, nullptr), 1);
    MMLTARGETSUMMARY summary{};
    NCGetProp(channel, &MMLPROP_TARGET_SUMMARY, 0, &summary, sizeof summary);
    EXPECT_EQ(
        std::string(summary.name), std::string("Scripted exchange with a very long name").substr(0, 31));
    MML_IMaster_CloseChannel(channel);
}

TEST_F(Master, DriverThatCannotServeLeavesNoChannel)
{
    struct Case {
        const char* file;
        int32_t type;
        uint32_t error;
    };
    // Error 19 is for a driver file that isn't found or is given as a path. Error 20 is for a
    // driver that is loaded but refused. Error 21 is for a driver whose TRG_Init fails.
    const Case cases[] = {
        {"absent.trg", 0, 19},
        {"../lib/scripted.trg", 0, 19},  // names a file beside the module, never a path
        {"scripted.trg", 1, 20},         // interface version 257
        {"nobreak.trg", 0, 20},          // lacks an entry point the module never calls
        {"scripted.trg", 2, 21},         // TRG_Init fails
        {"", 0, 1},                      // no target selection: open error 0 reads as 1
    };
    for (const Case& c : cases) {
        const NCCHANNEL channel = channels.make(listener.port(), c.file, c.type);
        // An empty file name clears the target property altogether, instead of naming a file that
        // is missing.
        if (!*c.file)
            NCSetProp(channel, &NCPROP_TARGET, 0, nullptr, 0);
        EXPECT_EQ(MML_IMaster_OpenChannel(channel, 0, nullptr), 0) << c.file;
        EXPECT_EQ(MML_IMaster_GetLastError(channel), c.error) << c.file << " " << c.type;
        // A close after a failed open returns 0, which shows the failed open left no channel
        // behind.
        EXPECT_EQ(MML_IMaster_CloseChannel(channel), 0);
    }
}

TEST_F(Master, UnknownChannelsAreRefused)
{
    // Channel 0 and a handle that was never made are both refused, with error 1.
    for (const NCCHANNEL channel : {NCCHANNEL(0), NCCHANNEL(0x7777)}) {
        EXPECT_EQ(MML_IMaster_OpenChannel(channel, 0, nullptr), 0);
        EXPECT_EQ(MML_IMaster_GetLastError(channel), 1u);
        EXPECT_EQ(MML_IMaster_VerifyConnection(channel, nullptr, nullptr, 0), 0);
    }
}

TEST(ErrorText, CodesFormatFromTheTable)
{
    struct Case {
        uint32_t code;
        const char* text;
        int32_t result;
    };
    // Codes 5 and 6 share one text. Code 30 is past the table: it returns 0, and "junk" is
    // overwritten with an empty string.
    const Case cases[] = {
        {0, "Success", 1},
        {5, "LPMMLINIT parameter invalid", 1},
        {6, "LPMMLINIT parameter invalid", 1},
        {18, "Printout is bigger than 1 MB", 1},
        {29, "Trelan error", 1},
        {30, "", 0},
    };
    // A thread of its own: it captured no communication error.
    std::thread([&] {
        for (const Case& c : cases) {
            char buffer[64] = "junk";
            EXPECT_EQ(MML_IMaster_FormatError(c.code, buffer, sizeof buffer, 0), c.result);
            EXPECT_STREQ(buffer, c.text);
        }
        char small[8];
        // An 8-byte buffer takes 7 characters and the terminating NUL, so code 1's text is cut to
        // "Channel" and the call still returns 1.
        EXPECT_EQ(MML_IMaster_FormatError(1, small, sizeof small, 0), 1);
        EXPECT_STREQ(small, "Channel");
    }).join();
}

TEST_F(Master, FailedOpenCapturesTheCommunicationErrorForThisThread)
{
    Channels local;
    const NCCHANNEL channel = local.make(listener.port(), "scripted.trg");
    NCDRIVER protocol{};
    std::strcpy(protocol.driverFile, "absent.prt");
    // Naming a protocol driver that doesn't exist makes the open fail at the communication layer,
    // with error 29.
    NCSetProp(channel, &NCPROP_PROTOCOL, 0, &protocol, sizeof protocol);
    EXPECT_EQ(MML_IMaster_OpenChannel(channel, 0, nullptr), 0);
    EXPECT_EQ(MML_IMaster_GetLastError(channel), 29u);
    char text[256];
    // On the thread that failed the open, code 29 formats the captured communication error instead
    // of the table's "Trelan error" text.
    ASSERT_EQ(MML_IMaster_FormatError(29, text, sizeof text, 0), 1);
    EXPECT_STRNE(text, "Trelan error");
    EXPECT_STRNE(text, "");
}

TEST(Interface, KnownIdentifiersAndTheVersionWord)
{
    // Builds identifiers that differ only in data1, so each case below varies one word.
    auto id = [](uint32_t data1) {
        return NCGUID{data1, 0x75E7, 0x11D1, {0xB9, 0xC2, 0x00, 0xA0, 0xC9, 0x30, 0xD9, 0x13}};
    };
    struct Case {
        NCGUID guid;
        uint32_t versionIn;
        int32_t result;
        uint32_t versionOut;
    };
    // AF0 and AF5 are accepted and write back 0x100 whatever version was passed in. AF1 with
    // version 0 is accepted and leaves version at 0. AF6 and a property GUID are refused and zero
    // the version.
    const Case cases[] = {
        {id(0x134FFAF0), 1, 1, 0x100},
        {id(0x134FFAF5), 7, 1, 0x100},
        {id(0x134FFAF1), 0, 1, 0},
        {id(0x134FFAF6), 1, 0, 0},
        {id(0x134FFAF6), 0, 0, 0},
        {NCPROP_TARGET, 3, 0, 0},
    };
    for (const Case& c : cases) {
        uint32_t version = c.versionIn;
        EXPECT_EQ(MML_IMaster_GetInterface(&c.guid, &version, 0), c.result);
        EXPECT_EQ(version, c.versionOut);
    }
    EXPECT_EQ(MML_IMaster_RegisterAssertProc(nullptr), 1);
}

TEST(Catalogue, ListsTheDriversBesideTheModuleWithTheirTypes)
{
    // Scans the library directory and finds scripted.trg by its full path.
    const std::vector<CatalogueEntry> catalogue = buildCatalogue(libraryDirectory());
    const CatalogueEntry* scripted = nullptr;
    for (const CatalogueEntry& entry : catalogue)
        if (entry.path == libraryDirectory() + "/scripted.trg")
            scripted = &entry;
    ASSERT_NE(scripted, nullptr);
    // Type 1 is refused, and the first refusal ends the list.
    ASSERT_EQ(scripted->types.size(), 1u);
    EXPECT_EQ(scripted->types[0].name, "Scripted exchange");
    EXPECT_EQ(scripted->types[0].index, 0);
    // No entry in the catalogue has an empty type list.
    for (const CatalogueEntry& entry : catalogue)
        EXPECT_FALSE(entry.types.empty());
}

}  // namespace
}  // namespace mirabo::mml::test
