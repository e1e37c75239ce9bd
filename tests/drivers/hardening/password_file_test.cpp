// The password file a channel names: login.so answers the password question
// only from a private regular file inside the user's configuration folder,
// whatever else the channel file points it at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/trelan/harness.h"
#include "trelan_login.h"

using namespace mirabo::trelan::test;
using namespace mirabo::test;

namespace {

std::string configFile(const std::string& name)
{
    const std::filesystem::path folder = std::getenv("MIRABO_CONFIG_DIR");
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

void writePrivate(const std::string& path, const std::string& text)
{
    ASSERT_TRUE(writeFile(path, text));
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
}

// Reads what the exchange and the engine say until the exchange refuses a
// password or the deadline passes.
std::string logon(const Api& api, Channels& channels, uint16_t port, const std::string& passwordFile)
{
    const NCCHANNEL c = channels.make("Login", ";127.0.0.1;" + std::to_string(port), "telnet.prt");
    const int32_t on = 1;
    NCSetProp(c, &TRELANPROP_AUTO_LOGIN, 0, &on, sizeof on);
    Channels::setText(
        c, LOGINPROP_SETTINGS, 0, "login.user=\"opr\",login.password-file=\"" + passwordFile + "\"");
    EXPECT_EQ(api.startUp(c, 0, nullptr), 1);
    EXPECT_EQ(api.open(c, 0), 1);
    const std::string text = readUntil(api, c, "LOGIN INCORRECT", std::chrono::milliseconds(800));
    EXPECT_EQ(api.shutdown(c), 1);
    return text;
}

// The engine left the password question unanswered.
bool passwordWithheld(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text.ends_with("PASSWORD:");
}

TEST(PasswordFile, OnlyAPrivateFileOfTheConfigurationFolderIsSent)
{
    TempDir dir;
    writePrivate(dir.file("account"), "opr:s3cret\n");
    // A private file of the user's outside the configuration folder, as
    // ~/.pgpass would be.
    const std::string outside = dir.file("pgpass");
    writePrivate(outside, "s3cret\n");
    // A link inside the folder to that file.
    const std::string link = configFile("linked");
    std::filesystem::remove(link);
    std::filesystem::create_symlink(outside, link);
    const std::string inside = configFile("password");
    writePrivate(inside, "s3cret\n");

    struct Row {
        const char* what;
        std::string file;
        bool answered;
    };
    const Row rows[] = {
        {"the process environment", "/proc/self/environ", false},
        {"a private file elsewhere", outside, false},
        {"a link from the folder to elsewhere", link, false},
        {"a private file of the folder", inside, true},
    };
    const Api& api = linkedApi();
    for (const Row& row : rows) {
        Channels channels;
        Simulator sim({"--login-file", dir.file("account")});
        const std::string text = logon(api, channels, sim.port(), row.file);
        EXPECT_EQ(text.find("LOGIN INCORRECT"), std::string::npos) << row.what << ": " << text;
        EXPECT_EQ(passwordWithheld(text), !row.answered) << row.what << ": " << text;
    }
}

// Whatever size a file reports, only its first line up to 4096 bytes is
// read: a long file with the password on its first line still logs on.
TEST(PasswordFile, ReadsOnlyTheStartOfALongFile)
{
    TempDir dir;
    writePrivate(dir.file("account"), "opr:s3cret\n");
    const std::string inside = configFile("long");
    writePrivate(inside, "s3cret\n" + std::string(1 << 20, 'x'));
    const Api& api = linkedApi();
    Channels channels;
    Simulator sim({"--login-file", dir.file("account")});
    const std::string text = logon(api, channels, sim.port(), inside);
    EXPECT_EQ(text.find("LOGIN INCORRECT"), std::string::npos) << text;
    EXPECT_NE(text.find("PASSWORD:"), std::string::npos) << text;
    EXPECT_FALSE(passwordWithheld(text)) << text;
}

}  // namespace
