/*
 * Tests how channelDirectory picks, creates and stores the folder for channel files, and how
 * desktopFileName picks a per-user numeric tag. A stored machine-scope path always wins.
 * Otherwise, going by the rows: an existing ChnFiles folder beside the module, then
 * mirabo/ChnFiles under XDG_DATA_HOME, then ChnFiles under TMPDIR. Each choice is written back
 * under kChnFilesKey. The fixture clears that key and points TMPDIR and XDG_DATA_HOME at private
 * temporary folders, so no case sees another's choice or the real environment.
 */
#include <gtest/gtest.h>

#include <QString>
#include <filesystem>
#include <functional>
#include <sys/stat.h>

#include "norvel/channel_directory.h"
#include "platform/settings.h"
#include "tests/support/temp_dir.h"

using mirabo::platform::Settings;
using mirabo::test::TempDir;
using mirabo::test::writeFile;
namespace fs = std::filesystem;

namespace {

// Reads the machine-scope setting; a later test expects nullopt when nothing was stored.
std::optional<QString> stored()
{
    return mirabo::platform::Settings::value(
        mirabo::platform::Settings::Scope::Machine, mirabo::norvel::kChnFilesKey, "");
}

// Each case starts without a stored directory and with its own TMPDIR and
// XDG_DATA_HOME; the environment is put back afterwards.
class ChannelDirectory : public testing::Test {
protected:
    void SetUp() override
    {
        // Values are saved before setenv changes them. An unset variable is saved as nullopt so
        // that TearDown unsets it again rather than leaving it empty.
        for (const char* name : {"TMPDIR", "XDG_DATA_HOME"}) {
            const char* value = std::getenv(name);
            saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        // Without this, a path stored by an earlier run would win every case.
        mirabo::platform::Settings::removeKey(
            mirabo::platform::Settings::Scope::Machine, mirabo::norvel::kChnFilesKey);
        setenv("TMPDIR", temp.path().c_str(), 1);
        setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    }
    void TearDown() override
    {
        for (const auto& [name, value] : saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        mirabo::platform::Settings::removeKey(
            mirabo::platform::Settings::Scope::Machine, mirabo::norvel::kChnFilesKey);
    }

    // Holds each variable name with its value from before the test, or nullopt if it was not set.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    // Stands in for the folder the module is loaded from; temp and data become TMPDIR and
    // XDG_DATA_HOME.
    TempDir module;
    TempDir temp;
    TempDir data;
};

// The stored path does not exist beforehand, so this also shows that channelDirectory creates it.
TEST_F(ChannelDirectory, StoredPathWinsAndIsCreated)
{
    const std::string path = (temp.path() / "shared").string();
    ASSERT_TRUE(mirabo::platform::Settings::setValue(mirabo::platform::Settings::Scope::Machine,
        mirabo::norvel::kChnFilesKey, "", QString::fromStdString(path)));
    EXPECT_EQ(mirabo::norvel::channelDirectory(module.path().string()), path);
    EXPECT_TRUE(fs::is_directory(path));
}

TEST_F(ChannelDirectory, ChoiceIsMadeOnceAndStored)
{
    const std::string beside = (module.path() / "ChnFiles").string();
    const std::string inTemp = (temp.path() / "ChnFiles").string();
    const std::string inData = (data.path() / "mirabo" / "ChnFiles").string();
    struct Row {
        const char* what;
        std::function<void()> prepare;
        std::string expected;
    };
    // Rows run in one test, so any row fails if the one before left a folder or the key behind;
    // the loop below resets both.
    const Row rows[] = {
        {"writable folder beside the module", [&] { fs::create_directory(beside); }, beside},
        {"no folder beside the module", [] {}, inData},
        {"data folder that cannot be made",
            [&] {
                // A plain file takes the place of XDG_DATA_HOME, so no mirabo/ChnFiles folder can
                // be created under it and the choice falls to TMPDIR.
                ASSERT_TRUE(writeFile(data.file("blocked"), "x"));
                setenv("XDG_DATA_HOME", data.file("blocked").c_str(), 1);
            },
            inTemp},
        {"temporary folder others may write to",
            [&] {
                fs::create_directory(inTemp);
                // The folder is made writable by everyone; the expected result is still the data
                // folder, not this one.
                chmod(inTemp.c_str(), 0777);
            },
            inData},
        {"temporary folder that cannot be made",
            [&] {
                ASSERT_TRUE(writeFile(temp.file("blocked"), "x"));
                setenv("TMPDIR", temp.file("blocked").c_str(), 1);
            },
            inData},
    };
    for (const Row& row : rows) {
        // Key, candidate folders and both variables are reset before each row's own preparation
        // runs.
        mirabo::platform::Settings::removeKey(
            mirabo::platform::Settings::Scope::Machine, mirabo::norvel::kChnFilesKey);
        fs::remove_all(beside);
        fs::remove_all(inTemp);
        fs::remove_all(data.path() / "mirabo");
        setenv("TMPDIR", temp.path().c_str(), 1);
        setenv("XDG_DATA_HOME", data.path().c_str(), 1);
        row.prepare();
        EXPECT_EQ(mirabo::norvel::channelDirectory(module.path().string()), row.expected) << row.what;
        // The chosen path must also be stored, so the next call does not choose again.
        EXPECT_EQ(stored(), QString::fromStdString(row.expected)) << row.what;
        EXPECT_TRUE(fs::is_directory(row.expected)) << row.what;
        // The probe file does not stay behind.
        EXPECT_FALSE(fs::exists(fs::path(row.expected) / "test.cnf")) << row.what;
    }
}

// With both variables pointing at a plain file and no folder beside the module, there is nowhere
// to go: the result is nullopt and no key is written.
TEST_F(ChannelDirectory, NoDirectoryAtAllStoresNothing)
{
    ASSERT_TRUE(writeFile(temp.file("file"), "x"));
    setenv("TMPDIR", temp.file("file").c_str(), 1);
    setenv("XDG_DATA_HOME", temp.file("file").c_str(), 1);
    EXPECT_EQ(mirabo::norvel::channelDirectory(module.path().string()), std::nullopt);
    EXPECT_EQ(stored(), std::nullopt);
}

// TreeD0, TreeD1 and TreeD3 exist, so 2 is the smallest free number. It is stored as the user tag
// and then reused for ListD, even though ListD1 is free too.
TEST(UserTag, SmallestFreeNumberBecomesTheTag)
{
    TempDir dir;
    mirabo::platform::Settings::removeKey(
        mirabo::platform::Settings::Scope::User, mirabo::norvel::kUserTagKey);
    ASSERT_TRUE(writeFile(dir.file("TreeD0.cnf"), ""));
    ASSERT_TRUE(writeFile(dir.file("TreeD1.cnf"), ""));
    ASSERT_TRUE(writeFile(dir.file("TreeD3.cnf"), ""));
    ASSERT_TRUE(writeFile(dir.file("ListD0.cnf"), ""));
    EXPECT_EQ(mirabo::norvel::desktopFileName(dir.path().string(), "TreeD"), dir.file("TreeD2.cnf"));
    EXPECT_EQ(mirabo::platform::Settings::value(
                  mirabo::platform::Settings::Scope::User, mirabo::norvel::kUserTagKey, ""),
        "2");
    // The first file looked up fixes the tag for the other one.
    EXPECT_EQ(mirabo::norvel::desktopFileName(dir.path().string(), "ListD"), dir.file("ListD2.cnf"));

    // A stored tag is used as it stands, even when it is not a number.
    ASSERT_TRUE(mirabo::platform::Settings::setValue(
        mirabo::platform::Settings::Scope::User, mirabo::norvel::kUserTagKey, "", "ops"));
    EXPECT_EQ(mirabo::norvel::desktopFileName(dir.path().string(), "TreeD"), dir.file("TreeDops.cnf"));
    mirabo::platform::Settings::removeKey(
        mirabo::platform::Settings::Scope::User, mirabo::norvel::kUserTagKey);
    // Once the tag is removed, the search starts again with ListD: ListD0 exists, so 1 is chosen.
    EXPECT_EQ(mirabo::norvel::desktopFileName(dir.path().string(), "ListD"), dir.file("ListD1.cnf"));
    // Clears the user-scope tag so that later tests start without one.
    mirabo::platform::Settings::removeKey(
        mirabo::platform::Settings::Scope::User, mirabo::norvel::kUserTagKey);
}

}  // namespace
