// Writing a channel or desktop file over an existing one: the file keeps its
// mode and group, and a link is written through to the file it leads to.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/temp_dir.h"
#include "vireo.h"

namespace {

const VIREO_GUID kKey = {0x1, 0x2, 0x3, {4, 5, 6, 7, 8, 9, 10, 11}};

// Each kind of file the library replaces, written with one changed value.
struct Kind {
    const char* name;
    std::function<bool(const std::string&, const std::string&)> write;
    std::function<std::string(const std::string&)> read;
};

const Kind kinds[] = {
    {"property list",
        [](const std::string& file, const std::string& value) {
            TPropList list("CHN", 1);
            list.Set(kKey, 0, value.data(), uint32_t(value.size()));
            return list.Write(file.c_str(), 0) == 1;
        },
        [](const std::string& file) {
            TPropList list("CHN", 1);
            char buffer[64] = {};
            return list.Read(file.c_str(), 1) == 1
                ? std::string(buffer, list.Get(kKey, 0, buffer, sizeof buffer))
                : std::string();
        }},
    {"desktop",
        [](const std::string& file, const std::string& value) {
            TDeskTop desk("DSK", "replace", 1);
            desk.Put(7, value.data(), uint32_t(value.size()));
            return desk.Write(file.c_str()) == VIREO_DT_OK;
        },
        [](const std::string& file) {
            TDeskTop desk("DSK", "replace", 1);
            char buffer[64] = {};
            return desk.Read(file.c_str(), 0) == VIREO_DT_OK
                ? std::string(buffer, desk.Get(7, buffer, sizeof buffer))
                : std::string();
        }},
};

class Replace : public testing::Test {
protected:
    Replace() { previous = ::umask(022); }
    ~Replace() override { ::umask(previous); }
    mode_t previous;
    mirabo::test::TempDir dir;
};

TEST_F(Replace, KeepsTheModeOfAPrivateFile)
{
    for (const Kind& kind : kinds) {
        const std::string file = dir.file(std::string(kind.name) + ".private");
        ASSERT_TRUE(kind.write(file, "first"));
        ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
        ASSERT_TRUE(kind.write(file, "second")) << kind.name;
        struct stat st { };
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u) << kind.name;
        EXPECT_EQ(kind.read(file), "second") << kind.name;
    }
}

TEST_F(Replace, WritesThroughALink)
{
    for (const Kind& kind : kinds) {
        std::filesystem::create_directory(dir.path() / kind.name);
        const std::string original = dir.file(std::string(kind.name) + "/original");
        const std::string link = dir.file(std::string(kind.name) + ".link");
        ASSERT_TRUE(kind.write(original, "first"));
        ASSERT_EQ(::chmod(original.c_str(), 0640), 0);
        std::filesystem::create_symlink(original, link);
        ASSERT_TRUE(kind.write(link, "second")) << kind.name;
        EXPECT_TRUE(std::filesystem::is_symlink(link)) << kind.name;
        EXPECT_EQ(kind.read(original), "second") << kind.name;
        struct stat st { };
        ASSERT_EQ(::stat(original.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u) << kind.name;
        // Nothing is left behind beside the link or the original.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / kind.name),
                      std::filesystem::directory_iterator()),
            1)
            << kind.name;
    }
}

// Whoever writes a file of a shared folder last does not take it from the
// group it was given to (root may give any group).
TEST_F(Replace, KeepsTheGroup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file a group it is not in";
    for (const Kind& kind : kinds) {
        const std::string file = dir.file(std::string(kind.name) + ".shared");
        ASSERT_TRUE(kind.write(file, "first"));
        ASSERT_EQ(::chown(file.c_str(), uid_t(-1), 65534), 0);
        ASSERT_TRUE(kind.write(file, "second")) << kind.name;
        struct stat st { };
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_gid, 65534u) << kind.name;
    }
}

}  // namespace
