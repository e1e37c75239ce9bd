#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <unistd.h>

#include "norvel.h"
#include "platform/shared_memory.h"
#include "tests/norvel/channel_files.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

using mirabo::norvel::test::writeChannelFile;
using mirabo::test::Process;
using mirabo::test::TempDir;

namespace {

constexpr std::size_t kEntrySize = 554;
constexpr std::size_t kTableSize = 4 + 100 * kEntrySize;

struct Entry {
    uint32_t pid;
    std::string idString;
};

// Each test gets a table of its own and reads it from the shared memory by
// the documented layout: a count, then 100 entries of 554 bytes.
class SharedTable : public testing::Test {
protected:
    void SetUp() override
    {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        prefix = std::string("norvel-") + std::to_string(getpid()) + "-" + test->name() + "-";
        setenv("MIRABO_SHM_PREFIX", prefix.c_str(), 1);
        ASSERT_EQ(NCStartup(NC_API_VERSION, nullptr), 1);
    }
    void TearDown() override
    {
        NCShutDown();
        mirabo::platform::SharedMemory::remove("sharedchanneldataV_1");
        mirabo::platform::NamedMutex::remove("NCMainMutex");
    }

    std::vector<Entry> entries()
    {
        mirabo::platform::SharedMemory memory;
        EXPECT_TRUE(memory.open("sharedchanneldataV_1", kTableSize));
        const auto* bytes = static_cast<const char*>(memory.data());
        uint32_t count;
        std::memcpy(&count, bytes, 4);
        std::vector<Entry> out;
        for (uint32_t i = 0; i < count; ++i) {
            const char* entry = bytes + 4 + i * kEntrySize;
            Entry e;
            std::memcpy(&e.pid, entry, 4);
            e.idString = std::string(entry + 4, strnlen(entry + 4, 256));
            out.push_back(e);
        }
        for (uint32_t i = count; i < 100; ++i) {
            const char* entry = bytes + 4 + i * kEntrySize;
            EXPECT_TRUE(std::all_of(entry, entry + kEntrySize, [](char c) { return c == 0; }))
                << "entry " << i;
        }
        return out;
    }

    std::string channelFile(const std::string& name)
    {
        const std::string path = dir.file(name + ".chn");
        EXPECT_TRUE(writeChannelFile(path, path, name));
        return path;
    }

    std::unique_ptr<Process> holder(const std::string& id, const char* mode)
    {
        return std::make_unique<Process>(std::vector<std::string>{SELECT_HELPER, id, mode});
    }

    std::string prefix;
    TempDir dir;
};

TEST_F(SharedTable, ChannelHeldByLiveProcessIsRefusedUntilReleased)
{
    const std::string alpha = channelFile("Alpha");
    auto first = holder(alpha, "hold");
    ASSERT_EQ(first->readLine(), "selected");
    ASSERT_EQ(entries().size(), 1u);
    EXPECT_EQ(entries()[0].pid, static_cast<uint32_t>(first->pid()));
    EXPECT_EQ(entries()[0].idString, alpha);

    EXPECT_EQ(NCSelectChannelDirectly(alpha.c_str(), 0), 0u);
    EXPECT_EQ(NCGetLastError(0), static_cast<uint32_t>(NCERR_INVALID_IDSTRING));
    // Any other process is refused as well.
    auto second = holder(alpha, "hold");
    EXPECT_EQ(second->readLine(), "refused 10");
    EXPECT_EQ(second->wait(), 1);
    // Leaving the table out is always allowed.
    const NCCHANNEL untracked = NCSelectChannelDirectly(alpha.c_str(), NCSEL_NO_TABLE);
    EXPECT_NE(untracked, 0u);
    EXPECT_EQ(entries().size(), 1u);
    NCDeselectChannel(untracked);

    first->closeInput();
    EXPECT_EQ(first->wait(), 0);
    EXPECT_TRUE(entries().empty());
    const NCCHANNEL channel = NCSelectChannelDirectly(alpha.c_str(), 0);
    ASSERT_NE(channel, 0u);
    EXPECT_EQ(entries().size(), 1u);
    EXPECT_EQ(entries()[0].pid, static_cast<uint32_t>(getpid()));
    NCDeselectChannel(channel);
    EXPECT_TRUE(entries().empty());
}

TEST_F(SharedTable, EntryOfEndedProcessIsIgnoredThenDroppedByTheNextProcess)
{
    const std::string alpha = channelFile("Alpha");
    const std::string beta = channelFile("Beta");
    // This process maps the table before the other one leaves its entry.
    const NCCHANNEL betaChannel = NCSelectChannelDirectly(beta.c_str(), 0);
    ASSERT_NE(betaChannel, 0u);
    auto leaver = holder(alpha, "leave");
    ASSERT_EQ(leaver->readLine(), "selected");
    const pid_t gone = leaver->pid();
    EXPECT_EQ(leaver->wait(), 0);
    ASSERT_EQ(entries().size(), 2u);

    // The stale entry does not hold the channel, but it still matches, so
    // the channel gets no entry of its own.
    const NCCHANNEL alphaChannel = NCSelectChannelDirectly(alpha.c_str(), 0);
    ASSERT_NE(alphaChannel, 0u);
    auto table = entries();
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[1].pid, static_cast<uint32_t>(gone));

    // A process that maps the table afresh drops entries of ended processes.
    auto next = holder(alpha, "hold");
    EXPECT_EQ(next->readLine(), "selected");
    table = entries();
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].pid, static_cast<uint32_t>(getpid()));
    EXPECT_EQ(table[1].pid, static_cast<uint32_t>(next->pid()));
    next->closeInput();
    EXPECT_EQ(next->wait(), 0);

    NCDeselectChannel(alphaChannel);
    NCDeselectChannel(betaChannel);
    EXPECT_TRUE(entries().empty());
}

TEST_F(SharedTable, FullTableStillGivesUsableChannels)
{
    std::vector<NCCHANNEL> channels;
    for (int i = 0; i < 101; ++i) {
        const NCCHANNEL channel = NCSelectChannelDirectly(channelFile("C" + std::to_string(i)).c_str(), 0);
        ASSERT_NE(channel, 0u) << i;
        channels.push_back(channel);
    }
    const auto table = entries();
    ASSERT_EQ(table.size(), 100u);
    EXPECT_EQ(table.back().idString, dir.file("C99.chn"));

    const NCCHANNEL last = channels.back();
    EXPECT_EQ(NCIsChannelSelected(last), 1);
    const uint32_t value = 0x01020304;
    EXPECT_EQ(NCSetProp(last, &NCPROP_STATUS, 0, &value, sizeof value), 1);
    uint32_t back = 0;
    EXPECT_EQ(NCGetProp(last, &NCPROP_STATUS, 0, &back, sizeof back), sizeof back);
    EXPECT_EQ(back, value);

    // Deselecting one frees a place and the others move up.
    NCDeselectChannel(channels.front());
    EXPECT_EQ(entries().size(), 99u);
    EXPECT_EQ(entries().front().idString, dir.file("C1.chn"));
    for (std::size_t i = 1; i < channels.size(); ++i)
        NCDeselectChannel(channels[i]);
    EXPECT_TRUE(entries().empty());
}

TEST_F(SharedTable, DirectoryChannelsMatchByObjectHostAndPortAndBlanksDoNotCount)
{
    // Two files for the same directory object on the same server are one
    // channel; the live-holder check compares whole strings without blanks.
    const std::string id = dir.file("A.chn") + ";NE=Alpha,EQ=Term1;ldap.example;389";
    const std::string spaced = dir.file("A.chn") + ";NE = Alpha, EQ = Term1;ldap.example;389";
    ASSERT_TRUE(writeChannelFile(dir.file("A.chn"), id, "A"));
    ASSERT_TRUE(
        writeChannelFile(dir.file("B.chn"), dir.file("B.chn") + ";NE=ALPHA,EQ=TERM1;LDAP.example;389", "B"));
    ASSERT_TRUE(writeChannelFile(dir.file("C.chn"), spaced, "C"));

    auto first = holder(dir.file("A.chn"), "hold");
    ASSERT_EQ(first->readLine(), "selected");
    // B names the same object: not held (other string), but not entered either.
    const NCCHANNEL b = NCSelectChannelDirectly(dir.file("B.chn").c_str(), 0);
    ASSERT_NE(b, 0u);
    EXPECT_EQ(entries().size(), 1u);
    NCDeselectChannel(b);
    // C's string differs from A's only by blanks: held.
    EXPECT_EQ(NCSelectChannelDirectly(dir.file("C.chn").c_str(), 0), 0u);
    EXPECT_EQ(NCGetLastError(0), static_cast<uint32_t>(NCERR_INVALID_IDSTRING));
    first->closeInput();
    EXPECT_EQ(first->wait(), 0);
}

}  // namespace
