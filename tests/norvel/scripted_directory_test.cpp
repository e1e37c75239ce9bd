// The module's side of the directory lookup, run against a directory part
// scripted by the test: start and stop counting, and what a direct
// selection makes of the entry (or the error) the lookup gives.
#include <gtest/gtest.h>

#include <QString>
#include <unistd.h>

#include "norvel.h"
#include "norvel/channel.h"
#include "norvel/directory.h"
#include "platform/settings.h"
#include "tests/norvel/channel_files.h"
#include "tests/support/temp_dir.h"

using mirabo::norvel::DirectoryEntry;
using mirabo::platform::Settings;
using mirabo::test::TempDir;

namespace {

// This is the state shared between the tests and the scripted directory functions below. SetUp
// resets it, so each test starts with an available directory and a found entry with no error.
struct Script {
    int starts = 0;
    int stops = 0;
    bool available = true;
    int error = 0;
    bool found = true;
    DirectoryEntry entry;
    std::string object, host, port;  // as the lookup was asked
} script;

}  // namespace

namespace mirabo::norvel {

// This records the object, host and port it was asked with, so tests can check how the ID string
// was split. entry is written only when found is true. errorText is non-empty only for a non-zero
// scripted error, and that error is the return value.
int directoryLookupDirect(const std::string& object, const std::string& host, const std::string& port,
    DirectoryEntry& entry, bool& found, std::string& errorText)
{
    script.object = object;
    script.host = host;
    script.port = port;
    found = script.found;
    if (found)
        entry = script.entry;
    errorText = script.error ? "scripted failure" : "";
    return script.error;
}

// Only the "no directory" rows of LookupOutcomes set this to false.
bool directoryAvailable()
{
    return script.available;
}

// These counters let FirstStartupStartsAndLastShutdownStops see each time the module starts or
// stops its directory part.
void directoryStartup()
{
    ++script.starts;
}

void directoryShutdown()
{
    ++script.stops;
}

// The selection dialog's Network page browses the directory; these tests
// never show it, so the scripted directory has no servers to browse.
std::vector<DirectoryServer> directoryServers()
{
    return {};
}

DirectoryNode serverNode(std::size_t)
{
    return {};
}

std::string initialServerLabel(std::size_t)
{
    return "unknown state";
}

std::optional<std::string> finalServerLabel(std::size_t)
{
    return std::nullopt;
}

bool fetchChildren(DirectoryNode&)
{
    return false;
}

std::optional<DirectoryEntry> findMatch(const std::string&, int&)
{
    return std::nullopt;
}

}  // namespace mirabo::norvel

namespace {

class ScriptedDirectory : public testing::Test {
protected:
    void SetUp() override
    {
        // Resetting the whole struct first keeps values a previous test left, such as error or
        // found, from reaching this one.
        script = Script{};
        // The DN is listed leaf first. The file name Term1Alpha.chn and the ID part Alpha,Term1
        // checked later are built from the EQ and NE values.
        script.entry.dn = {{"EQ", "Term1"}, {"NE", "Alpha"}, {"O", "Big"}};
        script.entry.attributes = {{"protocol", "telnet"}, {"target", "heron"}};
        script.entry.serverHost = "ldap.example";
        script.entry.serverPort = "389";
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        const std::string prefix
            = std::string("norvel-dir-") + std::to_string(getpid()) + "-" + test->name() + "-";
        // The prefix holds the process ID and test name, so each test gets shared names no other
        // run or test uses.
        setenv("MIRABO_SHM_PREFIX", prefix.c_str(), 1);
        // The machine-scope setting points at the temporary directory. That is why a channel built
        // from a directory entry appears as a file in channels.
        mirabo::platform::Settings::setValue(mirabo::platform::Settings::Scope::Machine,
            "Software\\Arkenor\\Corvane Tools\\ChnFiles", "",
            QString::fromStdString(channels.path().string()));
    }
    std::string text(NCCHANNEL channel, const NCGUID& key, uint32_t index)
    {
        char buffer[512] = {};
        // Passing one byte less than the buffer keeps the last zero byte. The returned string
        // stays terminated even when the property fills the buffer.
        NCGetProp(channel, &key, index, buffer, sizeof buffer - 1);
        return buffer;
    }
    TempDir channels;
};

TEST_F(ScriptedDirectory, FirstStartupStartsAndLastShutdownStops)
{
    struct Step {
        bool startup;
        int starts, stops;
    };
    // The module counts startups. A start happens only when the count goes from 0 to 1, and a stop
    // only when it goes from 1 to 0. For example, after two shutdowns from 1 the count is -1. Two
    // startups then bring it to 0 and then 1, so starts reaches 2 only at the second one.
    const Step steps[] = {
        {true, 1, 0},
        {true, 1, 0},
        {false, 1, 0},
        {false, 1, 1},
        // Below zero nothing stops; coming back up to 0 starts nothing.
        {false, 1, 1},
        {true, 1, 1},
        {true, 2, 1},
        {false, 2, 2},
    };
    int i = 0;
    for (const Step& step : steps) {
        // NCStartup and NCShutDown are both expected to return 1 at every step, even a shutdown
        // below zero.
        EXPECT_EQ(step.startup ? NCStartup(NC_API_VERSION, nullptr) : NCShutDown(), 1) << i;
        EXPECT_EQ(script.starts, step.starts) << i;
        EXPECT_EQ(script.stops, step.stops) << i;
        ++i;
    }
}

TEST_F(ScriptedDirectory, FoundEntryBecomesAChannelInTheChannelDirectory)
{
    // The object is passed on exactly as written, with its blanks and the host's case. The stored
    // ID at the next check is the file path, the object without blanks, then ldap.example and 389,
    // the values the scripted entry carries.
    const std::string id = "O=Big, NE=Alpha, EQ=Term1;LDAP.example;389";
    const NCCHANNEL channel = NCSelectChannelDirectly(id.c_str(), 0);
    ASSERT_NE(channel, 0u);
    EXPECT_EQ(script.object, "O=Big, NE=Alpha, EQ=Term1");
    EXPECT_EQ(script.host, "LDAP.example");
    EXPECT_EQ(script.port, "389");
    const std::string file = channels.file("Term1Alpha.chn");
    EXPECT_EQ(text(channel, NCPROP_CHANNEL_ID, 0), file + ";O=Big,NE=Alpha,EQ=Term1;ldap.example;389");
    EXPECT_EQ(text(channel, NCPROP_NAME, 0), "Term1");
    EXPECT_EQ(text(channel, NCPROP_CHANNEL_ID, 3), "Alpha,Term1");
    NCDRIVER target{};
    EXPECT_EQ(NCGetProp(channel, &NCPROP_TARGET, 0, &target, sizeof target), sizeof target);
    // The driver file name comes from the entry's target attribute heron.
    EXPECT_STREQ(target.driverFile, "trgheron.trg");
    // Held while selected: the same object from another spelling is refused.
    EXPECT_EQ(NCSelectChannelDirectly((file + ";O=Big,NE=Alpha,EQ=Term1;ldap.example;389").c_str(), 0), 0u);
    EXPECT_EQ(NCGetLastError(0), static_cast<uint32_t>(NCERR_INVALID_IDSTRING));
    ASSERT_EQ(NCDeselectChannel(channel), 1);
    // Deselecting keeps the built channel file, which the next step edits and selects again.
    EXPECT_TRUE(FileExists(file.c_str()));

    // Selected again, the file's own properties are kept under the build.
    TPropList list("CHN", 256);
    ASSERT_EQ(list.Read(file.c_str(), 256), 1);
    list.Set(mirabo::norvel::toKey(NCPROP_OWNER), 0, "someone", 8);
    list.Set(mirabo::norvel::toKey(NCPROP_STATUS), 0, "1234", 4);
    ASSERT_EQ(list.Write(file.c_str(), 0), 1);
    const NCCHANNEL again = NCSelectChannelDirectly(id.c_str(), 0);
    ASSERT_NE(again, 0u);
    // A null buffer makes NCGetProp return the stored size. That is 4 for "1234", written without
    // a terminator, so the file's STATUS survived the rebuild from the entry.
    EXPECT_EQ(NCGetProp(again, &NCPROP_STATUS, 0, nullptr, 0), 4u);
    NCDeselectChannel(again);
}

TEST_F(ScriptedDirectory, LookupOutcomes)
{
    // The fallback file's ID string is its own path and its name is Fallback. Rows that give this
    // file still select when the lookup fails.
    const std::string fallback = channels.file("fallback.chn");
    ASSERT_TRUE(mirabo::norvel::test::writeChannelFile(fallback, fallback, "Fallback"));
    struct Row {
        const char* what;
        bool available;
        int error;
        bool found;
        std::string id;
        bool selected;
        uint32_t moduleError;
        std::string name;
    };
    // In the unknown-server row the lookup succeeds but reports no entry. entry is then left
    // unwritten, and the channel comes out with an empty name.
    const Row rows[] = {
        {"no directory", false, 0, true, "NE=Alpha;h;389", false, NCERR_NO_DIRECTORY, ""},
        {"no directory, file given", false, 0, true, fallback + ";NE=Alpha;h;389", true, NCERR_NO_DIRECTORY,
            "Fallback"},
        {"lookup without support", true, NCERR_NO_DIRECTORY, true, "NE=Alpha", false, NCERR_NO_DIRECTORY, ""},
        // Not found or unparsable: the failed channel's own error only.
        {"not found", true, NCERR_SPECIFIC, true, "NE=Alpha;h;389", false, 0, ""},
        {"not found, file given", true, NCERR_SPECIFIC, true, fallback + ";NE=Alpha", true, 0, "Fallback"},
        {"bad object", true, NCERR_DIRECTORY_PARSE, true, "NE=Alpha", false, 0, ""},
        // No configured server with that host and port: an empty channel.
        {"unknown server", true, 0, false, "NE=Alpha;other;1", true, 0, ""},
    };
    for (const Row& row : rows) {
        // Only these three fields change per row. The entry set in SetUp stays the same for every
        // row.
        script.available = row.available;
        script.error = row.error;
        script.found = row.found;
        const NCCHANNEL channel = NCSelectChannelDirectly(row.id.c_str(), 0);
        EXPECT_EQ(channel != 0, row.selected) << row.what;
        // A row expecting 0 right after a row expecting NCERR_NO_DIRECTORY shows that a selection
        // does not keep the previous selection's module error.
        EXPECT_EQ(NCGetLastError(0), row.moduleError) << row.what;
        if (channel) {
            EXPECT_EQ(text(channel, NCPROP_NAME, 0), row.name) << row.what;
            EXPECT_EQ(NCIsChannelSelected(channel), 1);
            NCDeselectChannel(channel);
        }
    }
}

}  // namespace
