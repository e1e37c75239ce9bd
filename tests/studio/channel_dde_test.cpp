// The channel facade over the terminal program: a private session bus, the
// stand-in terminal mirabo-terminal serving org.mirabo.dde.CORVANE, and
// behind it mml-sim on loopback reached through a channel file. The client's
// reactions to texts a real terminal sends only at awkward moments are shown
// against dde-script-terminal, which answers from a script.

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <memory>
#include <sys/stat.h>

#include "platform/dde_bus.h"
#include "platform/dde_client.h"
#include "platform/process.h"
#include "platform/settings.h"
#include "studio/channel/channel_facade.h"
#include "studio/channel/channel_setup.h"
#include "tests/studio/channel_helpers.h"
#include "tests/studio/dde_bus.h"
#include "tests/support/channel_file.h"
#include "tests/support/loopback.h"
#include "tests/support/process.h"
#include "tests/support/qt_printers.h"
#include "tests/support/sequence_copy.h"
#include "tests/support/temp_dir.h"
#include "tests/support/terminal.h"
#include "transcript/transcript.h"

namespace {

using mirabo::studio::ChannelFacade;
using mirabo::studio::LinkKind;
using mirabo::studio::MmlLink;
using mirabo::studio::TerminalLinkError;
using mirabo::test::binary;
using mirabo::test::PrivateBus;
using mirabo::test::Process;
using mirabo::test::Simulator;

const QString kService = QStringLiteral("org.mirabo.dde.CORVANE");

using mirabo::studio::test::waitFor;
using mirabo::test::writeLoopbackChannelFile;

// The non-empty lines the exchange received, in order, from its transcript:
// what the client sent, joined and cut at each carriage return.
std::vector<std::string> linesReceived(const std::string& transcript)
{
    std::optional<mirabo::transcript::TranscriptError> error;
    std::string typed;
    for (const mirabo::transcript::Record& r :
        mirabo::transcript::parseTranscript(mirabo::test::readFile(transcript), error))
        if (r.direction == 'C')
            typed += r.bytes;
    EXPECT_FALSE(error) << transcript;
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t cr = typed.find('\r'); cr != std::string::npos; cr = typed.find('\r', start)) {
        std::string line = typed.substr(start, cr - start);
        // The LF or NUL after the previous carriage return ends that line.
        line.erase(0, line.find_first_not_of(std::string("\n\0", 2)));
        // An empty line is the target driver asking for a prompt.
        if (!line.empty())
            lines.push_back(line);
        start = cr + 1;
    }
    return lines;
}

// mml-sim with a transcript, and a channel file for it.
struct Exchange {
    explicit Exchange(const mirabo::test::TempDir& dir, std::vector<std::string> options = {})
        : transcript(dir.file("sim.transcript"))
        , sim([&] {
            options.insert(options.end(), {"--transcript", transcript});
            return options;
        }())
        , channelFile(writeLoopbackChannelFile(dir.file("sim.chn"), sim.port()))
    {
    }
    // Ends mml-sim, which writes out its transcript.
    std::vector<std::string> received()
    {
        sim.process().terminate();
        return linesReceived(transcript);
    }

    std::string transcript;
    Simulator sim;
    std::string channelFile;
};

// Opens the channel through the MML module; false while another program
// holds it.
bool opensDirectly(ChannelFacade& direct)
{
    try {
        direct.openChannel(1);
    } catch (const mirabo::studio::FacadeLinkError&) {
        return false;
    }
    direct.closeChannel();
    return true;
}

// A program that serves the terminal's bus name, started by the test: it is
// ready once it printed its first line.
std::unique_ptr<Process> startServer(const std::vector<std::string>& argv)
{
    auto server = std::make_unique<Process>(argv);
    const std::optional<std::string> first = server->readLine();
    EXPECT_TRUE(first.has_value()) << argv.front() << " did not come up";
    return server;
}

// The scripted stand-in terminal answering from `script` (its format is in
// dde_script_terminal.cpp), written to a file of `dir`.
std::unique_ptr<Process> scriptTerminal(const mirabo::test::TempDir& dir, const std::string& script)
{
    const std::string file = dir.file("script.txt");
    mirabo::test::writeFile(file, script);
    return startServer({std::string(SCRIPT_TERMINAL), file});
}

}  // namespace

namespace {

class TerminalChannel : public ::testing::Test {
protected:
    void SetUp() override
    {
        terminal_ = startServer({binary("mirabo-terminal"), "--channel", "1=" + exchange_.channelFile});
        facade_.setCollectPrintout(true);
        facade_.OnCommandSent = [this](const QString& command) { sent_.append(command); };
    }

    // Sends as the runner does and waits for the printout.
    QStringList exchange(const QString& terminalCommand)
    {
        facade_.printout().clear();
        facade_.setPrintoutReady(false);
        facade_.sendCommand(terminalCommand);
        EXPECT_TRUE(waitFor([this] { return facade_.printoutReady(); })) << terminalCommand.toStdString();
        return facade_.printout();
    }

    PrivateBus bus_;
    mirabo::test::TempDir dir_;
    Exchange exchange_{dir_};
    std::unique_ptr<Process> terminal_;
    ChannelFacade facade_{QString(), LinkKind::Terminal};
    QStringList sent_;
};

TEST_F(TerminalChannel, OpensConnectsAndCollectsThePrintoutOfEachCommand)
{
    QStringList events;
    facade_.OnOpened = [&](ChannelFacade&) { events.append(QStringLiteral("opened")); };
    facade_.OnClosed = [&](ChannelFacade&) { events.append(QStringLiteral("closed")); };
    facade_.openChannel(1);
    ASSERT_TRUE(facade_.connected());
    EXPECT_TRUE(facade_.terminal().isConnected());
    EXPECT_TRUE(facade_.terminal().promptSeen());
    EXPECT_FALSE(facade_.terminal().connectFailed());

    struct Case {
        const char* terminalCommand;
        const char* reported;  // what the command watcher hears
        const char* line;      // a line of the answer
    };
    const Case cases[] = {
        {"[Send(DISPSUB:DN=2001;)]", "DISPSUB:DN=2001;", "2001        ACTIVE     ORDINARY   0-0-1-1"},
        // Not a bracketed command: the terminal types it as it is.
        {"DISPTIME;", "DISPTIME;", "EXCHANGE TIME DISPLAYED IN THE HEADER LINE"},
        {"[Send(HELP;)]", "HELP;", "DISPTIME                 DATE AND TIME OF THE EXCHANGE"},
    };
    for (const Case& c : cases) {
        sent_.clear();
        const QStringList printout = exchange(QString::fromLatin1(c.terminalCommand));
        EXPECT_EQ(sent_, QStringList{QString::fromLatin1(c.reported)});
        EXPECT_TRUE(printout.contains(QString::fromLatin1(c.line))) << c.terminalCommand << "\n"
                                                                    << printout.join(u'\n').toStdString();
        EXPECT_TRUE(printout.contains(QStringLiteral("END"))) << c.terminalCommand;
        // The runner goes on when the panel shows the prompt.
        EXPECT_EQ(facade_.statusText(), QStringLiteral("Prompt found")) << c.terminalCommand;
    }

    facade_.closeChannel();
    EXPECT_FALSE(facade_.connected());
    EXPECT_EQ(facade_.statusText(), QStringLiteral("No connection"));
    EXPECT_EQ(events, (QStringList{QStringLiteral("opened"), QStringLiteral("closed")}));
    EXPECT_EQ(exchange_.received(), (std::vector<std::string>{"DISPSUB:DN=2001;", "DISPTIME;", "HELP;"}));
}

TEST_F(TerminalChannel, ConfirmedCommandSendsASemicolonAtTheNextPrompt)
{
    facade_.openChannel(1);
    facade_.printout().clear();
    facade_.setPrintoutReady(false);
    facade_.sendCommand(QStringLiteral("[*Send(DISPTIME;)]"));
    EXPECT_TRUE(facade_.confirmPending());
    EXPECT_TRUE(waitFor([this] { return !facade_.confirmPending(); }));
    // The prompt after DISPTIME went to the confirmation; the one after ";"
    // ends the printout.
    EXPECT_TRUE(waitFor([this] { return facade_.printoutReady(); }));
    EXPECT_EQ(sent_, (QStringList{QStringLiteral("DISPTIME;"), QStringLiteral(";")}));
    facade_.closeChannel();
    EXPECT_EQ(exchange_.received(), (std::vector<std::string>{"DISPTIME;", ";"}));
}

TEST_F(TerminalChannel, OpeningTwiceFailsAndLeavesTheChannelOpen)
{
    facade_.openChannel(1);
    try {
        facade_.openChannel(1);
        FAIL() << "no error";
    } catch (const TerminalLinkError& error) {
        EXPECT_STREQ(error.what(), "DDE Communication already created.");
    }
    EXPECT_EQ(facade_.statusPanel(), QStringLiteral("DDE Communication already created."));
    EXPECT_TRUE(facade_.connected());
    EXPECT_TRUE(exchange(QStringLiteral("[Send(DISPTIME;)]")).contains(QStringLiteral("EXECUTED")));
}

TEST_F(TerminalChannel, OperationsOnAClosedChannelFail)
{
    const std::function<void(ChannelFacade&)> operations[] = {
        [](ChannelFacade& f) { f.sendCommand(QStringLiteral("[Send(DISPTIME;)]")); },
        [](ChannelFacade& f) { f.connectExchange(); },
        [](ChannelFacade& f) { f.releaseExchange(); },
        [](ChannelFacade& f) { f.closeChannel(); },
    };
    for (const auto& operation : operations) {
        try {
            operation(facade_);
            ADD_FAILURE() << "no error";
        } catch (const TerminalLinkError& error) {
            EXPECT_STREQ(error.what(), "DDE Communication not created.");
            EXPECT_EQ(facade_.statusText(), QStringLiteral("DDE Communication not created."));
        }
    }
    EXPECT_TRUE(sent_.isEmpty());
    EXPECT_TRUE(exchange_.received().empty());
}

TEST_F(TerminalChannel, ReleaseReachesTheExchangeAndTheChannelGoesOn)
{
    facade_.openChannel(1);
    facade_.releaseExchange();
    // mml-sim ends the session and waits to be connected again.
    EXPECT_TRUE(waitFor([this] { return !facade_.terminal().isConnected(); }));
    EXPECT_EQ(facade_.statusText(), QStringLiteral("Released"));
    EXPECT_FALSE(facade_.terminal().promptSeen());
    EXPECT_TRUE(
        exchange(QStringLiteral("[Send(DISPSUB:DN=2001;)]")).contains(QStringLiteral("SUBSCRIBER DATA")));
    EXPECT_TRUE(facade_.terminal().isConnected());
    facade_.closeChannel();
    EXPECT_EQ(exchange_.received(), (std::vector<std::string>{"END;", "DISPSUB:DN=2001;"}));
}

TEST_F(TerminalChannel, AHangUpEndsTheWaitAndTheNextCommandOpensThePortAgain)
{
    facade_.openChannel(1);
    // mml-sim hangs up on EXIT.
    exchange(QStringLiteral("[Send(EXIT;)]"));
    EXPECT_EQ(facade_.statusText(), QStringLiteral("Port closed"));
    EXPECT_FALSE(facade_.terminal().isConnected());
    EXPECT_FALSE(facade_.terminal().promptSeen());
    EXPECT_TRUE(exchange(QStringLiteral("[Send(DISPTIME;)]")).contains(QStringLiteral("EXECUTED")));
    facade_.closeChannel();
    EXPECT_EQ(exchange_.received(), (std::vector<std::string>{"EXIT;", "DISPTIME;"}));
}

// The terminal holds the exchange's channel only while a client uses it.
TEST_F(TerminalChannel, TheChannelIsFreeForOthersOnceItsLastClientLeft)
{
    facade_.openChannel(1);
    ChannelFacade direct(QString::fromStdString(exchange_.channelFile));
    EXPECT_THROW(direct.openChannel(1), mirabo::studio::FacadeLinkError);
    facade_.closeChannel();
    EXPECT_TRUE(waitFor([&] { return opensDirectly(direct); }));
}

TEST_F(TerminalChannel, ChoosingAnotherChannelClosesTheOldOneFirst)
{
    // Channel 3 is the same exchange under another number.
    terminal_.reset();
    terminal_ = startServer({binary("mirabo-terminal"), "--channel", "1=" + exchange_.channelFile,
        "--channel", "3=" + exchange_.channelFile});
    QStringList events;
    facade_.OnOpened = [&](ChannelFacade&) { events.append(QStringLiteral("opened")); };
    facade_.OnClosed = [&](ChannelFacade&) { events.append(QStringLiteral("closed")); };
    int toggles = 0;
    facade_.OnAfterToggle = [&](ChannelFacade&) { ++toggles; };
    facade_.chooseMenuItem(1);
    facade_.chooseMenuItem(3);
    EXPECT_EQ(
        events, (QStringList{QStringLiteral("opened"), QStringLiteral("closed"), QStringLiteral("opened")}));
    EXPECT_EQ(toggles, 2);
    EXPECT_TRUE(facade_.connected());
    EXPECT_TRUE(facade_.terminal().toolButtonEnabled());
    for (int n = 1; n <= 9; ++n)
        EXPECT_EQ(facade_.terminal().menuChecked(n), n == 3) << n;
    // Choosing the checked item again closes it.
    facade_.chooseMenuItem(3);
    EXPECT_FALSE(facade_.connected());
    for (int n = 1; n <= 9; ++n)
        EXPECT_FALSE(facade_.terminal().menuChecked(n)) << n;
}

// The type can change at run time: the same printout list and flags serve
// the new way underneath.
TEST_F(TerminalChannel, TheFacadeChangesItsWayUnderneath)
{
    ChannelFacade facade(QString::fromStdString(exchange_.channelFile));
    facade.setCollectPrintout(true);
    QStringList& printout = facade.printout();
    facade.openChannel(1);
    ASSERT_TRUE(facade.connected());
    facade.setLinkKind(LinkKind::Terminal);
    EXPECT_EQ(facade.linkKind(), LinkKind::Terminal);
    // The channel of the module was closed with its object.
    EXPECT_FALSE(facade.connected());
    facade.openChannel(1);
    ASSERT_TRUE(facade.connected());
    EXPECT_TRUE(facade.collectPrintout());
    printout.clear();
    facade.setPrintoutReady(false);
    facade.sendCommand(QStringLiteral("[Send(DISPTIME;)]"));
    EXPECT_TRUE(waitFor([&] { return facade.printoutReady(); }));
    EXPECT_TRUE(printout.contains(QStringLiteral("EXECUTED")));
}

TEST(TerminalChannelOpen, AChannelNobodyServesIsNotOpened)
{
    PrivateBus bus;
    mirabo::test::TempDir dir;
    Exchange exchange(dir);
    struct Case {
        bool terminal;  // a terminal runs, with channel 1 set
        int number;
    };
    for (const Case c : {Case{false, 4}, Case{true, 5}}) {
        std::unique_ptr<Process> terminal;
        if (c.terminal)
            terminal = startServer({binary("mirabo-terminal"), "--channel", "1=" + exchange.channelFile});
        ChannelFacade facade(QString(), LinkKind::Terminal);
        try {
            facade.openChannel(c.number);
            ADD_FAILURE() << "opened channel " << c.number;
        } catch (const TerminalLinkError& error) {
            EXPECT_EQ(error.what(),
                "Please, start up Corvane or\rset channel #" + std::to_string(c.number) + "  first.");
        }
        EXPECT_FALSE(facade.connected());
    }
}

// When nobody serves the name, the client starts the program named by the
// service in lower case, with the topic, and tries once more.
TEST(TerminalChannelOpen, StartsTheTerminalWhenNobodyServesIt)
{
    PrivateBus bus;
    mirabo::test::TempDir dir;
    Exchange exchange(dir);
    const std::filesystem::path programs = dir.path() / "programs";
    std::filesystem::create_directory(programs);
    std::filesystem::create_symlink(binary("mirabo-terminal"), programs / "corvane");
    const std::string path = qEnvironmentVariable("PATH").toStdString();
    setenv("PATH", (programs.string() + ":" + path).c_str(), 1);
    // The started terminal finds channel 2 in the user's settings.
    ASSERT_TRUE(mirabo::platform::Settings::setValue(mirabo::platform::Settings::Scope::User,
        QStringLiteral("Software\\Mirabo\\Terminal"), QStringLiteral("Channel2"),
        QString::fromStdString(exchange.channelFile)));

    {
        ChannelFacade facade(QString(), LinkKind::Terminal);
        facade.setCollectPrintout(true);
        facade.openChannel(2);
        setenv("PATH", path.c_str(), 1);
        ASSERT_TRUE(facade.connected());
        EXPECT_TRUE(facade.terminal().promptSeen());
        facade.printout().clear();
        facade.setPrintoutReady(false);
        facade.sendCommand(QStringLiteral("[Send(DISPTIME;)]"));
        EXPECT_TRUE(waitFor([&] { return facade.printoutReady(); }));
        EXPECT_TRUE(facade.printout().contains(QStringLiteral("EXECUTED")));
    }
    const std::optional<pid_t> started = bus.ownerPid(kService);
    ASSERT_TRUE(started.has_value());
    EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(*started) + "/exe"),
        std::filesystem::canonical(binary("mirabo-terminal")));
    kill(*started, SIGTERM);
    EXPECT_TRUE(waitFor([&] { return !mirabo::platform::processExists(*started); }));
    EXPECT_EQ(exchange.received(), std::vector<std::string>{"DISPTIME;"});
}

// The client's flags after a status text: a stand-in that answers [Status]
// with the text of the case, also while the client is connected.
TEST(TerminalChannelFlags, AStatusTextSetsTheConnectionFlags)
{
    PrivateBus bus;
    mirabo::test::TempDir dir;
    struct Case {
        const char* status;
        bool connected;
        bool prompt;
    };
    const Case cases[] = {
        {"Trying", true, true},  // the last known state still holds
        {"Released", false, false},
        {"Connected", true, true},
        {"Port closed", false, false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Process> terminal = scriptTerminal(dir,
            "[Connect]\tStatus\tConnected\n"
            "[Connect]\tEvent\tPrompt found\n"
            "[Status]\tStatus\t"
                + std::string(c.status) + "\n");
        ChannelFacade facade(QString(), LinkKind::Terminal);
        facade.openChannel(1);
        ASSERT_TRUE(facade.terminal().isConnected() && facade.terminal().promptSeen()) << c.status;
        facade.terminal().statusQuery();
        EXPECT_TRUE(waitFor([&] { return facade.statusText() == QString::fromLatin1(c.status); }))
            << c.status;
        EXPECT_EQ(facade.terminal().isConnected(), c.connected) << c.status;
        EXPECT_EQ(facade.terminal().promptSeen(), c.prompt) << c.status;

        // Without the prompt the next command connects first.
        facade.sendCommand(QStringLiteral("[Send(DISPTIME;)]"));
        std::vector<std::string> executed;
        while (executed.empty() || executed.back() != "exec: [Send(DISPTIME;)]") {
            const std::optional<std::string> line = terminal->readLine();
            ASSERT_TRUE(line.has_value()) << c.status;
            if (line->starts_with("exec: "))
                executed.push_back(*line);
        }
        // After the query (the last [Status]), a [Connect] or not.
        const auto query = std::find(executed.rbegin(), executed.rend(), "exec: [Status]");
        ASSERT_NE(query, executed.rend());
        EXPECT_EQ(std::find(executed.rbegin(), query, "exec: [Connect]") != query, !c.prompt) << c.status;
    }
}

TEST(TerminalChannelFlags, AStarredCommandIsConfirmedAtTheNextPrompt)
{
    PrivateBus bus;
    mirabo::test::TempDir dir;
    std::unique_ptr<Process> terminal = scriptTerminal(dir,
        "[Connect]\tStatus\tConnected\n"
        "[Connect]\tEvent\tPrompt found\n"
        "[Maximize]\tEvent\tPrompt found\n");
    ChannelFacade facade(QString(), LinkKind::Terminal);
    facade.openChannel(1);
    facade.setPrintoutReady(false);
    facade.sendCommand(QStringLiteral("[*Maximize]"));
    EXPECT_TRUE(waitFor([&] { return !facade.confirmPending(); }));
    // The prompt went to the confirmation, not to a printout.
    EXPECT_FALSE(facade.printoutReady());
    std::vector<std::string> executed;
    while (executed.size() < 2 || executed.back() != "exec: [Send(;)]]") {
        const std::optional<std::string> line = terminal->readLine();
        ASSERT_TRUE(line.has_value());
        if (line->starts_with("exec: ["))
            executed.push_back(*line);
    }
    EXPECT_EQ(std::vector<std::string>(executed.end() - 2, executed.end()),
        (std::vector<std::string>{"exec: [Maximize]", "exec: [Send(;)]]"}));
}

// A terminal whose exchange asks for a user name: the log-on questions are
// asked once per opened channel however often the name is asked for, the
// answers go to the exchange, and an empty answer is a failed connect.
TEST(TerminalChannelLogin, TheUserNameIsAskedOncePerOpenedChannel)
{
    PrivateBus bus;
    mirabo::test::TempDir dir;
    struct Case {
        QStringList answers;
        QStringList asked;
        std::vector<std::string> sent;
        bool failed;
    };
    const Case cases[] = {
        {{"ops", "s3cret"}, {"Usr", "Psw"}, {"exec: [Send(ops)]", "exec: [Send(s3cret)]"}, false},
        {{""}, {"Usr"}, {}, true},
        {{"ops", ""}, {"Usr", "Psw"}, {"exec: [Send(ops)]"}, true},
    };
    for (const Case& c : cases) {
        const std::string name = c.answers.join(u'/').toStdString();
        std::unique_ptr<Process> terminal = scriptTerminal(dir,
            "[Connect]\tOutput\tUSERNAME:\r\n"
            "[Connect]\tOutput\tUSERNAME:\r\n"
            "[Connect]\tStatus\tConnected\n"
            "[Connect]\tEvent\tPrompt found\n");
        ChannelFacade facade(QString(), LinkKind::Terminal);
        QStringList asked;
        QStringList answers;
        facade.terminal().AskText = [&](const QString&, const QString& caption) -> std::optional<QString> {
            asked.append(caption);
            return answers.isEmpty() ? QString() : answers.takeFirst();
        };
        for (int opening = 0; opening < 2; ++opening) {
            asked.clear();
            answers = c.answers;
            facade.openChannel(1);
            EXPECT_EQ(asked, c.asked) << name << " opening " << opening;
            EXPECT_EQ(facade.terminal().connectFailed(), c.failed) << name;
            // The terminal prints each command it executes; a status query
            // of our own after the connect marks the end of what it sent.
            facade.terminal().statusQuery();
            std::vector<std::string> sent;
            bool connected = false;
            for (;;) {
                const std::optional<std::string> line = terminal->readLine();
                ASSERT_TRUE(line.has_value()) << name;
                if (*line == "exec: [Status]" && connected)
                    break;
                connected = connected || *line == "exec: [Connect]";
                if (line->starts_with("exec: [Send("))
                    sent.push_back(*line);
            }
            EXPECT_EQ(sent, c.sent) << name << " opening " << opening;
            facade.closeChannel();
        }
    }
}

// The channel menu on the terminal: the stored log-on lines answer the
// questions the terminal shows, each only its own question, and nobody
// watching the commands or reading the printout sees them.
TEST(TerminalChannelFlags, TheChannelSetUpAnswersOnlyTheQuestionsAsked)
{
    PrivateBus bus;
    mirabo::test::TempDir dir;
    struct Case {
        const char* name;
        std::string script;
        std::vector<std::string> sent;
    };
    const std::string trying = "[Connect]\tOutput\tTrying\r\n";
    const std::string atPrompt = "\tStatus\tConnected\n";
    const Case cases[] = {
        {"no question", trying + "[Connect]" + atPrompt + "[Connect]\tEvent\tPrompt found\n", {}},
        {"user and password",
            trying
                + "[Connect]\tOutput\tUSERNAME:\r\n[Send(qlem)]\tOutput\tENTER PASSWORD <\r\n[Send(3vimbet)]"
                + atPrompt + "[Send(3vimbet)]\tEvent\tPrompt found\n",
            {"exec: [Send(qlem)]", "exec: [Send(3vimbet)]"}},
        {"user only",
            trying + "[Connect]\tOutput\tUSERNAME:\r\n[Send(qlem)]" + atPrompt
                + "[Send(qlem)]\tEvent\tPrompt found\n",
            {"exec: [Send(qlem)]"}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Process> terminal = scriptTerminal(dir, c.script);
        ChannelFacade facade(QString(), LinkKind::Terminal);
        QStringList watched;
        facade.OnCommandSent = [&](const QString& command) { watched.append(command); };
        mirabo::studio::ChannelMenu menu(facade);
        menu.choose(2, std::chrono::milliseconds(0));
        EXPECT_TRUE(menu.isChecked(2)) << c.name;
        EXPECT_TRUE(facade.connected()) << c.name;
        EXPECT_TRUE(watched.isEmpty()) << c.name << ": " << watched.join(u',').toStdString();
        EXPECT_FALSE(facade.printout().join(u'\n').contains(QLatin1String("3vimbet"))) << c.name;
        // The terminal prints each command it executes; a status query of
        // our own after the connect marks the end of what it was sent.
        facade.terminal().statusQuery();
        std::vector<std::string> sent;
        bool connecting = false;
        for (;;) {
            const std::optional<std::string> line = terminal->readLine();
            ASSERT_TRUE(line.has_value()) << c.name;
            if (*line == "exec: [Status]" && connecting)
                break;
            connecting = connecting || *line == "exec: [Connect]";
            if (line->starts_with("exec: ") && *line != "exec: [Connect]" && *line != "exec: [Status]")
                sent.push_back(line->substr(0, line->find('\r')));
        }
        EXPECT_EQ(sent, c.sent) << c.name;
        facade.closeChannel();
    }
}

// The demo run through the terminal is the run over the channel file: the
// same objects, commands, printouts and result.
TEST(TerminalRun, TheDemoRunsThroughTheTerminalAsThroughTheChannel)
{
    PrivateBus bus;
    mirabo::test::TempDir dir;
    Exchange exchange(dir, {"--table", MIRABO_SOURCE_DIR "/examples/demo.tbl"});
    std::unique_ptr<Process> terminal
        = startServer({binary("mirabo-terminal"), "--channel", "4=" + exchange.channelFile});

    auto run = [](const std::vector<std::string>& channel, std::vector<std::string>& lines) {
        std::vector<std::string> argv{binary("mirabo-run"), "--seqdir", MIRABO_SOURCE_DIR "/examples/demo"};
        argv.insert(argv.end(), channel.begin(), channel.end());
        argv.push_back("MAIN.SEQ");
        Process program(argv, true);
        const std::string output = program.readAll(std::chrono::seconds(120));
        // Everything but the channel's name, the exchange's clock and a
        // sanitizer's notes.
        static const QRegularExpression clock(QStringLiteral("\\d\\d:\\d\\d:\\d\\d"));
        for (QString line : QString::fromStdString(output).split(u'\n', Qt::SkipEmptyParts))
            if (!line.startsWith(QLatin1String("channel open: ")) && !line.startsWith(QLatin1String("==")))
                lines.push_back(line.replace(clock, QStringLiteral("hh:mm:ss")).toStdString());
        const int status = program.wait();
        EXPECT_EQ(status, 0) << output;
        return status;
    };
    std::vector<std::string> overTerminal;
    std::vector<std::string> overChannel;
    run({"--terminal", "4"}, overTerminal);
    // The terminal gave the channel up when its client left the bus.
    ChannelFacade direct(QString::fromStdString(exchange.channelFile));
    EXPECT_TRUE(waitFor([&] { return opensDirectly(direct); }));
    run({"--channel", exchange.channelFile}, overChannel);
    ASSERT_FALSE(overTerminal.empty());
    EXPECT_TRUE(overTerminal.back().ends_with("result OK")) << overTerminal.back();
    EXPECT_EQ(overTerminal, overChannel);
}

// mirabo-run asks the exchange's log-on questions on its controlling
// terminal, the password without echo; with no terminal to ask, the run
// cannot log on and says so.
TEST(TerminalRun, TheExchangesLogOnIsAnsweredOnTheTerminal)
{
    PrivateBus bus;
    mirabo::test::TempDir dir;
    const std::string script = "[Connect]\tOutput\tUSERNAME:\n"
                               "[Connect]\tStatus\tConnected\n"
                               "[Connect]\tEvent\tPrompt found\n";
    const std::vector<std::string> run{binary("mirabo-run"), "--seqdir",
        MIRABO_SOURCE_DIR "/tests/studio/fixtures", "--terminal", "1", "START.SEQ"};

    auto executed = [](Process& terminal) {
        std::vector<std::string> sends;
        while (const std::optional<std::string> line = terminal.readLine(std::chrono::milliseconds(500)))
            if (line->starts_with("exec: [Send("))
                sends.push_back(*line);
        return sends;
    };
    {
        std::unique_ptr<Process> terminal = scriptTerminal(dir, script);
        mirabo::test::Terminal tool(run);
        ASSERT_TRUE(tool.started());
        const std::size_t user = tool.waitFor("Usr: ");
        ASSERT_NE(user, std::string::npos) << tool.tail();
        ASSERT_TRUE(tool.type("ops\n"));
        const std::size_t password = tool.waitFor("Psw: ", user);
        ASSERT_NE(password, std::string::npos) << tool.tail();
        ASSERT_TRUE(tool.type("s3cret\n"));
        EXPECT_EQ(tool.finish(), 0) << tool.tail();
        // The user name is echoed as typed, the password is not.
        EXPECT_NE(tool.output.find("ops", user), std::string::npos) << tool.output;
        EXPECT_EQ(tool.output.find("s3cret"), std::string::npos) << tool.output;
        EXPECT_EQ(
            executed(*terminal), (std::vector<std::string>{"exec: [Send(ops)]", "exec: [Send(s3cret)]"}));
    }
    {
        std::unique_ptr<Process> terminal = scriptTerminal(dir, script);
        // A session of its own: no controlling terminal to ask on.
        std::vector<std::string> detached{"/usr/bin/setsid", "--wait"};
        detached.insert(detached.end(), run.begin(), run.end());
        Process tool(detached, true);
        const std::string output = tool.readAll(std::chrono::seconds(60));
        EXPECT_EQ(tool.wait(), 2) << output;
        EXPECT_NE(output.find("asks for a log-on"), std::string::npos) << output;
        EXPECT_TRUE(executed(*terminal).empty());
    }
}

// Over the terminal as over a channel file: an exchange that hangs up after
// a command, or dies while its answer is outstanding, ends the run at once
// with the channel's error.
TEST(TerminalRun, AnExchangeEndingTheConnectionEndsTheRun)
{
    struct Case {
        const char* first;  // the demo's first command becomes this
        bool killDuringAnswer;
        const char* reason;
    };
    const Case cases[] = {
        {"EXIT;", false, "the exchange closed the connection (command EXIT;)"},
        {"SLOW;", true, "the exchange closed the connection (command SLOW;)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        PrivateBus bus;
        mirabo::test::TempDir dir;
        // The built-in table: EXIT hangs up, SLOW answers after two seconds.
        Exchange exchange(dir);
        std::unique_ptr<Process> terminal
            = startServer({binary("mirabo-terminal"), "--channel", "3=" + exchange.channelFile});
        const std::string seqs = mirabo::test::copySequencesReplacing(
            MIRABO_SOURCE_DIR "/examples/demo", dir.file("seqs"), "MAIN.SEQ", "DISPTIME;", c.first);
        Process program({binary("mirabo-run"), "--seqdir", seqs, "--terminal", "3", "MAIN.SEQ"}, true);
        std::string output;
        if (c.killDuringAnswer) {
            while (const std::optional<std::string> line = program.readLine(std::chrono::seconds(20))) {
                output += *line + "\n";
                if (line->starts_with("send: ")) {
                    ::kill(exchange.sim.process().pid(), SIGKILL);
                    break;
                }
            }
        }
        output += program.readAll(std::chrono::seconds(10));
        EXPECT_EQ(program.wait(std::chrono::seconds(5)), 2) << output;
        EXPECT_NE(output.find(std::string("mirabo-run: channel: ") + c.reason), std::string::npos) << output;
        EXPECT_NE(output.find("result ERROR"), std::string::npos) << output;
    }
}

// An exchange that asks for a log-on as the line comes up: mirabo-run asks
// on its terminal before anything reaches the exchange, and the exchange's
// first input is the user name typed there.
TEST(TerminalRun, TheExchangesOwnLogOnQuestionIsAskedBeforeAnythingIsSent)
{
    PrivateBus bus;
    mirabo::test::TempDir dir;
    mirabo::test::writeFile(dir.file("account"), "opr:s3cret\n");
    chmod(dir.file("account").c_str(), 0600);
    Exchange exchange(dir, {"--login-file", dir.file("account")});
    std::unique_ptr<Process> terminal
        = startServer({binary("mirabo-terminal"), "--channel", "5=" + exchange.channelFile});
    mirabo::test::Terminal tool({binary("mirabo-run"), "--seqdir", MIRABO_SOURCE_DIR "/examples/demo",
        "--terminal", "5", "MAIN.SEQ"});
    ASSERT_TRUE(tool.started());
    const std::size_t user = tool.waitFor("Usr: ");
    ASSERT_NE(user, std::string::npos) << tool.tail();
    ASSERT_TRUE(tool.type("opr\n"));
    const std::size_t password = tool.waitFor("Psw: ", user);
    ASSERT_NE(password, std::string::npos) << tool.tail();
    ASSERT_TRUE(tool.type("s3cret\n"));
    EXPECT_EQ(tool.finish(), 0) << tool.tail();
    EXPECT_NE(tool.output.find("result OK"), std::string::npos) << tool.tail();

    exchange.sim.process().terminate();
    std::optional<mirabo::transcript::TranscriptError> error;
    std::string typed;
    std::string said;
    for (const mirabo::transcript::Record& r :
        mirabo::transcript::parseTranscript(mirabo::test::readFile(exchange.transcript), error)) {
        if (r.direction == 'C')
            typed += r.bytes;
        else if (r.direction == 'E')
            said += r.bytes;
    }
    EXPECT_TRUE(typed.starts_with("opr\r")) << typed;
    EXPECT_EQ(said.find("LOGIN INCORRECT"), std::string::npos) << said;
}

// The terminal runs, but the port of its channel refuses: the system's text
// asks to start the terminal, and the reason after it says what really failed.
TEST(TerminalRun, ARefusedPortBehindTheTerminalIsNamed)
{
    PrivateBus bus;
    mirabo::test::TempDir dir;
    const std::string refused = writeLoopbackChannelFile(dir.file("refused.chn"), mirabo::test::freePort());
    std::unique_ptr<Process> terminal = startServer({binary("mirabo-terminal"), "--channel", "2=" + refused});
    Process program(
        {binary("mirabo-run"), "--seqdir", MIRABO_SOURCE_DIR "/examples/demo", "--terminal", "2", "MAIN.SEQ"},
        true);
    const std::string output = program.readAll();
    EXPECT_EQ(program.wait(), 2) << output;
    EXPECT_NE(
        output.find("Channel #2: the terminal channel did not open: Please, start up Corvane or set channel "
                    "#2  first. (channel #2 ("),
        std::string::npos)
        << output;
    EXPECT_NE(output.find("refused.chn) does not open: Cannot connect to 127.0.0.1:"), std::string::npos)
        << output;
}

TEST(TerminalRun, ATerminalChannelThatCannotBeUsedIsAnError)
{
    PrivateBus bus;
    mirabo::test::TempDir dir;
    Exchange exchange(dir);
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--terminal", "0"}, "--terminal needs a channel number from 1 to 9"},
        {{"--terminal", "2", "--channel", exchange.channelFile},
            "--channel and --terminal exclude each other"},
        {{"--terminal", "2", "--transcript", dir.file("t.txt")}, "--transcript needs --channel"},
        // Nobody serves the terminal's name and there is no program to start.
        {{"--terminal", "7"},
            "Channel #7: the terminal channel did not open: Please, start up Corvane or set "
            "channel #7  first."},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv{binary("mirabo-run"), "--seqdir", MIRABO_SOURCE_DIR "/examples/demo"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        argv.push_back("MAIN.SEQ");
        Process program(argv, true);
        const std::string output = program.readAll();
        EXPECT_EQ(program.wait(), 2) << output;
        EXPECT_NE(output.find(std::string("mirabo-run: ") + c.message), std::string::npos) << output;
    }
    EXPECT_TRUE(exchange.received().empty());
}

// The exchange's channel is the client's alone: another program on the bus
// cannot drive a conversation it did not open.
TEST(TerminalConversation, OnlyTheClientThatOpenedAConversationMayUseIt)
{
    PrivateBus bus;
    mirabo::test::TempDir dir;
    std::unique_ptr<Process> terminal = scriptTerminal(dir, "");
    mirabo::dde::Client owner;
    ASSERT_TRUE(owner.open(QStringLiteral("CORVANE"), QStringLiteral("Channel #1")))
        << owner.lastError().toStdString();

    QDBusConnection intruder
        = QDBusConnection::connectToBus(QString::fromStdString(bus.address()), QStringLiteral("intruder"));
    ASSERT_TRUE(intruder.isConnected());
    for (const char* method : {"Execute", "Poke", "Advise", "Disconnect"}) {
        QDBusMessage call = QDBusMessage::createMethodCall(kService, owner.conversationPath(),
            mirabo::dde::conversationInterface, QString::fromLatin1(method));
        if (QLatin1String(method) == QLatin1String("Poke"))
            call << QStringLiteral("ClientName") << QStringLiteral("intruder");
        else if (QLatin1String(method) != QLatin1String("Disconnect"))
            call << QStringLiteral("[Send(DLTSUB:DN=2001;)]");
        const QDBusMessage reply = intruder.call(call);
        EXPECT_EQ(reply.errorName(), mirabo::dde::errorAccessDenied) << method;
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("intruder"));

    // The conversation is still the owner's, and nothing of the intruder's
    // reached the terminal.
    ASSERT_TRUE(owner.execute(QStringLiteral("[Status]")));
    std::vector<std::string> heard;
    while (heard.empty() || heard.back() != "exec: [Status]") {
        const std::optional<std::string> line = terminal->readLine();
        ASSERT_TRUE(line.has_value());
        heard.push_back(*line);
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"topic: Channel #1", "exec: [Status]"}));
}

}  // namespace
