// itumml.trg loaded as libmml loads it, with TRGINIT pointing at port and
// property functions of the test: bytes fed in, bytes written, settings kept.

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <map>
#include <string>

#include "itumml.h"
#include "mml_target.h"
#include "platform/module.h"

namespace {

// The lower modules as far as the driver sees them: one port and one
// channel's properties.
struct Lower {
    std::deque<std::string> chunks;  // what the port delivers, one chunk per read
    int32_t failure = 0;             // a negative read result once the chunks are gone
    // Every byte the driver writes through commWrite, in order.
    std::string written;
    // Property values keyed by the GUID's raw bytes and the index, as getProp and setProp see
    // them.
    std::map<std::pair<std::string, uint32_t>, std::string> properties;
    // Counts each setProp call, erasures included, so a test can tell that the driver stored
    // nothing at all.
    int propertyWrites = 0;
};

// The callbacks are plain functions without a context argument, so they reach the test's state
// through this pointer, set in SetUp and cleared in TearDown.
Lower* lower = nullptr;
// The only channel the callbacks serve; a call for any other channel fails.
constexpr NCCHANNEL kChannel = 7;

// The GUID's bytes as a string let it serve as part of the property map's key.
std::string keyOf(const NCGUID* key)
{
    return std::string(reinterpret_cast<const char*>(key), sizeof(NCGUID));
}

// Hands out at most size bytes from the front chunk and drops the chunk once used up, so one read
// never spans two chunks; an empty chunk yields a single 0, and the failure value comes only after
// the last chunk.
int32_t commRead(NCCHANNEL channel, void* buffer, uint32_t size)
{
    if (channel != kChannel)
        return -1;
    if (lower->chunks.empty())
        return lower->failure;
    std::string& chunk = lower->chunks.front();
    uint32_t n = std::min<uint32_t>(size, static_cast<uint32_t>(chunk.size()));
    std::memcpy(buffer, chunk.data(), n);
    chunk.erase(0, n);
    if (chunk.empty())
        lower->chunks.pop_front();
    return static_cast<int32_t>(n);
}

// Returns 1 once the bytes are appended, 0 for a foreign channel.
int32_t commWrite(NCCHANNEL channel, const void* bytes, uint32_t count)
{
    if (channel != kChannel)
        return 0;
    lower->written.append(static_cast<const char*>(bytes), count);
    return 1;
}

// Mode changes are accepted and ignored.
int32_t commMode(NCCHANNEL, uint32_t, uint32_t)
{
    return 0;
}

// As norvel does it: NULL buffer gives the length, else at most size bytes.
uint32_t getProp(NCCHANNEL channel, const NCGUID* key, uint32_t index, void* buffer, uint32_t size)
{
    if (channel != kChannel)
        return 0;
    auto it = lower->properties.find({keyOf(key), index});
    if (it == lower->properties.end())
        return 0;
    uint32_t length = static_cast<uint32_t>(it->second.size());
    if (!buffer)
        return length;
    // A size of 0 copies the whole value; otherwise the copy stops at size, so a 10-byte value
    // read with size 4 gives 4 bytes.
    uint32_t n = size != 0 && size < length ? size : length;
    std::memcpy(buffer, it->second.data(), n);
    return n;
}

int32_t setProp(NCCHANNEL channel, const NCGUID* key, uint32_t index, const void* data, uint32_t size)
{
    if (channel != kChannel)
        return 0;
    ++lower->propertyWrites;
    // A null or empty value removes the property, which storedSettings then reports as "".
    if (!data || size == 0)
        lower->properties.erase({keyOf(key), index});
    else
        lower->properties[{keyOf(key), index}] = std::string(static_cast<const char*>(data), size);
    return 1;
}

// Splits strings that each end in a NUL, stopping at an empty one; "MML>\0>\0" plus the literal's
// own NUL gives {"MML>", ">"}, and null gives an empty vector.
std::vector<std::string> strings(const char* packed)
{
    std::vector<std::string> out;
    for (; packed && *packed; packed += std::strlen(packed) + 1)
        out.emplace_back(packed);
    return out;
}

class TrgDriver : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the module's init runs, since init already reads the channel's settings
        // property.
        lower = &lower_;
        module_ = mirabo::platform::Module(MIRABO_BINARY_DIR "/lib/" ITUMML_FILE);
        ASSERT_TRUE(module_.isLoaded()) << module_.errorString();
// Each entry of TRG_ENTRY_POINTS binds one export, by its name, into the matching field of fn_;
// ExportsEveryEntryPointLibmmlBinds checks that none is left null.
#define TRG_BIND(name, type, field) fn_.field = module_.function<type>(#name);
        TRG_ENTRY_POINTS(TRG_BIND)
#undef TRG_BIND
    }
    void TearDown() override
    {
        // Handles a test did not finish are ended without keeping changes, so no driver outlives
        // its test.
        for (TRGHANDLE handle : handles_)
            fn_.done(handle, 0);
        lower = nullptr;
    }

    TRGINIT record()
    {
        // Zero-filled so each field not set here, typeIndex among them, is 0; the driver writes
        // its control words and state back into this record.
        TRGINIT init{};
        init.size = sizeof(TRGINIT);
        init.commRead = commRead;
        init.commWrite = commWrite;
        init.commMode = commMode;
        init.getProp = getProp;
        init.setProp = setProp;
        init.state = TRG_STATE_RELEASED;
        return init;
    }
    // Starts the driver on the record, which must outlive the handle.
    TRGHANDLE start(TRGINIT& init)
    {
        TRGHANDLE handle = fn_.init(kChannel, &init);
        if (handle)
            handles_.push_back(handle);
        return handle;
    }
    void finish(TRGHANDLE handle, uint32_t keep)
    {
        // Taken out first so TearDown does not end the same handle again.
        std::erase(handles_, handle);
        EXPECT_EQ(fn_.done(handle, keep), 1);
    }
    void setSettings(const std::string& text)
    {
        // Stored as a C string with its NUL, under index 0 of the settings property.
        lower_.properties[{keyOf(&ITUMMLPROP_SETTINGS), 0}] = text + '\0';
    }
    std::string storedSettings()
    {
        auto it = lower_.properties.find({keyOf(&ITUMMLPROP_SETTINGS), 0});
        // A missing property reads as an empty string.
        return it == lower_.properties.end() ? std::string() : it->second;
    }

    Lower lower_;
    mirabo::platform::Module module_;
    TRGFUNCTIONS fn_{};
    std::vector<TRGHANDLE> handles_;
};

TEST_F(TrgDriver, ExportsEveryEntryPointLibmmlBinds)
{
// The check runs over the same list as the binding, so a new entry point is covered without
// editing this test.
#define TRG_CHECK(name, type, field) EXPECT_NE(reinterpret_cast<void*>(fn_.field), nullptr) << #name;
    TRG_ENTRY_POINTS(TRG_CHECK)
#undef TRG_CHECK
}

TEST_F(TrgDriver, OffersOneLoadableType)
{
    TRGINFO info{};
    info.size = sizeof(TRGINFO);
    ASSERT_NE(fn_.getInfo(&info, 0), 0);
    EXPECT_EQ(info.version, TRG_VERSION);
    EXPECT_EQ(info.valueB & TRG_INFO_HIDDEN, 0u);
    ASSERT_NE(info.name, nullptr);
    EXPECT_GT(std::strlen(info.name), 0u);

    // Indexes past the single type, and negative ones, are refused.
    for (int32_t index : {1, -1}) {
        TRGINFO other{};
        other.size = sizeof(TRGINFO);
        EXPECT_EQ(fn_.getInfo(&other, index), 0) << index;
    }
    TRGINFO wrongSize{};
    // A size that does not match TRGINFO is refused, as is a null record.
    wrongSize.size = 40;
    EXPECT_EQ(fn_.getInfo(&wrongSize, 0), 0);
    EXPECT_EQ(fn_.getInfo(nullptr, 0), 0);
}

TEST_F(TrgDriver, InitRefusesRecordsItCannotUse)
{
    TRGINIT shortRecord = record();
    // A record shorter than TRGINIT, a type index other than the one getInfo offers, and a null
    // record all give a null handle.
    shortRecord.size = 56;
    TRGINIT otherType = record();
    otherType.typeIndex = 1;
    EXPECT_EQ(start(shortRecord), nullptr);
    EXPECT_EQ(start(otherType), nullptr);
    EXPECT_EQ(fn_.init(kChannel, nullptr), nullptr);
}

TEST_F(TrgDriver, WithoutSettingsListsAreTheDefaults)
{
    TRGINIT init = record();
    TRGHANDLE handle = start(init);
    ASSERT_NE(handle, nullptr);
    // The last argument picks the list in use (0) or the driver's default (1); with nothing stored
    // the two agree for every list from 1 to TRG_LIST_COUNT.
    for (uint32_t list = 1; list <= TRG_LIST_COUNT; ++list) {
        ASSERT_NE(fn_.getStrings(handle, list, 0), nullptr) << list;
        EXPECT_EQ(strings(fn_.getStrings(handle, list, 0)), strings(fn_.getStrings(handle, list, 1))) << list;
    }
    EXPECT_TRUE(strings(fn_.getStrings(handle, TRG_LIST_UNUSED, 0)).empty());
    // List numbers outside 1 to TRG_LIST_COUNT give null rather than an empty list.
    EXPECT_EQ(fn_.getStrings(handle, 0, 0), nullptr);
    EXPECT_EQ(fn_.getStrings(handle, TRG_LIST_COUNT + 1, 0), nullptr);
    // Commands end with a carriage return, as any MML terminal sends them.
    EXPECT_EQ(init.ctrlSend, '\r' | TRG_CTRL_USED | TRG_CTRL_CHANGEABLE);
    EXPECT_EQ(init.state, TRG_STATE_RELEASED);
}

TEST_F(TrgDriver, ChannelSettingsReachListsClassesAndControlWords)
{
    // Each settings line is a name and a value: a prompt list, a header pattern where # stands for
    // a digit, the send character as a decimal number, and a fault prefix.
    setSettings("prompt MML>\nheader EX ####\nctrl-send 10\nfault ERR\n");
    TRGINIT init = record();
    TRGHANDLE handle = start(init);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(strings(fn_.getStrings(handle, TRG_LIST_PROMPT, 0)), std::vector<std::string>{"MML>"});
    // Index 1 still gives the default prompts, untouched by the settings.
    EXPECT_NE(strings(fn_.getStrings(handle, TRG_LIST_PROMPT, 1)), std::vector<std::string>{"MML>"});
    EXPECT_EQ(init.ctrlSend, 10 | TRG_CTRL_USED | TRG_CTRL_CHANGEABLE);
    EXPECT_EQ(fn_.isPrintout(handle, 0, "EX 1234"), TRG_LINE_HEADER);
    EXPECT_EQ(fn_.isPrintout(handle, 0, "MIRABO-SIM  2026-12-12  21:30:00"), TRG_LINE_TEXT);
    uint32_t code = 0;
    EXPECT_EQ(fn_.faultCode(handle, "ERR 9", &code), 1);
    EXPECT_EQ(code, 9u);
    // With ERR as the fault prefix a default-style line is no fault, and code keeps the 9 from the
    // previous call; a null out pointer also gives 0.
    EXPECT_EQ(fn_.faultCode(handle, "FAULT CODE 8", &code), 0);
    EXPECT_EQ(code, 9u);
    EXPECT_EQ(fn_.faultCode(handle, "ERR 9", nullptr), 0);
}

TEST_F(TrgDriver, PageChangesAreStoredOnlyWhenKept)
{
    TRGINIT init = record();
    TRGHANDLE handle = start(init);
    ASSERT_NE(handle, nullptr);
    const char* before = fn_.getStrings(handle, TRG_LIST_PROMPT, 0);
    std::vector<std::string> old = strings(before);
    EXPECT_EQ(fn_.setStrings(handle, TRG_LIST_PROMPT, "MML>\0>\0"), 1);
    // The prompt list change is taken, while this change to the error list is refused with 0.
    EXPECT_EQ(fn_.setStrings(handle, TRG_LIST_ERROR, "NO\0"), 0);
    // libmml fetches the lists again after a change; until then the list it
    // holds must stay readable and unchanged.
    EXPECT_EQ(strings(before), old);
    // The record's control word changes as well, yet with keep 0 neither change reaches the
    // property.
    init.ctrlBreak = TRG_CTRL_CHANGEABLE;
    finish(handle, 0);
    EXPECT_EQ(lower_.propertyWrites, 0);

    handle = start(init);
    EXPECT_EQ(fn_.setStrings(handle, TRG_LIST_PROMPT, "MML>\0>\0"), 1);
    init.ctrlBreak = TRG_CTRL_CHANGEABLE;
    // With keep 1 the new prompts and break word are stored; the error list was only ever changed
    // on the earlier handle, so no error line is written.
    finish(handle, 1);
    EXPECT_EQ(storedSettings().find("error"), std::string::npos) << storedSettings();

    TRGINIT again = record();
    handle = start(again);
    // A new handle reads the stored text back: both prompts, and a break word without
    // TRG_CTRL_USED, as the record was last set.
    EXPECT_EQ(strings(fn_.getStrings(handle, TRG_LIST_PROMPT, 0)), (std::vector<std::string>{"MML>", ">"}));
    EXPECT_EQ(again.ctrlBreak & TRG_CTRL_USED, 0u);

    // Back to the defaults: nothing left to store.
    EXPECT_EQ(fn_.setStrings(handle, TRG_LIST_PROMPT, nullptr), 1);
    EXPECT_EQ(fn_.setDefaults(handle, &again), 1);
    finish(handle, 1);
    EXPECT_EQ(storedSettings(), "");
}

TEST_F(TrgDriver, DefaultRestoresTheDriversControlWords)
{
    // Started before any settings exist, so plain holds the driver's own control words.
    TRGINIT plain = record();
    ASSERT_NE(start(plain), nullptr);
    setSettings("ctrl-send 10\nctrl-connect off\nctrl-break 27\n");
    TRGINIT custom = record();
    TRGHANDLE handle = start(custom);
    ASSERT_NE(handle, nullptr);
    EXPECT_NE(custom.ctrlSend, plain.ctrlSend);
    EXPECT_EQ(fn_.setDefaults(handle, &custom), 1);
    EXPECT_EQ(custom.ctrlConnect, plain.ctrlConnect);
    EXPECT_EQ(custom.ctrlRelease, plain.ctrlRelease);
    EXPECT_EQ(custom.ctrlSend, plain.ctrlSend);
    EXPECT_EQ(custom.ctrlBreak, plain.ctrlBreak);
}

TEST_F(TrgDriver, ReadHandsOnThePortsBytesAndFailures)
{
    std::string all(256, '\0');
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<char>(i);
    // Traced with size 255: "<" gives 1, the empty chunk gives 0, the 256 bytes come as 255 and
    // then 1, and only after that does -3 come through.
    lower_.chunks = {"<", "", all};
    lower_.failure = -3;
    TRGINIT init = record();
    TRGHANDLE handle = start(init);
    ASSERT_NE(handle, nullptr);

    char buffer[256];
    EXPECT_EQ(fn_.read(handle, buffer, 255), 1);
    EXPECT_EQ(buffer[0], '<');
    EXPECT_EQ(fn_.read(handle, buffer, 255), 0);
    std::string got;
    for (int32_t n; (n = fn_.read(handle, buffer, 255)) > 0;)
        got.append(buffer, n);
    EXPECT_EQ(got, all);
    EXPECT_EQ(fn_.read(handle, buffer, 255), -3);
}

TEST_F(TrgDriver, WriteReachesThePort)
{
    TRGINIT init = record();
    TRGHANDLE handle = start(init);
    ASSERT_NE(handle, nullptr);
    const char command[] = "DISPSUB:DN=2001;\r\xff";
    // sizeof minus 1 leaves out the literal's closing NUL, so the trailing 0xff is the last byte
    // that must reach the port unchanged.
    fn_.write(handle, command, sizeof command - 1);
    EXPECT_EQ(lower_.written, std::string(command, sizeof command - 1));
}

// One row: the settings text, which entry point to call, the bytes expected at the port, the
// call's result and the state left in the record.
struct ConnectionCase {
    const char* name;
    const char* settings;
    int call;  // 0 connect, 1 connect with texts, 2 release, 3 break
    std::string written;
    int32_t result;
    int32_t state;
};

TEST_F(TrgDriver, ConnectReleaseAndBreakWriteTheConfiguredCharacters)
{
    // By default connect puts the send character after each text it writes, returns 1 and sets
    // TRYING; release writes the release command and the send character; break writes one 0x03
    // byte. The "release nothing" row shows the default release control word sends nothing.
    const ConnectionCase cases[] = {
        {"connect", "", 0, "\r", 1, TRG_STATE_TRYING},
        {"connect texts", "", 1, "OPERATOR\rSECRET\r", 1, TRG_STATE_TRYING},
        {"connect texts, LF", "ctrl-send 10", 1, "OPERATOR\nSECRET\n", 1, TRG_STATE_TRYING},
        {"connect off", "ctrl-connect off", 0, "", 0, TRG_STATE_RELEASED},
        {"release", "", 2, "END;\r", 0, TRG_STATE_RELEASED},
        {"release char", "ctrl-release 4\nrelease-command", 2, "\x04", 0, TRG_STATE_RELEASED},
        {"release command", "release-command BYE;", 2, "BYE;\r", 0, TRG_STATE_RELEASED},
        {"release nothing", "release-command", 2, "", 0, TRG_STATE_RELEASED},
        {"break", "", 3, "\x03", 0, TRG_STATE_RELEASED},
        {"break off", "ctrl-break off", 3, "", 0, TRG_STATE_RELEASED},
    };
    for (const ConnectionCase& c : cases) {
        // Settings are replaced before each start, and each handle ends with keep 0, so no row
        // carries into the next.
        setSettings(c.settings);
        lower_.written.clear();
        TRGINIT init = record();
        TRGHANDLE handle = start(init);
        ASSERT_NE(handle, nullptr) << c.name;
        int32_t result = 0;
        switch (c.call) {
        case 0:
            // A null text and an empty one add nothing, leaving only the send character.
            result = fn_.connect(handle, nullptr, "", 1);
            break;
        case 1:
            result = fn_.connect(handle, "OPERATOR", "SECRET", 0);
            break;
        case 2:
            result = fn_.release(handle, 1);
            break;
        case 3:
            result = fn_.breakOff(handle);
            break;
        }
        EXPECT_EQ(lower_.written, c.written) << c.name;
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(init.state, c.state) << c.name;
        finish(handle, 0);
    }
}

TEST_F(TrgDriver, CapabilitiesFollowTheControlWords)
{
    setSettings("ctrl-connect off\nctrl-break off\nrelease-command BYE;\n");
    TRGINIT init = record();
    TRGHANDLE handle = start(init);
    ASSERT_NE(handle, nullptr);
    // Connect and break are off, yet a release command alone is enough to allow a release.
    EXPECT_EQ(fn_.canConnect(handle), 0);
    EXPECT_EQ(fn_.canBreak(handle), 0);
    EXPECT_EQ(fn_.canRelease(handle), 1);
    setSettings("release-command\n");
    TRGINIT quiet = record();
    TRGHANDLE withoutRelease = start(quiet);
    ASSERT_NE(withoutRelease, nullptr);
    // No release command and the default release word leave nothing to send, so release is not
    // offered.
    EXPECT_EQ(fn_.canRelease(withoutRelease), 0);
    // The property page changes the record; the driver follows it at once.
    init.ctrlConnect = 5 | TRG_CTRL_USED;
    EXPECT_EQ(fn_.canConnect(handle), 1);
    // Both texts are null, so the only byte written is the new connect character.
    fn_.connect(handle, nullptr, nullptr, 1);
    EXPECT_EQ(lower_.written, "\x05");
}

}  // namespace
