/*
 * Tests SharedMemory, NamedMutex and processExists with real child processes. spawn forks a child
 * whose lambda result becomes its exit status, and reap turns that status back into an int, or 128
 * plus the signal number. Pipe carries one-byte handshakes between the two sides, and Names
 * removes a test's segment and mutex names when the test ends. The tests cover name building, zero
 * filling and sharing of segments, refusal of bad arguments, mutual exclusion, lock timeouts,
 * recursive locking, recovery from a holder that was killed, takeover of a leftover mutex segment
 * and process existence checks.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/process.h"
#include "platform/shared_memory.h"

using mirabo::platform::NamedMutex;
using mirabo::platform::SharedMemory;

namespace {

// Runs `body` in a forked child that exits with its result; returns the pid.
template <typename Body> pid_t spawn(Body body)
{
    // The child runs body and leaves through _exit, so neither atexit handlers nor the test
    // framework's shutdown run in it.
    const pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    return pid;
}

int reap(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    // For example, a child killed by SIGKILL (9) reports 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// One byte through a pipe: the child tells the parent it got somewhere.
struct Pipe {
    int fd[2];
    // Both ends are inherited by a forked child, so both processes hold copies of each descriptor.
    Pipe() { EXPECT_EQ(pipe(fd), 0); }
    ~Pipe()
    {
        close(fd[0]);
        close(fd[1]);
    }
    void signal() { EXPECT_EQ(write(fd[1], "x", 1), 1); }
    bool wait()
    {
        char c;
        // Returns false at end of file, which happens once every copy of the write end has been
        // closed.
        return read(fd[0], &c, 1) == 1;
    }
};

// Removes the names a test used, whatever its outcome.
struct Names {
    std::string name;
    ~Names()
    {
        // Removes both kinds of name, because the mutex tests also open shared memory under the
        // same names.
        mirabo::platform::SharedMemory::remove(name);
        mirabo::platform::NamedMutex::remove(name);
    }
};

}  // namespace

TEST(SharedMemory, NameCarriesPrefixAndUid)
{
    // Holds the prefix set for the test run, so it can be put back after the unset below.
    const std::string prefix = std::getenv("MIRABO_SHM_PREFIX");
    // For example, the prefix "t-" for uid 1000 gives "/t-NCTable-1000".
    EXPECT_EQ(mirabo::platform::sharedMemorySystemName("NCTable"),
        "/" + prefix + "NCTable-" + std::to_string(getuid()));
    unsetenv("MIRABO_SHM_PREFIX");
    // With no prefix set, "mirabo-" is used.
    EXPECT_EQ(
        mirabo::platform::sharedMemorySystemName("NCTable"), "/mirabo-NCTable-" + std::to_string(getuid()));
    setenv("MIRABO_SHM_PREFIX", prefix.c_str(), 1);
}

TEST(SharedMemory, CreatedZeroFilledThenSharedWithAnotherProcess)
{
    Names names{"table"};
    mirabo::platform::SharedMemory first;
    ASSERT_TRUE(first.open("table", 4096)) << first.errorString();
    // The first opener creates the segment and sees it zero-filled.
    EXPECT_TRUE(first.created());
    const auto* bytes = static_cast<const unsigned char*>(first.data());
    for (std::size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(bytes[i], 0) << i;
    std::strcpy(static_cast<char*>(first.data()), "written by the parent");

    const pid_t child = spawn([] {
        mirabo::platform::SharedMemory second;
        // The child must attach to the parent's segment, not create its own.
        if (!second.open("table", 4096) || second.created())
            return 1;
        if (std::strcmp(static_cast<const char*>(second.data()), "written by the parent") != 0)
            return 2;
        // Offset 100 is past the parent's 22 bytes, including the terminating NUL, so the parent's
        // text stays intact.
        std::strcpy(static_cast<char*>(second.data()) + 100, "answer from the child");
        return 0;
    });
    // Exit code 1 or 2 tells which check in the child failed.
    ASSERT_EQ(reap(child), 0);
    EXPECT_STREQ(static_cast<const char*>(first.data()) + 100, "answer from the child");

    // Unmapping keeps the data; removing the name starts afresh.
    first.close();
    // After close the name still exists, so this open attaches and finds the old bytes.
    mirabo::platform::SharedMemory again;
    ASSERT_TRUE(again.open("table", 4096));
    EXPECT_FALSE(again.created());
    EXPECT_STREQ(static_cast<const char*>(again.data()), "written by the parent");
    // Once the name is gone, the next open creates a fresh zero-filled segment.
    ASSERT_TRUE(mirabo::platform::SharedMemory::remove("table"));
    mirabo::platform::SharedMemory fresh;
    ASSERT_TRUE(fresh.open("table", 4096));
    EXPECT_TRUE(fresh.created());
    EXPECT_EQ(static_cast<const char*>(fresh.data())[0], 0);
}

TEST(SharedMemory, RejectsBadNamesAndSizes)
{
    mirabo::platform::SharedMemory memory;
    // Rejected: an empty name, a name containing a slash, size zero and a 300-character name.
    EXPECT_FALSE(memory.open("", 16));
    EXPECT_FALSE(memory.open("a/b", 16));
    EXPECT_FALSE(memory.open("zero", 0));
    EXPECT_FALSE(memory.open(std::string(300, 'n'), 16));
    // After the last refusal an error text is set and nothing is open.
    EXPECT_FALSE(memory.errorString().empty());
    EXPECT_FALSE(memory.isOpen());
}

TEST(NamedMutex, ExcludesAcrossProcesses)
{
    Names names{"counter"};
    constexpr int kChildren = 3;
    constexpr int kRounds = 300;
    mirabo::platform::SharedMemory memory;
    // Opened by the parent first, so the counter starts at zero before any child runs.
    ASSERT_TRUE(memory.open("counter", sizeof(int)));
    pid_t children[kChildren];
    for (pid_t& child : children) {
        child = spawn([] {
            mirabo::platform::SharedMemory shared;
            mirabo::platform::NamedMutex mutex;
            if (!shared.open("counter", sizeof(int)) || !mutex.open("counter"))
                return 1;
            // volatile forces every read and write through to the shared page.
            volatile int* counter = static_cast<int*>(shared.data());
            for (int i = 0; i < kRounds; ++i) {
                if (!mutex.lock(30000))
                    return 2;
                // A read-modify-write with a yield in between loses updates
                // unless the mutex really excludes the other processes.
                const int seen = *counter;
                sched_yield();
                *counter = seen + 1;
                mutex.unlock();
            }
            return 0;
        });
    }
    for (pid_t child : children)
        EXPECT_EQ(reap(child), 0);
    // Three children times 300 rounds gives 900 when no update is lost.
    EXPECT_EQ(*static_cast<int*>(memory.data()), kChildren * kRounds);
}

TEST(NamedMutex, TimesOutWhileAnotherProcessHoldsIt)
{
    Names names{"held"};
    // locked reports that the child holds the mutex; release is a pipe that only reaches end of
    // file.
    Pipe locked, release;
    const pid_t child = spawn([&] {
        mirabo::platform::NamedMutex mutex;
        if (!mutex.open("held") || !mutex.lock(1000))
            return 1;
        locked.signal();
        // The child drops its own copy of the write end, so end of file arrives only when the
        // parent closes its copy.
        close(release.fd[1]);
        release.wait();  // until the parent closes its end
        mutex.unlock();
        return 0;
    });
    ASSERT_TRUE(locked.wait());
    mirabo::platform::NamedMutex mutex;
    ASSERT_TRUE(mutex.open("held"));
    // A 100 ms wait and a zero-timeout try must both fail while the child holds the lock.
    EXPECT_FALSE(mutex.lock(100));
    EXPECT_FALSE(mutex.lock(0));
    // Gives the child end of file, letting it unlock and exit.
    close(release.fd[1]);
    EXPECT_EQ(reap(child), 0);
    ASSERT_TRUE(mutex.lock(1000));
    // The child unlocked before exiting, so the mutex is not reported abandoned.
    EXPECT_FALSE(mutex.abandoned());
    // Recursive for its owner, like the original platform's mutexes.
    ASSERT_TRUE(mutex.lock(0));
    mutex.unlock();
    mutex.unlock();
}

TEST(NamedMutex, HolderKilledDoesNotBlockTheNextLocker)
{
    Names names{"crash"};
    Pipe locked;
    const pid_t child = spawn([&] {
        mirabo::platform::NamedMutex mutex;
        if (!mutex.open("crash") || !mutex.lock(1000))
            return 1;
        locked.signal();
        // Holds the lock until the signal arrives.
        pause();
        return 0;
    });
    ASSERT_TRUE(locked.wait());
    ASSERT_EQ(kill(child, SIGKILL), 0);
    EXPECT_EQ(reap(child), 128 + SIGKILL);

    mirabo::platform::NamedMutex mutex;
    ASSERT_TRUE(mutex.open("crash"));
    ASSERT_TRUE(mutex.lock(1000));
    // The lock succeeds and reports that the previous holder died while holding it.
    EXPECT_TRUE(mutex.abandoned());
    mutex.unlock();

    // Consistent again: a further process locks it normally.
    const pid_t next = spawn([] {
        mirabo::platform::NamedMutex again;
        if (!again.open("crash") || !again.lock(1000))
            return 1;
        const bool clean = !again.abandoned();
        again.unlock();
        return clean ? 0 : 2;
    });
    EXPECT_EQ(reap(next), 0);
}

TEST(NamedMutex, InitialiserThatDiedIsTakenOver)
{
    Names names{"orphan"};
    // A segment left half-initialised by a process that no longer exists.
    const pid_t dead = spawn([] { return 0; });
    ASSERT_EQ(reap(dead), 0);
    {
        mirabo::platform::SharedMemory raw;
        // Writes that pid into the first 32-bit word of the segment orphan.mutex; the segment is
        // closed at the end of the block.
        ASSERT_TRUE(raw.open("orphan.mutex", 128));
        *static_cast<int32_t*>(raw.data()) = dead;
    }
    mirabo::platform::NamedMutex mutex;
    // Opening the mutex must still succeed with that leftover word in place, and the lock must be
    // obtainable.
    ASSERT_TRUE(mutex.open("orphan")) << mutex.errorString();
    EXPECT_TRUE(mutex.lock(1000));
    mutex.unlock();
}

TEST(Process, Exists)
{
    EXPECT_TRUE(mirabo::platform::processExists(getpid()));
    // Must be true even though pid 1 often belongs to another user.
    EXPECT_TRUE(mirabo::platform::processExists(1));  // init: alive, and often another user's
    const pid_t child = spawn([] { return 0; });
    ASSERT_EQ(reap(child), 0);
    // A reaped child no longer exists.
    EXPECT_FALSE(mirabo::platform::processExists(child));
    // Zero and negative pids report false.
    EXPECT_FALSE(mirabo::platform::processExists(0));
    EXPECT_FALSE(mirabo::platform::processExists(-1));
}
