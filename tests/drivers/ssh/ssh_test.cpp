// ssh.prt through the linked libtrelan against a real sshd on loopback whose
// forced command is mml-sim.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

#include "tests/drivers/ssh/test_sshd.h"
#include "tests/support/loopback.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/trelan/harness.h"
#include "trelan_login.h"

using namespace mirabo::trelan::test;
using namespace mirabo::test;
using mirabo::ssh::test::SshdOptions;
using mirabo::ssh::test::TestAgent;
using mirabo::ssh::test::TestSshd;

namespace {

// Turns on exactly one of the two password methods, so each row of the password test tries one
// method alone.
SshdOptions withPasswords(bool keyboardInteractive)
{
    SshdOptions options;
    options.password = !keyboardInteractive;
    options.keyboardInteractive = keyboardInteractive;
    return options;
}

// Closes the connection at the first failed login.
SshdOptions strictServer()
{
    // With one try allowed, a refused key makes the server drop the connection, which the
    // open-failure rows expect as kClosedDuringAuth.
    SshdOptions options;
    options.maxAuthTries = 1;
    return options;
}

SshdOptions bigPrintouts()
{
    SshdOptions options;
    // These words follow mml-sim --stdio on the server, so its BIG command produces the printout
    // the megabyte test compares.
    options.simulatorOptions = {"--big", "1"};
    return options;
}

// The driver's codes of the failures the tests tell apart.
enum : uint32_t {
    // Compared with the code api.error returns; each value marks one failure path, so a row can
    // assert which path the driver took.
    kLookup = 3,
    kConnect = 4,
    kClosedByPeer = 7,
    kHandshake = 8,
    kHostKeyUnknown = 9,
    kHostKeyChanged = 10,
    kKeyRefused = 12,
    kPasswordRefused = 13,
    kClosedDuringAuth = 15,
    kIdentityFile = 16,
    kPasswordFile = 17,
};

// Each test gets a fresh temporary HOME, channel set and event window; api is the linked driver
// interface that every helper calls through.
class Ssh : public testing::Test {
protected:
    void SetUp() override
    {
        // No agent and no keys of the user running the tests take part
        // unless a test asks for them.
        if (const char* home = std::getenv("HOME"))
            savedHome = home;
        ::setenv("HOME", dir.path().c_str(), 1);
        ::unsetenv("SSH_AUTH_SOCK");
    }
    // Restores the HOME saved in SetUp; if HOME was unset, savedHome is empty and HOME is set to
    // an empty string.
    void TearDown() override { ::setenv("HOME", savedHome.c_str(), 1); }

    // A known_hosts file holding `line` (none when empty).
    std::string knownHosts(const std::string& line, const std::string& name = "known_hosts")
    {
        // An empty line gives an empty file rather than a lone newline, which the unknown-key test
        // checks is still empty after a refusal.
        writeFile(dir.file(name), line.empty() ? "" : line + "\n");
        return dir.file(name);
    }

    // COMMError with room for a whole known_hosts line.
    ErrorReport fullError(NCCHANNEL channel)
    {
        // The buffer is zero-filled, so find('\0') locates the end of the text api.error writes,
        // provided that text is shorter than 4096 bytes.
        std::string text(4096, '\0');
        uint32_t category = 0;
        const uint32_t code = api.error(channel, &category, text.data(), uint32_t(text.size()));
        text.resize(text.find('\0'));
        return {code, category, text};
    }

    NCCHANNEL start(const TestSshd& sshd, const std::string& params, const std::string& loginSettings = "")
    {
        const NCCHANNEL channel = channels.make(
            "Sim", ";" + TestSshd::user() + "@127.0.0.1;" + std::to_string(sshd.port()), "ssh.prt");
        Channels::setText(channel, NCPROP_PROTOCOL_PARAMS, 0, params);
        if (!loginSettings.empty())
            Channels::setText(channel, LOGINPROP_SETTINGS, 0, loginSettings);
        // The channel is returned even when startUp fails, so the caller's own checks still run
        // and report.
        EXPECT_EQ(api.startUp(channel, 0, events.handle()), 1);
        return channel;
    }

    std::string trusted(const TestSshd& sshd)
    {
        // Writes this server's line into known_hosts, so its host key is known without
        // ssh.accept_new.
        return "ssh.known_hosts=\"" + knownHosts(sshd.knownHostsLine()) + "\"";
    }
    // Begins with a comma so it can be appended to trusted(...) as one more parameter.
    static std::string identity(const std::string& key) { return ",ssh.identity=\"" + key + "\""; }

    // The login settings with a password file as login.so takes it.
    static std::string passwordFile(const std::string& password)
    {
        // The next test shows a password file outside this folder is refused, so the file goes
        // under MIRABO_CONFIG_DIR, readable by its owner only.
        const std::filesystem::path folder = std::getenv("MIRABO_CONFIG_DIR");
        std::filesystem::create_directories(folder);
        const std::string file = (folder / "ssh-password").string();
        writeFile(file, password + "\n");
        ::chmod(file.c_str(), 0600);
        return "login.password-file=\"" + file + "\"";
    }

    std::string send(NCCHANNEL channel, const std::string& command)
    {
        EXPECT_EQ(api.write(channel, command.data(), uint32_t(command.size())), 1);
        // Reads until the simulator's END line and the prompt that follows it, so the returned
        // text holds the whole printout.
        return readUntil(api, channel, "END\r\n<");
    }

    // Opens, runs one command and closes: the session works.
    void expectSession(NCCHANNEL channel)
    {
        // A full cycle: open, prompt, one command, state 1 while open, close, shutdown.
        ASSERT_EQ(api.open(channel, 0), 1) << errorOf(api, channel).text;
        EXPECT_NE(readUntil(api, channel, "<").find("<"), std::string::npos);
        EXPECT_NE(send(channel, "DISPTIME;\r\n").find("EXECUTED\r\nEND\r\n<"), std::string::npos);
        EXPECT_EQ(api.state(channel), 1);
        EXPECT_EQ(api.close(channel, 1), 1);
        EXPECT_EQ(api.shutdown(channel), 1);
    }

    void expectRefused(NCCHANNEL channel, uint32_t code, const std::string& text)
    {
        // open returns 0 on refusal; the code and a piece of the full error text tell the cause
        // apart, and shutdown must still succeed afterwards.
        EXPECT_EQ(api.open(channel, 0), 0);
        const ErrorReport report = fullError(channel);
        EXPECT_EQ(report.code, code) << report.text;
        EXPECT_NE(report.text.find(text), std::string::npos) << report.text;
        EXPECT_EQ(api.shutdown(channel), 1);
    }

    TempDir dir;
    std::string savedHome;
    const Api& api = linkedApi();
    Channels channels;
    EventWindow events;
};

TEST_F(Ssh, KeyLoginRunsCommandsAndDescribesTheConnection)
{
    TestSshd sshd;
    const NCCHANNEL channel = start(sshd, trusted(sshd) + identity(sshd.key()));
    ASSERT_EQ(api.open(channel, 0), 1) << errorOf(api, channel).text;
    // The terminal does not translate: the prompt is the first byte.
    EXPECT_EQ(readUntil(api, channel, "<"), "<");
    const std::string printout = send(channel, "DISPTIME;\r\n");
    EXPECT_EQ(printout.rfind("DISPTIME;\r\nMIRABO-SIM", 0), 0u) << printout;
    EXPECT_NE(printout.find("START\r\nEXCHANGE TIME DISPLAYED IN THE HEADER LINE\r\nEXECUTED\r\nEND\r\n<"),
        std::string::npos)
        << printout;
    // The driver describes the connection in the channel ID property as "ssh user@host:port".
    EXPECT_EQ(Channels::text(channel, NCPROP_CHANNEL_ID, 4),
        "ssh " + TestSshd::user() + "@127.0.0.1:" + std::to_string(sshd.port()));
    EXPECT_EQ(api.close(channel, 1), 1);
    // After close the state has dropped from 1 to 0.
    EXPECT_EQ(api.state(channel), 0);
    EXPECT_EQ(api.shutdown(channel), 1);
}

TEST_F(Ssh, ParametersTakePrecedenceOverTheChannelId)
{
    TestSshd sshd;
    // The ID names user nobody at another address and a free port; only the parameters lead to the
    // real server, so a working session shows that they win.
    const NCCHANNEL channel
        = channels.make("Sim", ";nobody@192.0.2.1;" + std::to_string(freePort()), "ssh.prt");
    Channels::setText(channel, NCPROP_PROTOCOL_PARAMS, 0,
        trusted(sshd) + identity(sshd.key()) + ",ssh.host=\"127.0.0.1\",ssh.port=\""
            + std::to_string(sshd.port()) + "\",ssh.user=\"" + TestSshd::user() + "\"");
    ASSERT_EQ(api.startUp(channel, 0, events.handle()), 1);
    expectSession(channel);
}

TEST_F(Ssh, UnknownHostKeyIsRefusedWithItsFingerprintThenAcceptedOnRequest)
{
    TestSshd sshd;
    // An empty known_hosts makes the server's key unknown rather than changed.
    const std::string file = knownHosts("");
    const std::string params = "ssh.known_hosts=\"" + file + "\"" + identity(sshd.key());
    const NCCHANNEL refused = start(sshd, params);
    EXPECT_EQ(api.open(refused, 0), 0);
    const ErrorReport report = fullError(refused);
    EXPECT_EQ(report.code, kHostKeyUnknown);
    // The refusal quotes both the fingerprint and the exact line to add, and the readFile check
    // after it shows the known_hosts file stays empty.
    EXPECT_NE(report.text.find(sshd.fingerprint()), std::string::npos) << report.text;
    EXPECT_NE(report.text.find(sshd.knownHostsLine()), std::string::npos) << report.text;
    EXPECT_EQ(readFile(file), "");
    EXPECT_EQ(api.shutdown(refused), 1);

    // With ssh.accept_new="yes" the unknown key is trusted and appended to the file.
    expectSession(start(sshd, params + ",ssh.accept_new=\"yes\""));
    EXPECT_NE(readFile(file).find(sshd.knownHostsLine()), std::string::npos) << readFile(file);
    // Stored: from now on known without the parameter.
    expectSession(start(sshd, params));
}

TEST_F(Ssh, ChangedHostKeyIsRefusedEvenWhenNewKeysAreAccepted)
{
    TestSshd sshd;
    const NCCHANNEL channel = start(sshd,
        "ssh.known_hosts=\"" + knownHosts(sshd.otherHostKeyLine()) + "\",ssh.accept_new=\"yes\""
            + identity(sshd.key()));
    expectRefused(channel, kHostKeyChanged, sshd.fingerprint());
    EXPECT_EQ(readFile(dir.file("known_hosts")), sshd.otherHostKeyLine() + "\n");
}

TEST_F(Ssh, AgentKeysAreTriedFirst)
{
    TestSshd sshd;
    // The same channel fails without the agent, so the agent's key is what
    // logs in.
    expectRefused(start(sshd, trusted(sshd)), 14, "Nothing to log in with");
    // Constructing TestAgent sets SSH_AUTH_SOCK; with no identity parameter, the key added to the
    // agent is the only one on offer.
    TestAgent agent;
    ASSERT_TRUE(agent.add(sshd.key()));
    expectSession(start(sshd, trusted(sshd)));
}

TEST_F(Ssh, PasswordFromTheLoginPasswordFile)
{
    // Only a root run gives the test user a password on the server (see TestSshd), so other runs
    // skip.
    if (!TestSshd::passwordsPossible())
        GTEST_SKIP() << "sshd checks passwords of its own only when the tests run as root";
    struct Row {
        const char* name;
        SshdOptions options;
    };
    const Row rows[] = {
        {"password", withPasswords(false)},
        {"keyboard-interactive", withPasswords(true)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestSshd sshd(row.options);
        // Each server takes the right password, then refuses a wrong one with kPasswordRefused.
        expectSession(start(sshd, trusted(sshd), passwordFile(TestSshd::kPassword)));
        expectRefused(start(sshd, trusted(sshd), passwordFile("wrong-password")), kPasswordRefused,
            "refused the password");
    }
}

// The password file obeys login.so's rules: one outside the configuration
// folder is refused before anything is sent.
TEST_F(Ssh, APasswordFileLoginSoWouldRefuseIsRefused)
{
    TestSshd sshd;
    // The file lies in the test's temporary folder, not under MIRABO_CONFIG_DIR, so it is refused
    // with kPasswordFile although its content and mode are right.
    const std::string outside = dir.file("password");
    writeFile(outside, std::string(TestSshd::kPassword) + "\n");
    ::chmod(outside.c_str(), 0600);
    expectRefused(start(sshd, trusted(sshd), "login.password-file=\"" + outside + "\""), kPasswordFile,
        "The password file " + outside + " cannot be used");
}

TEST_F(Ssh, OpenFailuresAreDistinctAndEndWithinTheTimeout)
{
    TestSshd sshd;
    // strict drops the connection after one failed try; silent's port gives no SSH handshake
    // within ssh.timeout.
    TestSshd strict(strictServer());
    SilentListener silent;
    // A free port with nothing listening, so the TCP connect is refused.
    const std::string refusedPort = std::to_string(freePort());
    struct Row {
        std::string idTail;
        std::string params;
        uint32_t code;
        std::string text;
    };
    const std::string user = TestSshd::user();
    // Rows in order: refused connect, a name under .invalid that cannot resolve, a listener that
    // never speaks SSH, a key the server does not know, a missing identity file, and the strict
    // server closing after the stranger key fails.
    const Row rows[] = {
        {";" + user + "@127.0.0.1;" + refusedPort, "", kConnect, "Connection refused"},
        {";" + user + "@no-such-host.invalid", "", kLookup, "Cannot find host no-such-host.invalid"},
        {";" + user + "@127.0.0.1;" + std::to_string(silent.port()), "ssh.timeout=\"500\"", kHandshake,
            "No SSH handshake"},
        {";" + user + "@127.0.0.1;" + std::to_string(sshd.port()),
            trusted(sshd) + identity(sshd.strangerKey()), kKeyRefused, "accepted none of the keys"},
        {";" + user + "@127.0.0.1;" + std::to_string(sshd.port()),
            trusted(sshd) + identity(dir.file("no-such-key")), kIdentityFile,
            "Cannot read the identity file"},
        {";" + user + "@127.0.0.1;" + std::to_string(strict.port()),
            "ssh.known_hosts=\"" + knownHosts(strict.knownHostsLine(), "strict_known_hosts") + "\""
                + identity(strict.strangerKey()),
            kClosedDuringAuth, "closed the connection during authentication"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // Each row gets its own channel; the strict server's line goes to strict_known_hosts
        // because trusted(sshd) rewrites known_hosts while the rows are built.
        const NCCHANNEL channel = channels.make("Sim", row.idTail, "ssh.prt");
        if (!row.params.empty())
            Channels::setText(channel, NCPROP_PROTOCOL_PARAMS, 0, row.params);
        ASSERT_EQ(api.startUp(channel, 0, events.handle()), 1);
        expectRefused(channel, row.code, row.text);
    }
}

TEST_F(Ssh, FarEndClosingPostsTheEvent)
{
    TestSshd sshd;
    const NCCHANNEL channel = start(sshd, trusted(sshd) + identity(sshd.key()));
    ASSERT_EQ(api.open(channel, 0), 1) << errorOf(api, channel).text;
    readUntil(api, channel, "<");
    // EXIT makes the simulator end, so the far end closes; readUntil waits for a marker that never
    // comes and so collects the rest of the output.
    ASSERT_EQ(api.write(channel, "EXIT;\r\n", 7), 1);
    const std::string rest = readUntil(api, channel, "never sent");
    EXPECT_NE(rest.find("CONNECTION CLOSED"), std::string::npos) << rest;
    // The close event may already be queued, or it is waited for up to five seconds; exactly one
    // must arrive, carrying the channel handle in lParam.
    ASSERT_TRUE(events.events().size() == 1 || events.waitForEvent(std::chrono::seconds(5)));
    ASSERT_EQ(events.events().size(), 1u);
    EXPECT_EQ(events.events()[0].wParam, 3u);
    EXPECT_EQ(events.events()[0].lParam, intptr_t(channel));
    char buffer[16];
    // Once the peer has closed, read returns a negative value, write returns 0, and the error is
    // kClosedByPeer with its fixed text.
    EXPECT_LT(api.read(channel, buffer, sizeof buffer), 0);
    EXPECT_EQ(api.write(channel, "X", 1), 0);
    const ErrorReport report = errorOf(api, channel);
    EXPECT_EQ(report.code, kClosedByPeer);
    EXPECT_EQ(report.text, "The far end closed the connection");
    EXPECT_EQ(api.state(channel), 0);
    EXPECT_EQ(api.close(channel, 1), 1);
    EXPECT_EQ(api.shutdown(channel), 1);
}

TEST_F(Ssh, EveryByteValueCrossesBothWays)
{
    TestSshd sshd;
    const NCCHANNEL channel = start(sshd, trusted(sshd) + identity(sshd.key()));
    ASSERT_EQ(api.open(channel, 0), 1) << errorOf(api, channel).text;
    readUntil(api, channel, "<");
    // The exchange echoes the printable bytes, tab and the high half as it
    // receives them: with no terminal translation between, they come back
    // as they went, and so does its CR LF.
    std::string command = "X\t";
    // After tab, every byte 32 to 255 except ';', which would end the command early, and DEL,
    // which is neither printable nor in the high half.
    for (int byte = 32; byte < 256; ++byte) {
        if (byte != ';' && byte != 0x7f)
            command += char(byte);
    }
    command += ";\r\n";
    ASSERT_EQ(api.write(channel, command.data(), uint32_t(command.size())), 1);
    const std::string answer = readUntil(api, channel, "\r\n<");
    // The echo must begin with exactly the bytes sent, CR LF included.
    EXPECT_EQ(answer.rfind(command, 0), 0u) << answer;
    EXPECT_EQ(api.shutdown(channel), 1);
}

TEST_F(Ssh, OneMegabytePrintoutArrivesByteExact)
{
    TestSshd sshd(bigPrintouts());
    const NCCHANNEL channel = start(sshd, trusted(sshd) + identity(sshd.key()));
    ASSERT_EQ(api.open(channel, 0), 1) << errorOf(api, channel).text;
    readUntil(api, channel, "<");
    const std::string overSsh = send(channel, "BIG;\r\n");
    EXPECT_EQ(api.shutdown(channel), 1);

    // The same program on plain pipes gives the reference.
    Process local({binary("mml-sim"), "--stdio", "--big", "1"});
    local.write("BIG;\r\n");
    local.closeInput();
    // substr(1) drops the leading prompt, which over SSH was already read before BIG was sent.
    const std::string reference = local.readAll(std::chrono::seconds(30)).substr(1);
    // The header line carries the time of day; everything after it must match.
    const auto body = [](const std::string& text) { return text.substr(text.find("\r\nSTART\r\n")); };
    // More than a mebibyte must arrive; EXPECT_TRUE on == rather than EXPECT_EQ keeps a failure
    // from printing both megabyte strings.
    ASSERT_GT(overSsh.size(), 1024u * 1024u);
    EXPECT_EQ(overSsh.size(), reference.size());
    EXPECT_TRUE(body(overSsh) == body(reference));
}

}  // namespace
