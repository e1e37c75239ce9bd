// The channel directory when other users share the machine: a folder every
// user can write to is never chosen, and a stored folder that changed hands
// or that anyone may write to is refused with the reason at every lookup.

#include <gtest/gtest.h>

#include <QString>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "norvel/channel_directory.h"
#include "platform/settings.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using mirabo::platform::Settings;

// SetUp records TMPDIR and XDG_DATA_HOME, clears the stored folder and points XDG_DATA_HOME at a
// temporary folder. TearDown puts each variable back, or unsets it if it had not been set.
class SharedMachine : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"TMPDIR", "XDG_DATA_HOME"}) {
            const char* value = std::getenv(name);
            saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        Settings::removeKey(Settings::Scope::Machine, mirabo::norvel::kChnFilesKey);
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
        Settings::removeKey(Settings::Scope::Machine, mirabo::norvel::kChnFilesKey);
    }
    static void store(const std::string& path)
    {
        ASSERT_TRUE(Settings::setValue(
            Settings::Scope::Machine, mirabo::norvel::kChnFilesKey, "", QString::fromStdString(path)));
    }

    // nullopt records a variable that was unset, so TearDown unsets it instead of setting it to an
    // empty value.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    // module is the directory passed to channelDirectory, shared holds the folders under test, and
    // data serves as XDG_DATA_HOME.
    mirabo::test::TempDir module;
    mirabo::test::TempDir shared;
    mirabo::test::TempDir data;
};

// A temporary folder like /tmp: everyone may write to it.
TEST_F(SharedMachine, AFolderEveryoneWritesToIsNotChosen)
{
    // Mode 01777 sets the sticky bit and makes the folder writable by all. With TMPDIR there, the
    // lookup falls back to the data folder and creates nothing in shared.
    ASSERT_EQ(chmod(shared.path().c_str(), 01777), 0);
    setenv("TMPDIR", shared.path().c_str(), 1);
    const std::string inData = (data.path() / "mirabo" / "ChnFiles").string();
    EXPECT_EQ(mirabo::norvel::channelDirectory(module.path().string()), inData);
    EXPECT_FALSE(fs::exists(shared.path() / "ChnFiles"));
}

TEST_F(SharedMachine, AnUnsafeStoredFolderIsRefusedWithTheReason)
{
    struct Row {
        const char* what;
        std::function<std::string()> prepare;  // the path to store
        const char* reason;
    };
    // 300 characters of name on top of the shared path, beyond the 256-character limit.
    const std::string longPath = (shared.path() / std::string(300, 'c')).string();
    const Row rows[] = {
        {"open to everyone",
            [&] {
                const fs::path path = shared.path() / "open";
                fs::create_directory(path);
                chmod(path.c_str(), 0777);
                return path.string();
            },
            "may be written by anyone"},
        {"another user's",
            [&] {
                const fs::path path = shared.path() / "theirs";
                fs::create_directory(path);
                // Giving a folder to another uid needs privilege; when that fails the row returns
                // an empty path and is skipped.
                if (chown(path.c_str(), 65534, 65534) != 0)
                    return std::string();
                return path.string();
            },
            "belongs to uid 65534"},
        {"longer than 256 characters", [&] { return longPath; }, "longer than 256 characters"},
    };
    for (const Row& row : rows) {
        const std::string path = row.prepare();
        if (path.empty()) {
            std::printf("skipped: %s folder needs root to be made\n", row.what);
            continue;
        }
        store(path);
        std::string refusal;
        // The refusal comes back as nullopt, with the reason text written into refusal.
        EXPECT_EQ(mirabo::norvel::channelDirectory(module.path().string(), &refusal), std::nullopt)
            << row.what;
        EXPECT_NE(refusal.find(row.reason), std::string::npos) << row.what << ": " << refusal;
    }
    // Nothing was made under a cut name.
    EXPECT_FALSE(fs::exists(longPath.substr(0, 256)));
}

}  // namespace
