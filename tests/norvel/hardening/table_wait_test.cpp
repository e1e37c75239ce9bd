// The shared channel table while another holder keeps its mutex: the rest of
// the process goes on, and a wait that times out leaves the table alone.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

#include "norvel.h"
#include "norvel/shared_table.h"
#include "platform/shared_memory.h"
#include "tests/support/temp_dir.h"
#include "vireo.h"

namespace {

using namespace std::chrono_literals;

// Holds the table's mutex on a thread of its own, as a hung process would,
// until release().
class MutexHolder {
public:
    MutexHolder()
        : thread_([this] { run(); })
    {
        std::unique_lock lock(m_);
        changed_.wait(lock, [this] { return held_; });
    }
    ~MutexHolder()
    {
        release();
        thread_.join();
    }
    void release()
    {
        std::lock_guard lock(m_);
        releasing_ = true;
        changed_.notify_all();
    }

private:
    void run()
    {
        mirabo::platform::NamedMutex mutex;
        const bool opened = mutex.open("NCMainMutex") && mutex.lock(1000);
        std::unique_lock lock(m_);
        held_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return releasing_; });
        if (opened)
            mutex.unlock();
    }

    std::mutex m_;
    std::condition_variable changed_;
    bool held_ = false;
    bool releasing_ = false;
    std::thread thread_;
};

// True once the thread sleeps in the kernel on a futex, that is, waits for
// a lock another thread holds.
bool waitsOnAFutex(pid_t tid)
{
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/syscall");
    long number = -1;
    return in >> number && number == SYS_futex;
}

class TableWait : public testing::Test {
protected:
    void SetUp() override
    {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        setenv("MIRABO_SHM_PREFIX",
            ("norvel-wait-" + std::to_string(getpid()) + "-" + test->name() + "-").c_str(), 1);
        ASSERT_EQ(NCStartup(NC_API_VERSION, nullptr), 1);
    }
    void TearDown() override
    {
        mirabo::norvel::setTableWait(mirabo::norvel::kTableWaitMs);
        NCShutDown();
        mirabo::platform::SharedMemory::remove("sharedchanneldataV_1");
        mirabo::platform::NamedMutex::remove("NCMainMutex");
    }

    // A channel file whose ID string is its own path.
    std::string channelFile(const std::string& name)
    {
        const std::string path = dir.file(name + ".chn");
        VIREO_GUID id;
        std::memcpy(&id, &NCPROP_CHANNEL_ID, sizeof id);
        TPropList list("CHN", 256);
        list.Set(id, 0, path.c_str(), static_cast<uint32_t>(path.size() + 1));
        EXPECT_EQ(list.Write(path.c_str(), 0), 1);
        return path;
    }

    // The number of entries the table holds, read as another process would.
    uint32_t entryCount()
    {
        mirabo::platform::SharedMemory memory;
        EXPECT_TRUE(memory.open("sharedchanneldataV_1", 4 + 100 * 554));
        uint32_t count = 0;
        std::memcpy(&count, memory.data(), sizeof count);
        return count;
    }

    mirabo::test::TempDir dir;
};

TEST_F(TableWait, OtherChannelsStayUsableWhileADeselectionWaitsForTheTable)
{
    const NCCHANNEL waiting = NCSelectChannelDirectly(channelFile("Alpha").c_str(), 0);
    const NCCHANNEL other = NCSelectChannelDirectly(channelFile("Beta").c_str(), NCSEL_NO_TABLE);
    ASSERT_NE(waiting, 0u);
    ASSERT_NE(other, 0u);
    ASSERT_EQ(entryCount(), 1u);

    MutexHolder holder;
    std::atomic<pid_t> tid{0};
    std::atomic<bool> deselected{false};
    std::thread deselecting([&] {
        tid = static_cast<pid_t>(syscall(SYS_gettid));
        NCDeselectChannel(waiting);
        deselected = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while ((tid == 0 || !waitsOnAFutex(tid)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();

    // The other channel answers while the deselection still waits.
    EXPECT_EQ(NCIsChannelSelected(other), 1);
    EXPECT_EQ(NCGetLastError(other), static_cast<uint32_t>(NCERR_SUCCESS));
    EXPECT_NE(NCAllocIndex(), 0u);
    EXPECT_FALSE(deselected);

    holder.release();
    deselecting.join();
    EXPECT_EQ(entryCount(), 0u);
    NCDeselectChannel(other);
}

TEST_F(TableWait, TimedOutWaitLeavesTheTableUnchanged)
{
    const std::string alpha = channelFile("Alpha");
    const NCCHANNEL entered = NCSelectChannelDirectly(alpha.c_str(), 0);
    ASSERT_NE(entered, 0u);
    ASSERT_EQ(entryCount(), 1u);
    mirabo::norvel::setTableWait(50);
    {
        MutexHolder holder;
        const NCCHANNEL beta = NCSelectChannelDirectly(channelFile("Beta").c_str(), 0);
        EXPECT_NE(beta, 0u);
        EXPECT_EQ(entryCount(), 1u) << "a channel was entered without the table's mutex";
        NCDeselectChannel(entered);
        EXPECT_EQ(entryCount(), 1u) << "an entry was removed without the table's mutex";
        NCDeselectChannel(beta);
    }
}

}  // namespace
