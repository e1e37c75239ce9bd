// The terminal conversation mid-session: printout text naming USERNAME (a
// user listing) reaches the printout whole, and no log-on is asked then; a
// printout longer than 1 MB keeps its first 1 MB of whole lines.

#include <gtest/gtest.h>

#include <string>

#include "studio/channel/channel_facade.h"
#include "studio/channel/mml_link.h"
#include "studio/channel/terminal_link.h"
#include "tests/studio/dde_bus.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

using mirabo::studio::ChannelFacade;
using mirabo::studio::LinkKind;
using mirabo::studio::MmlLink;

TEST(TerminalOutput, AUserListingIsPrintoutNotALogOn)
{
    mirabo::test::PrivateBus bus;
    mirabo::test::TempDir dir;
    mirabo::test::writeFile(dir.file("script.txt"),
        "[Connect]\tStatus\tConnected\n"
        "[Connect]\tEvent\tPrompt found\n"
        "[Send(DISPUSER;)]\tOutput\tUSERNAME   STATE\n"
        "[Send(DISPUSER;)]\tOutput\tops        ACTIVE\n"
        "[Send(DISPUSER;)]\tOutput\tUSERNAME:\n"
        "[Send(DISPUSER;)]\tEvent\tPrompt found\n");
    mirabo::test::Process terminal({SCRIPT_TERMINAL, dir.file("script.txt")});
    ASSERT_TRUE(terminal.readLine().has_value()) << "the terminal did not come up";
    ChannelFacade facade(QString(), LinkKind::Terminal);
    int asked = 0;
    facade.terminal().AskText = [&](const QString&, const QString&) -> std::optional<QString> {
        ++asked;
        return QString();
    };
    facade.openChannel(1);
    ASSERT_TRUE(facade.terminal().isConnected() && facade.terminal().promptSeen());
    facade.setCollectPrintout(true);
    facade.printout().clear();
    facade.setPrintoutReady(false);
    facade.sendCommand(QStringLiteral("[Send(DISPUSER;)]"));
    MmlLink::pumpMessages(10000, [&] { return facade.printout().size() >= 3; });
    EXPECT_EQ(facade.printout(),
        (QStringList{QStringLiteral("USERNAME   STATE"), QStringLiteral("ops        ACTIVE"),
            QStringLiteral("USERNAME:")}));
    EXPECT_EQ(asked, 0);
    facade.closeChannel();
}

TEST(TerminalOutput, APrintoutKeepsItsFirstMegabyteOfWholeLines)
{
    mirabo::test::PrivateBus bus;
    mirabo::test::TempDir dir;
    std::string script = "[Connect]\tStatus\tConnected\n[Connect]\tEvent\tPrompt found\n";
    const int lineCount = 1100;
    for (int i = 0; i < lineCount; ++i) {
        std::string line = "LINE " + std::to_string(i) + " ";
        line.resize(999, 'x');
        script += "[Send(BIG;)]\tOutput\t" + line + "\n";
    }
    script += "[Send(BIG;)]\tEvent\tPrompt found\n";
    mirabo::test::writeFile(dir.file("script.txt"), script);
    mirabo::test::Process terminal({SCRIPT_TERMINAL, dir.file("script.txt")});
    ASSERT_TRUE(terminal.readLine().has_value()) << "the terminal did not come up";
    ChannelFacade facade(QString(), LinkKind::Terminal);
    facade.openChannel(1);
    ASSERT_TRUE(facade.terminal().isConnected() && facade.terminal().promptSeen());
    facade.setCollectPrintout(true);
    facade.printout().clear();
    facade.sendCommand(QStringLiteral("[Send(BIG;)]"));
    MmlLink::pumpMessages(60000, [&] { return !facade.printoutCut().isEmpty(); });

    // 1,048 lines of 999 characters and their ends fit in 1 MB.
    const QStringList& printout = facade.printout();
    ASSERT_EQ(printout.size(), 1048);
    EXPECT_TRUE(printout.first().startsWith(QLatin1String("LINE 0 ")));
    EXPECT_TRUE(printout.last().startsWith(QLatin1String("LINE 1047 ")));
    EXPECT_EQ(printout.last().size(), 999);
    EXPECT_FALSE(facade.printoutCut().isEmpty());
    // A new printout starts whole again.
    facade.printout().clear();
    EXPECT_TRUE(facade.printoutCut().isEmpty());
    facade.closeChannel();
}

}  // namespace
