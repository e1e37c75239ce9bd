// The selection dialog in programs of their own: a plain C client that has
// no Qt application, and mirabo-chn select. A preloaded module answers the
// dialog as a user would (dialog_answer.cpp).
#include <QString>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "platform/settings.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

using mirabo::platform::Settings;
using mirabo::test::TempDir;

namespace {

// Each test runs the dialog in a separate program. The channel folder is set to a fresh temporary
// directory and the answering module is preloaded.
class SelectProcess : public testing::Test {
protected:
    void SetUp() override
    {
        Settings::setValue(Settings::Scope::Machine, "Software\\Arkenor\\Corvane Tools\\ChnFiles", "",
            QString::fromStdString(channels.path().string()));
        // DIALOG_ANSWER names the answering module. These variables are set in this process so
        // that the programs the tests start get them.
        setenv("LD_PRELOAD", DIALOG_ANSWER, 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    void TearDown() override
    {
        // Environment variables outlive a test in this process, so the preload and both answers
        // are removed here.
        unsetenv("LD_PRELOAD");
        unsetenv("MIRABO_ANSWER");
        unsetenv("MIRABO_ANSWER_NEW");
    }

    TempDir channels;
};

TEST_F(SelectProcess, PlainCClientGetsTheDialogWithoutAnApplicationOfItsOwn)
{
    setenv("MIRABO_ANSWER", "confirm", 1);
    setenv("MIRABO_ANSWER_NEW", "From C", 1);
    // With MIRABO_ANSWER set to confirm and the new name From C, the program prints the path of
    // From C.chn followed by a newline.
    const auto result = mirabo::test::run({SELECT_PROGRAM});
    const std::string path = channels.file("From C.chn");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, path + "\n");
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
}

TEST_F(SelectProcess, ChnSelectPrintsTheChosenFileAndFailsWhenCancelled)
{
    setenv("MIRABO_ANSWER", "confirm", 1);
    setenv("MIRABO_ANSWER_NEW", "Picked", 1);
    const auto chosen
        = mirabo::test::run({mirabo::test::binary("mirabo-chn"), "select", "--title", "Pick one"});
    EXPECT_EQ(chosen.status, 0) << chosen.err;
    EXPECT_EQ(chosen.out, channels.file("Picked.chn") + "\n");

    // Exit status 0 means a file was chosen, 1 a cancel with nothing printed, and 2 an unknown
    // option such as --name.
    setenv("MIRABO_ANSWER", "cancel", 1);
    const auto cancelled = mirabo::test::run({mirabo::test::binary("mirabo-chn"), "select"});
    EXPECT_EQ(cancelled.status, 1);
    EXPECT_EQ(cancelled.out, "");

    const auto wrong = mirabo::test::run({mirabo::test::binary("mirabo-chn"), "select", "--name"});
    EXPECT_EQ(wrong.status, 2);
}

}  // namespace
