// Segments under our names that another user made first, or that others may
// use: opening them is refused with a reason, never mapped.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/shared_memory.h"

namespace mirabo::platform {
namespace {

constexpr uid_t kOtherUid = 65534;

// Makes the segment of that system name as `uid` would, mode 0666, in a
// child process that takes that uid (only root can).
bool plantAs(uid_t uid, const std::string& systemName)
{
    const pid_t child = fork();
    if (child == 0) {
        if (uid != geteuid() && setuid(uid) != 0)
            _exit(2);
        const int fd = shm_open(systemName.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
        if (fd < 0 || fchmod(fd, 0666) != 0 || ftruncate(fd, 64) != 0)
            _exit(3);
        _exit(0);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(ForeignSegment, IsRefusedWithItsReason)
{
    struct Row {
        const char* what;
        uid_t maker;
    };
    const Row rows[] = {
        {"another user's", kOtherUid},
        {"our own, open to all", geteuid()},
    };
    for (const Row& row : rows) {
        if (row.maker != geteuid() && geteuid() != 0) {
            std::printf("skipped: %s segment needs root to be made\n", row.what);
            continue;
        }
        const std::string name = std::string("Foreign") + std::to_string(&row - rows);
        ASSERT_TRUE(plantAs(row.maker, sharedMemorySystemName(name))) << row.what;
        ASSERT_TRUE(plantAs(row.maker, sharedMemorySystemName(name + ".mutex"))) << row.what;

        SharedMemory memory;
        EXPECT_FALSE(memory.open(name, 4096)) << row.what;
        EXPECT_FALSE(memory.isOpen()) << row.what;
        EXPECT_NE(memory.errorString().find("refused"), std::string::npos)
            << row.what << ": " << memory.errorString();
        EXPECT_NE(memory.errorString().find("666"), std::string::npos)
            << row.what << ": " << memory.errorString();

        NamedMutex mutex;
        EXPECT_FALSE(mutex.open(name)) << row.what;
        EXPECT_NE(mutex.errorString().find("refused"), std::string::npos)
            << row.what << ": " << mutex.errorString();

        // The planted segment is untouched: not grown to our size.
        const int fd = shm_open(sharedMemorySystemName(name).c_str(), O_RDONLY, 0);
        struct stat st { };
        ASSERT_GE(fd, 0);
        ASSERT_EQ(fstat(fd, &st), 0);
        close(fd);
        EXPECT_EQ(st.st_size, 64) << row.what;

        SharedMemory::remove(name);
        NamedMutex::remove(name);
        // Once it is gone, our own private segment is made and used.
        EXPECT_TRUE(memory.open(name, 4096)) << memory.errorString();
        memory.close();
        SharedMemory::remove(name);
    }
}

}  // namespace
}  // namespace mirabo::platform
