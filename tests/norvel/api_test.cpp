/*
 * Tests the norvel channel API: startup and error texts, per-channel local-data slots, property
 * sizes and truncation, refusals for dead identifiers, selection from channel files, and writing
 * properties back on deselect or to a default file. The fixture gives each test its own
 * shared-memory prefix in MIRABO_SHM_PREFIX, built from the process id and the test name, so tests
 * do not share module state. It also points the machine-wide ChnFiles setting at a temporary
 * directory, which is where default.chn is written. Channels come from .chn files written into a
 * second temporary directory and are selected directly with NCSEL_NO_TABLE.
 */
#include <gtest/gtest.h>

#include <QString>
#include <cstring>
#include <unistd.h>

#include "norvel.h"
#include "platform/settings.h"
#include "tests/norvel/channel_files.h"
#include "tests/support/temp_dir.h"

using mirabo::norvel::test::key;
using mirabo::norvel::test::writeChannelFile;
using mirabo::platform::Settings;
using mirabo::test::TempDir;

namespace {

class Api : public testing::Test {
protected:
    void SetUp() override
    {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        const std::string prefix
            = std::string("norvel-api-") + std::to_string(getpid()) + "-" + test->name() + "-";
        // Overwrites any existing value. The prefix looks like "norvel-api-<pid>-<test name>-".
        setenv("MIRABO_SHM_PREFIX", prefix.c_str(), 1);
        // The channel directory setting. With NCWP_DEFAULT, WritePropertiesToFile writes
        // default.chn there.
        mirabo::platform::Settings::setValue(mirabo::platform::Settings::Scope::Machine,
            "Software\\Arkenor\\Corvane Tools\\ChnFiles", "",
            QString::fromStdString(channels.path().string()));
    }

    // Writes <name>.chn into `dir` and selects it. The result is 0 if selection fails, which
    // callers assert against.
    NCCHANNEL select(const std::string& name)
    {
        const std::string path = dir.file(name + ".chn");
        EXPECT_TRUE(writeChannelFile(path, path, name));
        return NCSelectChannelDirectly(path.c_str(), NCSEL_NO_TABLE);
    }

    TempDir dir;
    TempDir channels;
};

// Only version 256 with a null reserved pointer starts the module. 255 and 257 are both refused,
// and so is a non-null reserved pointer. The outcome is read from the module error,
// NCGetLastError(0).
TEST_F(Api, StartupChecksVersionAndReserved)
{
    int reserved = 0;
    struct Row {
        uint32_t version;
        const void* reserved;
        int32_t result;
        uint32_t error;
    };
    const Row rows[] = {
        {256, nullptr, 1, NCERR_SUCCESS},
        {257, nullptr, 0, NCERR_INVALID_VERSION},
        {255, nullptr, 0, NCERR_INVALID_VERSION},
        {256, &reserved, 0, NCERR_INVALID_VERSION},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(NCStartup(row.version, row.reserved), row.result) << row.version;
        EXPECT_EQ(NCGetLastError(0), row.error) << row.version;
        if (row.result) {
            // Only a successful startup is shut down again, keeping startups and shutdowns paired.
            EXPECT_EQ(NCShutDown(), 1);
        }
    }
}

TEST_F(Api, FormatErrorTexts)
{
    struct Row {
        uint32_t code;
        int32_t result;
        const char* text;
    };
    const Row rows[] = {
        {0, 1, "Success"},
        {1, 1, "Channel ID is invalid"},
        {4, 1, "Invalid index specified"},
        {5, 1, "Invalid API version or invalid value for parameter lpReserved"},
        {6, 1, "Invalid channel identifier"},
        {7, 1, "There is no connection to LDAP server"},
        {10, 1, "The Channel ID string input parameter is invalid"},
        {11, 0, ""},
        {12, 0, ""},
        {0xFFFFFFFF, 0, ""},
    };
    for (const Row& row : rows) {
        char buffer[100];
        // The 'x' fill shows that a NUL is written even when the code is unknown and the call
        // returns 0.
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(NCFormatError(row.code, buffer, sizeof buffer, nullptr), row.result) << row.code;
        EXPECT_STREQ(buffer, row.text) << row.code;
    }
    // Cut to the buffer, NUL included.
    char small[8];
    // "Channel ID is invalid" in 8 bytes leaves 7 characters plus the NUL, so "Channel".
    EXPECT_EQ(NCFormatError(1, small, sizeof small, nullptr), 1);
    EXPECT_STREQ(small, "Channel");
}

TEST_F(Api, LocalDataIndicesAndSlots)
{
    // Indices are counted per process: this test owns the first ones.
    const NCCHANNEL early = select("Early");
    ASSERT_NE(early, 0u);
    EXPECT_EQ(NCAllocIndex(), 1u);
    EXPECT_EQ(NCAllocIndex(), 2u);
    const NCCHANNEL late = select("Late");
    ASSERT_NE(late, 0u);
    for (const NCCHANNEL channel : {early, late}) {
        for (uint32_t index : {1u, 2u})
            EXPECT_EQ(NCGetHandleToLocalData(channel, index), 0u);
    }
    EXPECT_EQ(NCSetHandleToLocalData(early, 1, 7), 0u);
    // Setting a slot returns its previous value, first 0 and then 7.
    EXPECT_EQ(NCSetHandleToLocalData(early, 1, 9), 7u);
    EXPECT_EQ(NCGetHandleToLocalData(early, 1), 9u);
    EXPECT_EQ(NCGetHandleToLocalData(late, 1), 0u);
    // Pointer-sized values survive.
    const uintptr_t pointer = reinterpret_cast<uintptr_t>(this);
    NCSetHandleToLocalData(late, 2, pointer);
    EXPECT_EQ(NCGetHandleToLocalData(late, 2), pointer);

    // 5 was never allocated. Freeing it fails with NCERR_INVALID_INDEX, while freeing 1 succeeds
    // and clears the error.
    EXPECT_EQ(NCFreeIndex(5), 0);
    EXPECT_EQ(NCGetLastError(0), static_cast<uint32_t>(NCERR_INVALID_INDEX));
    EXPECT_EQ(NCFreeIndex(1), 1);
    EXPECT_EQ(NCGetLastError(0), 0u);
    // Index 1, just freed, is not handed out again; the next one is 3.
    EXPECT_EQ(NCAllocIndex(), 3u);
    // A channel live at the allocation gets the new slot.
    EXPECT_EQ(NCGetHandleToLocalData(early, 3), 0u);
    EXPECT_EQ(NCGetLastError(0), 0u);

    struct Row {
        NCCHANNEL channel;
        uint32_t index;
        uint32_t getError;
    };
    // Index 0 and index 4 are not allocated, and 0 and an invented handle name no channel. Each
    // refused read returns 0 with its error, and each refused write returns 0.
    const Row refused[] = {
        {0, 1, NCERR_INVALID_CHANNEL},
        {early + late + 1000, 1, NCERR_INVALID_CHANNEL},
        {early, 0, NCERR_INVALID_INDEX},
        {early, 4, NCERR_INVALID_INDEX},
    };
    for (const Row& row : refused) {
        EXPECT_EQ(NCGetHandleToLocalData(row.channel, row.index), 0u);
        EXPECT_EQ(NCGetLastError(0), row.getError) << row.channel << "/" << row.index;
        EXPECT_EQ(NCSetHandleToLocalData(row.channel, row.index, 5), 0u);
    }
    NCDeselectChannel(early);
    NCDeselectChannel(late);
}

// The NCDRIVER record is stored as 516 bytes. A null buffer or a zero size returns that full size
// without copying. A smaller buffer gets exactly its size, and the 0x55 byte after 100 shows
// nothing beyond it is written. Index 1 and the unset target read as absent, 0.
TEST_F(Api, PropertySizesAndTruncation)
{
    const NCCHANNEL channel = select("Props");
    ASSERT_NE(channel, 0u);
    NCDRIVER record{};
    std::strcpy(record.driverFile, "telnet.prt");
    EXPECT_EQ(NCSetProp(channel, &NCPROP_PROTOCOL, 0, &record, sizeof record), 1);

    char buffer[600];
    EXPECT_EQ(NCGetProp(channel, &NCPROP_TARGET, 0, nullptr, 0), 0u);
    EXPECT_EQ(NCGetProp(channel, &NCPROP_PROTOCOL, 0, nullptr, 0), 516u);
    EXPECT_EQ(NCGetProp(channel, &NCPROP_PROTOCOL, 1, nullptr, 0), 0u);
    std::memset(buffer, 0x55, sizeof buffer);
    EXPECT_EQ(NCGetProp(channel, &NCPROP_PROTOCOL, 0, buffer, 100), 100u);
    EXPECT_EQ(std::memcmp(buffer, &record, 100), 0);
    EXPECT_EQ(static_cast<unsigned char>(buffer[100]), 0x55);
    EXPECT_EQ(NCGetProp(channel, &NCPROP_PROTOCOL, 0, buffer, 0), 516u);
    EXPECT_EQ(NCGetProp(channel, &NCPROP_PROTOCOL, 0, buffer, 600), 516u);
    EXPECT_EQ(std::memcmp(buffer, &record, 516), 0);

    // A text cut short carries no NUL.
    EXPECT_EQ(NCSetProp(channel, &NCPROP_OWNER, 0, "operator", 9), 1);
    std::memset(buffer, 'x', sizeof buffer);
    // "operator" was stored as 9 bytes with its NUL. Reading 4 gives "oper" with no terminator,
    // and the fifth byte is still 'x'.
    EXPECT_EQ(NCGetProp(channel, &NCPROP_OWNER, 0, buffer, 4), 4u);
    EXPECT_EQ(std::string(buffer, 5), "operx");

    // Emptied: reads as absent and is not written to the file.
    EXPECT_EQ(NCSetProp(channel, &NCPROP_OWNER, 0, nullptr, 0), 1);
    EXPECT_EQ(NCGetProp(channel, &NCPROP_OWNER, 0, nullptr, 0), 0u);
    EXPECT_EQ(NCGetProp(channel, &NCPROP_OWNER, 0, buffer, 10), 0u);
    ASSERT_EQ(NCDeselectChannel(channel), 1);
    TPropList file("CHN", 256);
    ASSERT_EQ(file.Read(dir.file("Props.chn").c_str(), 256), 1);
    EXPECT_EQ(file.Get(key(NCPROP_OWNER), 0, nullptr, 0), 0u);
    for (const TProperty* p = file.First(); p; p = p->next)
        EXPECT_FALSE(p->identifier == key(NCPROP_OWNER));
    EXPECT_EQ(file.Get(key(NCPROP_PROTOCOL), 0, nullptr, 0), 516u);
}

// Both 0 and a deselected handle are refused with NCERR_INVALID_IDENTIFIER by every call that
// takes a channel.
TEST_F(Api, RefusedIdentifiers)
{
    const NCCHANNEL channel = select("Gone");
    ASSERT_NE(channel, 0u);
    ASSERT_EQ(NCDeselectChannel(channel), 1);
    char buffer[16];
    for (const NCCHANNEL dead : {NCCHANNEL{0}, channel}) {
        EXPECT_EQ(NCGetProp(dead, &NCPROP_NAME, 0, buffer, sizeof buffer), 0u);
        EXPECT_EQ(NCGetLastError(0), static_cast<uint32_t>(NCERR_INVALID_IDENTIFIER));
        EXPECT_EQ(NCSetProp(dead, &NCPROP_NAME, 0, "x", 2), 0);
        EXPECT_EQ(NCGetLastError(0), static_cast<uint32_t>(NCERR_INVALID_IDENTIFIER));
        EXPECT_EQ(NCDeselectChannel(dead), 0);
        EXPECT_EQ(NCGetLastError(0), static_cast<uint32_t>(NCERR_INVALID_IDENTIFIER));
        EXPECT_EQ(NCIsChannelSelected(dead), 0);
    }
    // A dead identifier is "invalid", and says so in the module error too.
    EXPECT_EQ(NCGetLastError(channel), 1u);
    EXPECT_EQ(NCGetLastError(0), 1u);
    EXPECT_EQ(NCWritePropertiesToFile(channel, nullptr, NCWP_OVERWRITE), 1);
    EXPECT_EQ(NCGetLastError(0), 1u);
    // Handles are not reused.
    const NCCHANNEL next = select("Next");
    // A new selection gets a different handle from the dead one, and its own error starts at 0.
    EXPECT_NE(next, channel);
    EXPECT_EQ(NCGetLastError(next), 0u);
    NCDeselectChannel(next);
}

// Selection with no usable file gives 0 and leaves the module error at 0. This covers a missing
// file, one holding only "CHN", a directory and an empty string. Extra semicolons around a path
// still select it. A directory object with no directory reachable sets NCERR_NO_DIRECTORY, and a
// file path given with it still selects the channel.
TEST_F(Api, DirectSelectionFromFile)
{
    const std::string path = dir.file("Alpha.chn");
    ASSERT_TRUE(writeChannelFile(path, path, "Alpha"));
    ASSERT_TRUE(mirabo::test::writeFile(dir.file("broken.chn"), "CHN"));
    struct Row {
        std::string id;
        bool selected;
        uint32_t error;
    };
    const Row rows[] = {
        {path, true, 0},
        {";;" + path + ";", true, 0},
        {dir.file("missing.chn"), false, 0},
        {dir.file("broken.chn"), false, 0},
        {dir.path().string(), false, 0},
        {"", false, 0},
        // An object without a directory: error 7, then the file decides.
        {"NE=Alpha,EQ=Term1;ldap.example;389", false, NCERR_NO_DIRECTORY},
        {path + ";NE=Alpha,EQ=Term1;ldap.example;389", true, NCERR_NO_DIRECTORY},
    };
    for (const Row& row : rows) {
        const NCCHANNEL channel = NCSelectChannelDirectly(row.id.c_str(), NCSEL_NO_TABLE);
        EXPECT_EQ(channel != 0, row.selected) << row.id;
        EXPECT_EQ(NCGetLastError(0), row.error) << row.id;
        if (!channel)
            continue;
        EXPECT_EQ(NCIsChannelSelected(channel), 1);
        EXPECT_EQ(NCGetLastError(channel), 0u);
        char name[16] = {};
        // "Alpha" plus its NUL is 6 bytes.
        EXPECT_EQ(NCGetProp(channel, &NCPROP_NAME, 0, name, sizeof name), 6u);
        EXPECT_STREQ(name, "Alpha");
        NCDeselectChannel(channel);
    }
    // Only a null ID string gives NCERR_INVALID_IDSTRING.
    EXPECT_EQ(NCSelectChannelDirectly(nullptr, 0), 0u);
    EXPECT_EQ(NCGetLastError(0), static_cast<uint32_t>(NCERR_INVALID_IDSTRING));
}

TEST_F(Api, DeselectStampsAndWritesTheFile)
{
    const std::string path = dir.file("Stamp.chn");
    ASSERT_TRUE(writeChannelFile(path, path, "Stamp"));
    const NCCHANNEL channel = NCSelectChannelDirectly(path.c_str(), NCSEL_NO_TABLE);
    ASSERT_NE(channel, 0u);
    EXPECT_EQ(NCSetProp(channel, &NCPROP_OWNER, 0, "op", 3), 1);
    const time_t before = time(nullptr);
    // Deselecting writes the owner to the channel's file and stamps NCPROP_MODIFIED as a 16-byte
    // NCTIME. The stamp is compared field by field with the local calendar date taken from
    // `before`.
    ASSERT_EQ(NCDeselectChannel(channel), 1);

    TPropList file("CHN", 256);
    ASSERT_EQ(file.Read(path.c_str(), 256), 1);
    char owner[8] = {};
    EXPECT_EQ(file.Get(key(NCPROP_OWNER), 0, owner, sizeof owner), 3u);
    EXPECT_STREQ(owner, "op");
    NCTIME modified{};
    ASSERT_EQ(file.Get(key(NCPROP_MODIFIED), 0, &modified, sizeof modified), 16u);
    tm local{};
    localtime_r(&before, &local);
    EXPECT_EQ(modified.year, local.tm_year + 1900);
    EXPECT_EQ(modified.month, local.tm_mon + 1);
    EXPECT_EQ(modified.day, local.tm_mday);
    EXPECT_EQ(modified.dayOfWeek, local.tm_wday);
}

TEST_F(Api, WritePropertiesToFile)
{
    const NCCHANNEL channel = select("Writer");
    ASSERT_NE(channel, 0u);
    const std::string defaults = (channels.path() / "default.chn").string();
    struct Row {
        const char* fileName;
        uint32_t flags;
        int32_t result;
        bool defaultExists;
    };
    // The rows run in order against the same files, each depending on what earlier rows left. A
    // file name together with NCWP_DEFAULT fails and creates nothing. NCWP_DEFAULT creates
    // default.chn, then fails without NCWP_OVERWRITE because the file exists, then succeeds with
    // it. Flags 0 and NCWP_OVERWRITE do the same for the channel's own file.
    const Row rows[] = {
        {"elsewhere.chn", NCWP_DEFAULT | NCWP_OVERWRITE, 0, false},
        {nullptr, NCWP_DEFAULT, 1, true},
        {nullptr, NCWP_DEFAULT, 0, true},
        {nullptr, NCWP_DEFAULT | NCWP_OVERWRITE, 1, true},
        // The channel's own file exists already.
        {nullptr, 0, 0, true},
        {nullptr, NCWP_OVERWRITE, 1, true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(NCWritePropertiesToFile(channel, row.fileName, row.flags), row.result) << row.flags;
        EXPECT_EQ(FileExists(defaults.c_str()) == 1, row.defaultExists) << row.flags;
    }
    TPropList file("CHN", 256);
    ASSERT_EQ(file.Read(defaults.c_str(), 256), 1);
    char name[16] = {};
    // "Writer" plus its NUL is 7 bytes.
    EXPECT_EQ(file.Get(key(NCPROP_NAME), 0, name, sizeof name), 7u);
    EXPECT_STREQ(name, "Writer");
    NCDeselectChannel(channel);
}

TEST_F(Api, NoChannelDirectoryIsTheChannelsError)
{
    const NCCHANNEL channel = select("Lost");
    ASSERT_NE(channel, 0u);
    // With the ChnFiles setting removed, TMPDIR and XDG_DATA_HOME are pointed at Lost.chn, a
    // regular file written by select, so no channel directory can be made below them.
    mirabo::platform::Settings::removeKey(
        mirabo::platform::Settings::Scope::Machine, "Software\\Arkenor\\Corvane Tools\\ChnFiles");
    const std::string blocked = dir.file("Lost.chn");
    const std::string savedTmp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    const std::string savedData = std::getenv("XDG_DATA_HOME");
    // Paths below a regular file can never become directories.
    setenv("TMPDIR", blocked.c_str(), 1);
    setenv("XDG_DATA_HOME", blocked.c_str(), 1);
    EXPECT_EQ(NCWritePropertiesToFile(channel, nullptr, NCWP_DEFAULT | NCWP_OVERWRITE), 0);
    // The failure is recorded as the channel's error, read through the channel handle.
    EXPECT_EQ(NCGetLastError(channel), static_cast<uint32_t>(NCERR_NO_CHANNEL_DIRECTORY));
    // TMPDIR is unset again if it had no value before. Otherwise the saved value is put back.
    if (savedTmp.empty())
        unsetenv("TMPDIR");
    else
        setenv("TMPDIR", savedTmp.c_str(), 1);
    setenv("XDG_DATA_HOME", savedData.c_str(), 1);
    // The channel itself is still fine and still writes its own file.
    EXPECT_EQ(NCDeselectChannel(channel), 1);
    EXPECT_EQ(NCGetLastError(0), 0u);
}

TEST_F(Api, InteractiveSelectionIsNotAvailable)
{
    // Interactive selection always returns 0 here, with NCERR_SPECIFIC as the module error.
    EXPECT_EQ(NCSelectChannel(nullptr, 0, "Select"), 0u);
    EXPECT_EQ(NCGetLastError(0), static_cast<uint32_t>(NCERR_SPECIFIC));
}

// A provider that does nothing and returns 0, used only to fill registration slots.
int32_t provider(NCCHANNEL, void*)
{
    return 0;
}

TEST_F(Api, RegisterCallBackTakes32Providers)
{
    // A null provider is refused.
    EXPECT_EQ(NCRegisterCallBack(4, nullptr), 0);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(NCRegisterCallBack(static_cast<uint32_t>(i % 33), provider), 1) << i;
    // 32 registrations are accepted and the 33rd is refused.
    EXPECT_EQ(NCRegisterCallBack(1, provider), 0);
    EXPECT_EQ(NCRegisterAssertProc(nullptr), 1);
}

}  // namespace
