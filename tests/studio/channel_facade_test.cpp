// The channel facade over a real MML channel: mml-sim on loopback, reached
// through a channel file made with mirabo-chn (telnet.prt and itumml.trg).

#include <gtest/gtest.h>

#include <memory>

#include "platform/settings.h"
#include "studio/channel/channel_facade.h"
#include "studio/channel/channel_setup.h"
#include "tests/studio/channel_helpers.h"
#include "tests/support/channel_file.h"
#include "tests/support/loopback.h"
#include "tests/support/process.h"
#include "tests/support/qt_printers.h"
#include "tests/support/temp_dir.h"

namespace {

using mirabo::studio::ChannelMenu;
using Facade = mirabo::studio::ChannelFacade;
using mirabo::studio::FacadeLinkError;
using mirabo::studio::MmlLink;
using mirabo::test::binary;
using mirabo::test::Process;
using mirabo::test::Simulator;

using mirabo::studio::test::waitFor;
using mirabo::test::writeLoopbackChannelFile;

// Each test gets its own simulator on a free loopback port and a facade built from a channel file
// pointing at that port. The facade is left closed, so each test decides whether and how to open
// it.
class ChannelFacade : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim_ = std::make_unique<Simulator>();
        // A zero port means the simulator never came up; the assertion ends SetUp before a facade
        // is built against nothing.
        ASSERT_NE(sim_->port(), 0);
        facade_ = std::make_unique<Facade>(
            QString::fromStdString(writeLoopbackChannelFile(dir_.file("sim.chn"), sim_->port())));
        // Turned on before any command is sent, so that the answers `exchange` waits for through
        // `printoutReady` and `printout` are gathered.
        facade_->setCollectPrintout(true);
        // Records the command as the facade actually sends it, which is the text between the
        // parentheses and not the terminal form. The tests compare `sent_` against that.
        facade_->OnCommandSent = [this](const QString& command) { sent_.append(command); };
    }

    // Sends and waits for the printout the command was answered with.
    QStringList exchange(const QString& terminalCommand)
    {
        // `waitFor` keeps the link's messages flowing for up to its default 10 s. On a timeout the
        // failure names the command, but whatever printout there is still gets returned, so the
        // caller's own checks fail as well.
        facade_->sendCommand(terminalCommand);
        EXPECT_TRUE(waitFor([this] { return facade_->printoutReady(); })) << terminalCommand.toStdString();
        return facade_->printout();
    }

    // Declared first, so it is built before and destroyed after `sim_` and `facade_`. The channel
    // file's directory therefore outlives both.
    mirabo::test::TempDir dir_;
    std::unique_ptr<Simulator> sim_;
    std::unique_ptr<Facade> facade_;
    QStringList sent_;
};

TEST_F(ChannelFacade, OpensAndCollectsThePrintoutOfEachCommand)
{
    facade_->openChannel(1);
    ASSERT_TRUE(facade_->connected());
    EXPECT_TRUE(facade_->mmlLink().Active);

    struct Case {
        const char* terminalCommand;
        const char* sent;
        const char* line;
    };
    // Three terminal forms: the full bracket form, a bare command, and a bracket form left
    // unclosed. Each must send exactly the MML command.
    const Case cases[] = {
        {"[Send(DISPSUB:DN=2001;)]", "DISPSUB:DN=2001;", "2001        ACTIVE     ORDINARY   0-0-1-1"},
        {"DISPTIME;", "DISPTIME;", "EXCHANGE TIME DISPLAYED IN THE HEADER LINE"},
        {"[Send(HELP;", "HELP;", "DISPTIME                 DATE AND TIME OF THE EXCHANGE"},
    };
    for (const Case& c : cases) {
        // Cleared each round, so the equality below proves exactly one send per terminal command.
        sent_.clear();
        const QStringList printout = exchange(QString::fromLatin1(c.terminalCommand));
        EXPECT_EQ(sent_, QStringList{QString::fromLatin1(c.sent)});
        EXPECT_TRUE(printout.contains(QString::fromLatin1(c.line))) << c.terminalCommand;
        // Every answer must run to its `END` line, not just contain the expected line.
        EXPECT_TRUE(printout.contains(QStringLiteral("END"))) << c.terminalCommand;
    }
    // The header line names the exchange.
    EXPECT_FALSE(facade_->mmlLink().ATPort.isEmpty());

    int closed = 0;
    // Set only after the exchanges, so the count reflects `closeChannel` alone, which must notify
    // exactly once.
    facade_->OnClosed = [&](Facade&) { ++closed; };
    facade_->closeChannel();
    EXPECT_FALSE(facade_->connected());
    EXPECT_EQ(closed, 1);
    // The trailing space is part of the exact status text.
    EXPECT_EQ(facade_->statusText(), QStringLiteral("Not connected "));
}

TEST_F(ChannelFacade, ConfirmedCommandSendsASemicolonAtTheNextPrompt)
{
    facade_->openChannel(1);
    // The leading asterisk asks for confirmation. `confirmPending` is true right after the send,
    // and the facade itself sends a lone `;` at the next prompt, which clears it.
    facade_->sendCommand(QStringLiteral("[*Send(DISPTIME;)]"));
    EXPECT_TRUE(facade_->confirmPending());
    EXPECT_TRUE(waitFor([this] { return !facade_->confirmPending(); }));
    // Both sends pass through `OnCommandSent`, the command first and then the confirming
    // semicolon.
    EXPECT_EQ(sent_, (QStringList{QStringLiteral("DISPTIME;"), QStringLiteral(";")}));
}

TEST_F(ChannelFacade, OpeningTwiceFailsAndLeavesTheChannelOpen)
{
    facade_->openChannel(1);
    // The second open must throw. The first channel stays connected, `errorFlag` and `statusPanel`
    // carry the message, and a later command is still answered.
    try {
        facade_->openChannel(1);
        FAIL() << "no error";
    } catch (const FacadeLinkError& error) {
        EXPECT_STREQ(error.what(), "DLL Communication already created.");
    }
    EXPECT_TRUE(facade_->connected());
    EXPECT_TRUE(facade_->errorFlag());
    EXPECT_EQ(facade_->statusPanel(), QStringLiteral("DLL Communication already created."));
    EXPECT_TRUE(exchange(QStringLiteral("[Send(DISPTIME;)]")).contains(QStringLiteral("EXECUTED")));
}

TEST_F(ChannelFacade, OperationsOnAClosedFacadeFail)
{
    // The facade is never opened here. Each operation must throw "not created" with the same
    // status text, and none of them may reach `OnCommandSent`.
    const std::function<void(Facade&)> operations[] = {
        [](Facade& f) { f.sendCommand(QStringLiteral("[Send(DISPTIME;)]")); },
        [](Facade& f) { f.connectExchange(); },
        [](Facade& f) { f.releaseExchange(); },
    };
    for (const auto& operation : operations) {
        try {
            operation(*facade_);
            // `ADD_FAILURE` rather than `FAIL`, so the loop goes on to the remaining operations.
            ADD_FAILURE() << "no error";
        } catch (const FacadeLinkError& error) {
            EXPECT_STREQ(error.what(), "DLL Communication not created.");
            EXPECT_EQ(facade_->statusText(), QStringLiteral("DLL Communication not created."));
        }
    }
    EXPECT_TRUE(sent_.isEmpty());
}

TEST_F(ChannelFacade, ReleasingReconnectsAndTheNextCommandIsAnswered)
{
    facade_->openChannel(1);
    // Releasing the exchange on an open channel leaves the facade connected, and the next command
    // still gets its printout.
    facade_->releaseExchange();
    EXPECT_TRUE(facade_->connected());
    EXPECT_TRUE(
        exchange(QStringLiteral("[Send(DISPSUB:DN=2001;)]")).contains(QStringLiteral("SUBSCRIBER DATA")));
}

// Two ways to fail are covered: a port nothing listens on, and a channel file that was never
// written. In the first, `ChannelID` stays 0.
TEST(ChannelFacadeOpen, AChannelThatCannotConnectIsNotOpened)
{
    mirabo::test::TempDir dir;
    Facade facade(
        QString::fromStdString(writeLoopbackChannelFile(dir.file("gone.chn"), mirabo::test::freePort())));
    EXPECT_THROW(facade.openChannel(1), FacadeLinkError);
    EXPECT_FALSE(facade.connected());
    EXPECT_EQ(facade.statusText(), QStringLiteral("DLL Communication not succeeded."));
    EXPECT_EQ(facade.mmlLink().ChannelID, 0u);

    Facade missing(QString::fromStdString(dir.file("none.chn")));
    EXPECT_THROW(missing.openChannel(1), FacadeLinkError);
    EXPECT_FALSE(missing.connected());
}

TEST_F(ChannelFacade, ChoosingAnotherChannelClosesTheOldOneFirst)
{
    // The menu drives the facade. Choosing channel 3 while 1 is open must close 1 before opening
    // 3, giving `opened`, `closed`, `opened`.
    ChannelMenu menu(*facade_);
    QStringList events;
    facade_->OnOpened = [&](Facade&) { events.append(QStringLiteral("opened")); };
    facade_->OnClosed = [&](Facade&) { events.append(QStringLiteral("closed")); };
    menu.choose(1, std::chrono::milliseconds(0));
    menu.choose(3, std::chrono::milliseconds(0));
    EXPECT_EQ(
        events, (QStringList{QStringLiteral("opened"), QStringLiteral("closed"), QStringLiteral("opened")}));
    EXPECT_TRUE(facade_->connected());
    // After the second choice, only item 3 among all `itemCount` items is checked.
    for (int n = 1; n <= ChannelMenu::itemCount; ++n)
        EXPECT_EQ(menu.isChecked(n), n == 3) << n;
}

// With no stored value, `logonLines` returns its defaults. Values written in the User scope
// replace them, and the key is removed at the end so later runs see the defaults again.
TEST(ChannelLogon, LinesComeFromTheSettingsWithTheirDefaults)
{
    const QString key = QStringLiteral("Software\\Arkenor\\Corvane Tools\\KVChannel");
    mirabo::studio::LogonLines lines = mirabo::studio::logonLines();
    EXPECT_EQ(lines.user, QStringLiteral("qlem"));
    EXPECT_EQ(lines.password, QStringLiteral("3vimbet"));
    ASSERT_TRUE(mirabo::platform::Settings::setValue(mirabo::platform::Settings::Scope::User, key,
        QStringLiteral("LogonUser"), QStringLiteral("operator")));
    ASSERT_TRUE(mirabo::platform::Settings::setValue(mirabo::platform::Settings::Scope::User, key,
        QStringLiteral("LogonPassword"), QStringLiteral("s3cret")));
    lines = mirabo::studio::logonLines();
    EXPECT_EQ(lines.user, QStringLiteral("operator"));
    EXPECT_EQ(lines.password, QStringLiteral("s3cret"));
    mirabo::platform::Settings::removeKey(mirabo::platform::Settings::Scope::User, key);
}

TEST(HeaderLine, PortAndElementName)
{
    struct Case {
        const char* line;
        const char* port;
        const char* name;
    };
    // The port is up to five characters starting at `AT-` (`AT-12345` gives `AT-12`). Without
    // `AT-` it is the line's first five characters, cut short by blanks (`AB  ` gives `AB`). The
    // last two cases differ by one space among the first nine characters and yield different
    // names.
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
    // The command is what follows the `(` up to the next `)`, or to the end when none follows.
    // Text without `(` is taken whole.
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
