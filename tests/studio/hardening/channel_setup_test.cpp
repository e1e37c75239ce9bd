// The channel set-up's log-on lines go to the exchange only as answers to
// its questions: a terminal server that says "Trying" and asks nothing gets
// neither line, so the password is never run as a command nor echoed.

#include <gtest/gtest.h>

#include "studio/channel/channel_facade.h"
#include "studio/channel/channel_setup.h"
#include "studio/channel/mml_link.h"
#include "tests/support/channel_file.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

using mirabo::studio::ChannelFacade;
using mirabo::studio::ChannelMenu;
using mirabo::studio::MmlLink;

TEST(ChannelSetUpLogOn, NothingIsSentWhenNoQuestionIsAsked)
{
    mirabo::test::TempDir dir;
    // Says it is trying, then shows the prompt: no log-on is asked.
    mirabo::test::writeFile(dir.file("quiet.tbl"),
        "set prompt Trying 127.0.0.1 ...\\r\\n<\ncommand DISPTIME\n  header\n  executed\n");
    const std::string transcript = dir.file("sim.txt");
    mirabo::test::Simulator sim({"--table", dir.file("quiet.tbl"), "--transcript", transcript});
    ChannelFacade facade(QString::fromStdString(mirabo::test::writeLoopbackChannelFile(
        dir.file("sim.chn"), sim.port(), "itumml.trg:0", "ctrl-connect off")));
    ChannelMenu menu(facade);
    menu.choose(1, std::chrono::milliseconds(300));
    ASSERT_TRUE(facade.printout().join(QLatin1Char('\n')).contains(QLatin1String("Trying")));
    // A command sent now is answered: whatever the set-up sent came before.
    facade.sendCommand(QStringLiteral("[Send(DISPTIME;)]"));
    MmlLink::pumpMessages(10000, [&] { return facade.printoutReady(); });
    facade.closeChannel();
    sim.process().terminate();

    const std::string dialogue = mirabo::test::readFile(transcript);
    ASSERT_NE(dialogue.find("DISPTIME"), std::string::npos) << dialogue;
    EXPECT_EQ(dialogue.find("3vimbet"), std::string::npos) << dialogue;
    EXPECT_EQ(dialogue.find("qlem"), std::string::npos) << dialogue;
    EXPECT_FALSE(facade.printout().join(QLatin1Char('\n')).contains(QLatin1String("3vimbet")));
}

}  // namespace
