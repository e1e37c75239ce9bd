// mirabo-chn edit: the property sheet on a channel file in a program of its
// own, answered by the preloaded module; the channel it leaves behind is used
// by mml-send against a real mml-sim.
#include <QString>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "platform/settings.h"
#include "tests/support/channel_file.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "vireo.h"

using mirabo::platform::Settings;
using mirabo::test::TempDir;

namespace {

// Reads index 0 of the params property of a channel file as text, at most 511 characters. When the
// file cannot be read, the buffer stays zeroed and an empty string comes back.
std::string paramsIn(const std::string& file)
{
    TPropList list("CHN", 256);
    char text[512] = {};
    if (list.Read(file.c_str(), 256)) {
        const VIREO_GUID params
            = {0x01CC85CA, 0x64A3, 0x11D1, {0xB9, 0xBC, 0x00, 0xA0, 0xC9, 0x30, 0xD9, 0x13}};
        list.Get(params, 0, text, sizeof text - 1);
    }
    return text;
}

class EditProcess : public testing::Test {
protected:
    // Points the machine-wide channel-file setting at this test's temporary directory. It also
    // sets environment that each child started by run() inherits: the answering module preloaded,
    // and the offscreen platform so the sheet opens without a display.
    void SetUp() override
    {
        Settings::setValue(Settings::Scope::Machine, "Software\\Arkenor\\Corvane Tools\\ChnFiles", "",
            QString::fromStdString(channels.path().string()));
        setenv("LD_PRELOAD", DIALOG_ANSWER, 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    // Clears the preload so children started later by this process run without it. It also drops
    // both answer variables so a later test starts with no button or fields set.
    void TearDown() override
    {
        unsetenv("LD_PRELOAD");
        unsetenv("MIRABO_ANSWER_SHEET");
        unsetenv("MIRABO_ANSWER_FIELDS");
    }

    mirabo::test::RunResult edit(const std::string& file)
    {
        return mirabo::test::run({mirabo::test::binary("mirabo-chn"), "edit", file});
    }

    TempDir channels;
};

TEST_F(EditProcess, TheTelnetPortChangedOnTheSheetIsWhereMmlSendReachesTheExchange)
{
    mirabo::test::Simulator sim;
    // The channel first leads to a port where nothing listens.
    const std::string file = mirabo::test::writeLoopbackChannelFile(channels.file("sim.chn"), 1);
    // Baseline: before the edit, mml-send must fail. A later success can then only come from the
    // port written through the sheet.
    const auto before = mirabo::test::run({mirabo::test::binary("mml-send"), "--channel", file, "DISPTIME;"});
    ASSERT_NE(before.status, 0) << before.out;

    setenv("MIRABO_ANSWER_SHEET", "OK", 1);
    // The field is addressed by the object name telnet.port. With a sim port of, say, 5100, the
    // module types "5100" into it, and the params text must then read telnet.port="5100", quotes
    // included.
    setenv("MIRABO_ANSWER_FIELDS", ("telnet.port=" + std::to_string(sim.port())).c_str(), 1);
    const auto edited = edit(file);
    ASSERT_EQ(edited.status, 0) << edited.err;
    EXPECT_EQ(paramsIn(file), "telnet.port=\"" + std::to_string(sim.port()) + "\"");

    // mml-send needs no answers, so the preload is dropped before it runs.
    unsetenv("LD_PRELOAD");
    const auto after = mirabo::test::run({mirabo::test::binary("mml-send"), "--channel", file, "DISPTIME;"});
    EXPECT_EQ(after.status, 0) << after.out << after.err;
    EXPECT_NE(after.out.find("<<< "), std::string::npos) << after.out;
}

TEST_F(EditProcess, CancelLeavesTheFileAndAnUnreadableFileIsReplacedOnlyOnOk)
{
    const std::string file = mirabo::test::writeLoopbackChannelFile(channels.file("kept.chn"), 2323);
    const std::string original = mirabo::test::readFile(file);
    setenv("MIRABO_ANSWER_SHEET", "Cancel", 1);
    setenv("MIRABO_ANSWER_FIELDS", "telnet.port=4444", 1);
    // Cancel makes the editor exit with 1, and the file must match the bytes read before, even
    // though a new port was typed.
    EXPECT_EQ(edit(file).status, 1);
    EXPECT_EQ(mirabo::test::readFile(file), original);

    const std::string broken = channels.file("broken.chn");
    ASSERT_TRUE(mirabo::test::writeFile(broken, "not a channel file"));
    // The fields variable still holds telnet.port=4444 and the button is still Cancel. This run
    // therefore types into a sheet of default settings and discards it, leaving the broken text in
    // place.
    const auto cancelled = edit(broken);
    EXPECT_EQ(cancelled.status, 1);
    EXPECT_NE(cancelled.err.find("cannot be read as a channel file; the sheet shows default settings"),
        std::string::npos)
        << cancelled.err;
    EXPECT_EQ(mirabo::test::readFile(broken), "not a channel file");

    setenv("MIRABO_ANSWER_SHEET", "OK", 1);
    setenv("MIRABO_ANSWER_FIELDS", "channelName=Rebuilt", 1);
    // With OK, the unreadable file is replaced by one TPropList can read again, and its name
    // property holds the typed text.
    const auto replaced = edit(broken);
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    TPropList list("CHN", 256);
    ASSERT_TRUE(list.Read(broken.c_str(), 256));
    char name[64] = {};
    const VIREO_GUID nameKey = {0x01CC85C4, 0x64A3, 0x11D1, {0xB9, 0xBC, 0x00, 0xA0, 0xC9, 0x30, 0xD9, 0x13}};
    list.Get(nameKey, 0, name, sizeof name - 1);
    EXPECT_STREQ(name, "Rebuilt");
}

}  // namespace
