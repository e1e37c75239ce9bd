// The channel facade over a real MML channel: mml-sim on loopback, reached
// through a channel file made with mirabo-chn (telnet.prt and itumml.trg).

#include <gtest/gtest.h>

#include <memory>

#include "platform/settings.h"
#include "studio/channel/ChannelSetup.h"
#include "studio/channel/CorvaneDllDeeCom.h"
#include "tests/studio/channel_helpers.h"
#include "tests/studio/qt_printers.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

using mirabo::studio::ChannelMenu;
using mirabo::studio::TCorvane_Dll_Dde;
using mirabo::studio::TKVCDDELinkError;
using mirabo::studio::TKVChannel;
using mirabo::test::binary;
using mirabo::test::Process;
using mirabo::test::Simulator;

using channeltest::waitFor;
using channeltest::writeChannelFile;

class ChannelFacade : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim_ = std::make_unique<Simulator>();
        ASSERT_NE(sim_->port(), 0);
        facade_ = std::make_unique<TCorvane_Dll_Dde>(
            QString::fromStdString(writeChannelFile(dir_.file("sim.chn"), sim_->port())));
        facade_->setCollectPrintout(true);
        facade_->OnCommandSent = [this](const QString& command) { sent_.append(command); };
    }

    // Sends and waits for the printout the command was answered with.
    QStringList exchange(const QString& terminalCommand)
    {
        facade_->SendCommand(terminalCommand);
        EXPECT_TRUE(waitFor([this] { return facade_->PrintoutReady(); })) << terminalCommand.toStdString();
        return facade_->Printout();
    }

    mirabo::test::TempDir dir_;
    std::unique_ptr<Simulator> sim_;
    std::unique_ptr<TCorvane_Dll_Dde> facade_;
    QStringList sent_;
};

TEST_F(ChannelFacade, OpensAndCollectsThePrintoutOfEachCommand)
{
    facade_->OpenChannel(1);
    ASSERT_TRUE(facade_->Connected());
    EXPECT_TRUE(facade_->channel().Active);

    struct Case {
        const char* terminalCommand;
        const char* sent;
        const char* line;
    };
    const Case cases[] = {
        {"[Send(DISPSUB:DN=2001;)]", "DISPSUB:DN=2001;", "2001        ACTIVE     ORDINARY   0-0-1-1"},
        {"DISPTIME;", "DISPTIME;", "EXCHANGE TIME DISPLAYED IN THE HEADER LINE"},
        {"[Send(HELP;", "HELP;", "DISPTIME                 DATE AND TIME OF THE EXCHANGE"},
    };
    for (const Case& c : cases) {
        sent_.clear();
        const QStringList printout = exchange(QString::fromLatin1(c.terminalCommand));
        EXPECT_EQ(sent_, QStringList{QString::fromLatin1(c.sent)});
        EXPECT_TRUE(printout.contains(QString::fromLatin1(c.line))) << c.terminalCommand;
        EXPECT_TRUE(printout.contains(QStringLiteral("END"))) << c.terminalCommand;
    }
    // The header line names the exchange.
    EXPECT_FALSE(facade_->channel().ATPort.isEmpty());

    int closed = 0;
    facade_->OnClosed = [&](TCorvane_Dll_Dde&) { ++closed; };
    facade_->CloseChannel();
    EXPECT_FALSE(facade_->Connected());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(facade_->StatusText(), QStringLiteral("Not connected "));
}

TEST_F(ChannelFacade, ConfirmedCommandSendsASemicolonAtTheNextPrompt)
{
    facade_->OpenChannel(1);
    facade_->SendCommand(QStringLiteral("[*Send(DISPTIME;)]"));
    EXPECT_TRUE(facade_->ConfirmPending());
    EXPECT_TRUE(waitFor([this] { return !facade_->ConfirmPending(); }));
    EXPECT_EQ(sent_, (QStringList{QStringLiteral("DISPTIME;"), QStringLiteral(";")}));
}

TEST_F(ChannelFacade, OpeningTwiceFailsAndLeavesTheChannelOpen)
{
    facade_->OpenChannel(1);
    try {
        facade_->OpenChannel(1);
        FAIL() << "no error";
    } catch (const TKVCDDELinkError& error) {
        EXPECT_STREQ(error.what(), "DLL Communication already created.");
    }
    EXPECT_TRUE(facade_->Connected());
    EXPECT_TRUE(facade_->ErrorFlag());
    EXPECT_EQ(facade_->StatusPanel(), QStringLiteral("DLL Communication already created."));
    EXPECT_TRUE(exchange(QStringLiteral("[Send(DISPTIME;)]")).contains(QStringLiteral("EXECUTED")));
}

TEST_F(ChannelFacade, OperationsOnAClosedFacadeFail)
{
    const std::function<void(TCorvane_Dll_Dde&)> operations[] = {
        [](TCorvane_Dll_Dde& f) { f.SendCommand(QStringLiteral("[Send(DISPTIME;)]")); },
        [](TCorvane_Dll_Dde& f) { f.ConnectExchange(); },
        [](TCorvane_Dll_Dde& f) { f.ReleaseExchange(); },
    };
    for (const auto& operation : operations) {
        try {
            operation(*facade_);
            ADD_FAILURE() << "no error";
        } catch (const TKVCDDELinkError& error) {
            EXPECT_STREQ(error.what(), "DLL Communication not created.");
            EXPECT_EQ(facade_->StatusText(), QStringLiteral("DLL Communication not created."));
        }
    }
    EXPECT_TRUE(sent_.isEmpty());
}

TEST_F(ChannelFacade, ReleasingReconnectsAndTheNextCommandIsAnswered)
{
    facade_->OpenChannel(1);
    facade_->ReleaseExchange();
    EXPECT_TRUE(facade_->Connected());
    EXPECT_TRUE(
        exchange(QStringLiteral("[Send(DISPSUB:DN=2001;)]")).contains(QStringLiteral("SUBSCRIBER DATA")));
}

TEST(ChannelFacadeOpen, AChannelThatCannotConnectIsNotOpened)
{
    mirabo::test::TempDir dir;
    uint16_t port = 0;
    {
        Simulator gone;  // a port that was free a moment ago and is closed now
        port = gone.port();
    }
    TCorvane_Dll_Dde facade(QString::fromStdString(writeChannelFile(dir.file("gone.chn"), port)));
    EXPECT_THROW(facade.OpenChannel(1), TKVCDDELinkError);
    EXPECT_FALSE(facade.Connected());
    EXPECT_EQ(facade.StatusText(), QStringLiteral("DLL Communication not succeeded."));
    EXPECT_EQ(facade.channel().ChannelID, 0u);

    TCorvane_Dll_Dde missing(QString::fromStdString(dir.file("none.chn")));
    EXPECT_THROW(missing.OpenChannel(1), TKVCDDELinkError);
    EXPECT_FALSE(missing.Connected());
}

TEST_F(ChannelFacade, ChoosingAnotherChannelClosesTheOldOneFirst)
{
    ChannelMenu menu(*facade_);
    QStringList events;
    facade_->OnOpened = [&](TCorvane_Dll_Dde&) { events.append(QStringLiteral("opened")); };
    facade_->OnClosed = [&](TCorvane_Dll_Dde&) { events.append(QStringLiteral("closed")); };
    menu.choose(1, std::chrono::milliseconds(0));
    menu.choose(3, std::chrono::milliseconds(0));
    EXPECT_EQ(
        events, (QStringList{QStringLiteral("opened"), QStringLiteral("closed"), QStringLiteral("opened")}));
    EXPECT_TRUE(facade_->Connected());
    for (int n = 1; n <= ChannelMenu::itemCount; ++n)
        EXPECT_EQ(menu.isChecked(n), n == 3) << n;
}

TEST(ChannelLogon, LinesComeFromTheSettingsWithTheirDefaults)
{
    const QString key = QStringLiteral("Software\\Arkenor\\Corvane Tools\\KVChannel");
    mirabo::studio::LogonLines lines = mirabo::studio::logonLines();
    EXPECT_EQ(lines.user, QStringLiteral("qlem"));
    EXPECT_EQ(lines.password, QStringLiteral("3vimbet"));
    ASSERT_TRUE(mirabo::Settings::setValue(
        mirabo::Settings::Scope::User, key, QStringLiteral("LogonUser"), QStringLiteral("operator")));
    ASSERT_TRUE(mirabo::Settings::setValue(
        mirabo::Settings::Scope::User, key, QStringLiteral("LogonPassword"), QStringLiteral("s3cret")));
    lines = mirabo::studio::logonLines();
    EXPECT_EQ(lines.user, QStringLiteral("operator"));
    EXPECT_EQ(lines.password, QStringLiteral("s3cret"));
    mirabo::Settings::removeKey(mirabo::Settings::Scope::User, key);
}

TEST(HeaderLine, PortAndElementName)
{
    struct Case {
        const char* line;
        const char* port;
        const char* name;
    };
    const Case cases[] = {
        {"MIRABO  ELEM  KELM-1  AT-12345  2026-01-01", "AT-12", "KELM-1"},
        {"NOPORT HERE ON THIS LINE", "NOPOR", ""},
        {"AB  ", "AB", ""},
        {"ABCDEFGHIJKLMNO AT-7", "AT-7", ""},
        {"12345678X   NAME   AT-99", "AT-99", "NAME"},
        {"12345678 X   NAME   AT-99", "AT-99", "X   NAME"},
    };
    for (const Case& c : cases) {
        const auto fields = mirabo::studio::headerFields(QString::fromLatin1(c.line));
        EXPECT_EQ(fields.atPort, QString::fromLatin1(c.port)) << c.line;
        EXPECT_EQ(fields.kelmName, QString::fromLatin1(c.name)) << c.line;
    }
}

TEST(TerminalCommand, TheMmlCommandLiesBetweenTheParentheses)
{
    const std::pair<const char*, const char*> cases[] = {
        {"[Send(DISPSUB:DN=1;)]", "DISPSUB:DN=1;"},
        {"DISPTIME;", "DISPTIME;"},
        {"[Send(EXIT;)]]", "EXIT;"},
        {"[Send(OPEN;", "OPEN;"},
        {"a)b(c", "c"},
    };
    for (const auto& [text, command] : cases)
        EXPECT_EQ(mirabo::studio::extractCommand(QString::fromLatin1(text)), QString::fromLatin1(command))
            << text;
}

}  // namespace
