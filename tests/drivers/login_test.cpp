// The automated log-on: libtrelan with login.so beside it, through
// telnet.prt, against mml-sim asking for user name and password.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/trelan/harness.h"
#include "trelan_login.h"

using namespace mirabo::trelan::test;
using namespace mirabo::test;

namespace {

class Login : public testing::Test {
protected:
    Login()
    {
        // The simulator reads its account from a file too: no password in
        // any process list.
        mirabo::test::writeFile(dir.file("account"), "opr:s3cret\n");
        chmod(dir.file("account").c_str(), 0600);
        mirabo::test::writeFile(secret("password"), "s3cret\n");
        chmod(secret("password").c_str(), 0600);
        mirabo::test::writeFile(secret("wrong"), "guess\n");
        chmod(secret("wrong").c_str(), 0600);
    }

    // Password files live in the user's configuration folder: the engine
    // reads none elsewhere.
    static std::string secret(const std::string& name) { return mirabo::test::configFile(name); }

    NCCHANNEL channel(uint16_t port, const std::string& settings, bool switchOn = true)
    {
        const NCCHANNEL channel = channels.make("Login", ";127.0.0.1;" + std::to_string(port), "telnet.prt");
        const int32_t on = switchOn ? 1 : 0;
        NCSetProp(channel, &TRELANPROP_AUTO_LOGIN, 0, &on, sizeof on);
        Channels::setText(channel, LOGINPROP_SETTINGS, 0, settings);
        EXPECT_EQ(api.startUp(channel, 0, nullptr), 1);
        EXPECT_EQ(api.open(channel, 0), 1);
        return channel;
    }

    mirabo::test::TempDir dir;
    const Api& api = linkedApi();
    Channels channels;
};

TEST_F(Login, AnswersUserAndPasswordThenTheSessionRuns)
{
    Simulator sim({"--login-file", dir.file("account")});
    const NCCHANNEL c
        = channel(sim.port(), "login.user=\"opr\",login.password-file=\"" + secret("password") + "\"");
    const std::string logon = readUntil(api, c, "<");
    EXPECT_NE(logon.find("USERNAME:"), std::string::npos) << logon;
    EXPECT_NE(logon.find("PASSWORD:"), std::string::npos) << logon;
    EXPECT_EQ(logon.find("s3cret"), std::string::npos) << logon;
    EXPECT_EQ(logon.find("LOGIN INCORRECT"), std::string::npos) << logon;
    ASSERT_EQ(api.write(c, "DISPTIME;\r\n", 11), 1);
    EXPECT_NE(readUntil(api, c, "END\r\n<").find("EXECUTED"), std::string::npos);
    EXPECT_EQ(api.close(c, 1), 1);
    EXPECT_EQ(api.shutdown(c), 1);
}

// With only the user and the password file set, the built-in questions
// answer either style of exchange.
TEST_F(Login, AnswersEitherStyleOfQuestionByDefault)
{
    struct Row {
        const char* style;
        const char* userQuestion;
        const char* passwordQuestion;
    };
    const Row rows[] = {
        {"colon", "USERNAME:", "PASSWORD:"},
        {"mml", "ENTER USERNAME < ", "ENTER PASSWORD < "},
    };
    for (const Row& row : rows) {
        Simulator sim({"--login-file", dir.file("account"), "--login-style", row.style});
        const NCCHANNEL c
            = channel(sim.port(), "login.user=\"opr\",login.password-file=\"" + secret("password") + "\"");
        // The prompt alone on its line; a question may end in "<" too.
        const std::string logon = readUntil(api, c, "\r\n<");
        EXPECT_NE(logon.find(std::string(row.userQuestion) + "opr\r\n"), std::string::npos)
            << row.style << ": " << logon;
        EXPECT_NE(logon.find(row.passwordQuestion), std::string::npos) << row.style << ": " << logon;
        EXPECT_EQ(logon.find("LOGIN INCORRECT"), std::string::npos) << row.style << ": " << logon;
        ASSERT_EQ(api.write(c, "DISPTIME;\r\n", 11), 1);
        EXPECT_NE(readUntil(api, c, "END\r\n<").find("EXECUTED"), std::string::npos) << row.style;
        EXPECT_EQ(api.close(c, 1), 1);
        EXPECT_EQ(api.shutdown(c), 1);
    }
}

TEST_F(Login, RefusedOrUnanswerableLogonGoesQuiet)
{
    struct Row {
        const char* what;
        std::string settings;
        bool switchOn;
        const char* lastQuestion;
    };
    const std::string wrong = secret("wrong");
    const std::string exposed = secret("exposed");
    mirabo::test::writeFile(exposed, "s3cret\n");
    chmod(exposed.c_str(), 0644);
    const Row rows[] = {
        // The wrong password goes once; asked again, the engine says nothing.
        {"wrong password", "login.user=\"opr\",login.password-file=\"" + wrong + "\"", true, "USERNAME:"},
        // A password file others can read is not used.
        {"exposed file", "login.user=\"opr\",login.password-file=\"" + exposed + "\"", true, "PASSWORD:"},
        {"switch off", "login.user=\"opr\",login.password-file=\"" + secret("password") + "\"", false,
            "USERNAME:"},
    };
    for (const Row& row : rows) {
        Simulator sim({"--login-file", dir.file("account")});
        const NCCHANNEL c = channel(sim.port(), row.settings, row.switchOn);
        // Give the engine time to answer whatever it would.
        const std::string text = readUntil(api, c, "never sent", std::chrono::milliseconds(600));
        std::string trimmed = text;
        while (!trimmed.empty() && trimmed.back() == ' ')
            trimmed.pop_back();
        const std::string last = row.lastQuestion;
        EXPECT_EQ(trimmed.substr(trimmed.size() - std::min(trimmed.size(), last.size())), last)
            << row.what << ": " << text;
        EXPECT_EQ(text.find("<"), std::string::npos) << row.what;
        EXPECT_EQ(api.shutdown(c), 1);
    }
}

}  // namespace
