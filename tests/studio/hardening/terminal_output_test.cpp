// The terminal conversation mid-session: printout text naming USERNAME (a
// user listing) reaches the printout whole, and no log-on is asked then.

#include <gtest/gtest.h>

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

}  // namespace
