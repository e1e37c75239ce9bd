/*
 * Tests the log-on dialogue engine and the password-file reader. Each dialogue row feeds a fresh
 * LogonDialogue its chunks in order, one receive call per chunk, joins whatever the calls return
 * into the text sent, and checks that text and the final outcome. Questions and the end text set
 * by hand go into LogonSettings before the dialogue is built. Password files are written with a
 * given mode into a folder under the configuration folder and read back, with nullopt meaning
 * refused or unreadable.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <sys/stat.h>

#include "drivers/login/logon_dialogue.h"
#include "drivers/login/password_file.h"
#include "tests/support/temp_dir.h"

using mirabo::login::LogonDialogue;
using mirabo::login::LogonSettings;
using Outcome = LogonDialogue::Outcome;

namespace {

// With withPassword false the password is empty and hasPassword is false, so the "no password to
// give" row expects only "opr\r\n" to be sent and the outcome Failed.
LogonSettings settings(bool withPassword = true)
{
    LogonSettings s;
    s.user = "opr";
    s.password = withPassword ? "s3cret" : "";
    s.hasPassword = withPassword;
    return s;
}

// The sent column is every reply joined. For "plain log-on" that is "opr\r\n" for USERNAME, then
// "s3cret\r\n" for PASSWORD, and "\r\n<" ends it as LoggedOn. Running means the dialogue is still
// waiting for its end, as after "login: " and "Password:" with no prompt.
TEST(LogonDialogue, AnswersTheQuestionsOnce)
{
    struct Row {
        const char* what;
        std::vector<std::string> received;  // one read each
        std::string sent;
        Outcome outcome;
        bool withPassword;
    };
    const Row rows[] = {
        {"plain log-on", {"USERNAME: ", "\r\nPASSWORD: ", "\r\n<"}, "opr\r\ns3cret\r\n", Outcome::LoggedOn,
            true},
        {"question split across reads", {"WELCOME\r\nUSER", "NAME:", "\r\nPASS", "WORD:", "\r\n<"},
            "opr\r\ns3cret\r\n", Outcome::LoggedOn, true},
        {"other wording", {"login: ", "Password:"}, "opr\r\ns3cret\r\n", Outcome::Running, true},
        {"no log-on asked", {"WELCOME\r\n<"}, "", Outcome::LoggedOn, true},
        // A refused log-on asks again: the engine never repeats the password.
        {"refused", {"USERNAME:", "PASSWORD:", "\r\nLOGIN INCORRECT\r\nUSERNAME:", "PASSWORD:"},
            "opr\r\ns3cret\r\n", Outcome::Failed, true},
        {"no password to give", {"USERNAME:", "PASSWORD:"}, "opr\r\n", Outcome::Failed, false},
        // Text after the prompt is the session's, not the log-on's.
        {"questions after the prompt", {"USERNAME:", "PASSWORD:", "\r\n<", "PASSWORD:"}, "opr\r\ns3cret\r\n",
            Outcome::LoggedOn, true},
        {"question not at the end of the line", {"PASSWORD: EXPIRED\r\n<"}, "", Outcome::LoggedOn, true},
        // Exchanges with the "<" prompt end their questions with it too.
        {"questions ending in <", {"ENTER USERNAME < ", "\r\nENTER PASSWORD < ", "\r\n<"},
            "opr\r\ns3cret\r\n", Outcome::LoggedOn, true},
        {"either end, any case", {"Login:", "\r\npassword<"}, "opr\r\ns3cret\r\n", Outcome::Running, true},
        {"user name with a blank", {"User Name <"}, "opr\r\n", Outcome::Running, true},
        {"refused in the < style", {"USERNAME <", "PASSWORD <", "\r\nLOGIN INCORRECT\r\nUSERNAME <"},
            "opr\r\ns3cret\r\n", Outcome::Failed, true},
        // Only the prompt alone on its line ends the log-on.
        {"other question ending in <", {"WELCOME\r\nENTER TERMINAL TYPE <"}, "", Outcome::Running, true},
        {"prompt between blanks", {"USERNAME:", "PASSWORD:", "\r\n  < "}, "opr\r\ns3cret\r\n",
            Outcome::LoggedOn, true},
        {"prompt after text on its line", {"USERNAME:", "PASSWORD:", "\r\nREADY <"}, "opr\r\ns3cret\r\n",
            Outcome::Running, true},
    };
    // A new dialogue for each row, so no answered question or outcome carries over from the row
    // before.
    for (const Row& row : rows) {
        LogonDialogue dialogue(settings(row.withPassword));
        std::string sent;
        for (const std::string& bytes : row.received)
            sent += dialogue.receive(bytes);
        EXPECT_EQ(sent, row.sent) << row.what;
        EXPECT_EQ(dialogue.outcome(), row.outcome) << row.what;
    }
}

TEST(LogonDialogue, OwnQuestionsAndEnd)
{
    LogonSettings s = settings();
    // "||" separates the alternatives, as the next check shows: one text gives two questions.
    s.userQuestions = mirabo::login::splitAlternatives("Benutzer:||Kennung:");
    s.passwordQuestions = {"Kennwort:"};
    s.done = "READY";
    EXPECT_EQ(s.userQuestions, (std::vector<std::string>{"Benutzer:", "Kennung:"}));
    LogonDialogue dialogue(s);
    // Questions set by hand are taken as written, without the other style.
    EXPECT_EQ(dialogue.receive("Kennung <"), "");
    // "Kennung <" got no answer above; the same word with the colon that was set by hand is
    // answered.
    EXPECT_EQ(dialogue.receive("\r\nKennung: "), "opr\r\n");
    EXPECT_EQ(dialogue.receive("Kennwort: "), "s3cret\r\n");
    // With done set to "READY", the bare "<" prompt no longer ends the log-on, so the outcome
    // stays Running until READY arrives.
    EXPECT_EQ(dialogue.receive("\r\n<"), "");
    EXPECT_EQ(dialogue.outcome(), Outcome::Running);
    EXPECT_EQ(dialogue.receive("\r\nREADY"), "");
    EXPECT_EQ(dialogue.outcome(), Outcome::LoggedOn);
}

TEST(LogonDialogue, AnEndSetByHandEndsTheLogOnAtTheEndOfAnyLine)
{
    LogonSettings s = settings();
    // Lower-case "ready" still matches "SYSTEM READY  " with blanks after it, so the end text is
    // found regardless of case or trailing blanks.
    s.done = "ready";
    LogonDialogue dialogue(s);
    EXPECT_EQ(dialogue.receive("USERNAME:"), "opr\r\n");
    EXPECT_EQ(dialogue.receive("\r\nSYSTEM READY  "), "");
    EXPECT_EQ(dialogue.outcome(), Outcome::LoggedOn);
}

// Password files are read only inside the configuration folder: the rows
// lie in a folder of their own there.
class ConfigSubfolder {
public:
    // The folder sits under the directory named by MIRABO_CONFIG_DIR, which the test environment
    // has to set.
    ConfigSubfolder()
        : path_(std::filesystem::path(std::getenv("MIRABO_CONFIG_DIR")) / "passwords")
    {
        std::filesystem::create_directories(path_);
    }
    // Removes the folder with everything in it, the link included, so each run starts empty.
    ~ConfigSubfolder() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Only files with no group or other permission bits are read (0600, 0400). Only the first line is
// returned, without its "\n" or "\r\n": "s3cret\nrest\n" gives "s3cret".
TEST(PasswordFile, OnlyPrivateFilesAreRead)
{
    ConfigSubfolder dir;
    struct Row {
        const char* content;
        mode_t mode;
        std::optional<std::string> password;
    };
    const Row rows[] = {
        {"s3cret\nrest\n", 0600, "s3cret"},
        {"s3cret\r\n", 0400, "s3cret"},
        {"s3cret", 0640, std::nullopt},
        {"s3cret", 0604, std::nullopt},
        {"s3cret", 0660, std::nullopt},
    };
    for (const Row& row : rows) {
        // The file name comes from the row's index: the first row, mode 0600, becomes pw0, which
        // the link below points to.
        const std::string path = dir.file("pw" + std::to_string(&row - rows));
        ASSERT_TRUE(mirabo::test::writeFile(path, row.content));
        chmod(path.c_str(), row.mode);
        // On a failure the mode is printed in octal, so it reads as 640 rather than 416.
        EXPECT_EQ(mirabo::login::readPasswordFile(path), row.password) << std::oct << row.mode;
    }
    // A missing file and a directory both give nullopt, not an empty password.
    EXPECT_EQ(mirabo::login::readPasswordFile(dir.file("absent")), std::nullopt);
    EXPECT_EQ(mirabo::login::readPasswordFile(dir.path().string()), std::nullopt);
    // A link is not followed: it could point anywhere.
    const std::string link = dir.file("link");
    // pw0 on its own is accepted, so only its being reached through a link makes this read fail.
    ASSERT_EQ(symlink(dir.file("pw0").c_str(), link.c_str()), 0);
    EXPECT_EQ(mirabo::login::readPasswordFile(link), std::nullopt);
}

}  // namespace
