// The directory lookup against a real slapd on 127.0.0.1: connection states
// and labels, the Network page's tree, the match search across servers and
// the direct lookup behind NCSelectChannelDirectly.
#include <gtest/gtest.h>

#include <QString>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "norvel.h"
#include "norvel/directory.h"
#include "platform/settings.h"
#include "tests/norvel/slapd_server.h"
#include "tests/support/loopback.h"
#include "tests/support/temp_dir.h"

using mirabo::norvel::DirectoryEntry;
using mirabo::norvel::DirectoryNode;
using mirabo::norvel::test::SlapdServer;
using mirabo::test::freePort;
using mirabo::test::SilentListener;
using mirabo::test::TempDir;

namespace {

// Two branches: North holds two elements (written Beta first) with a
// terminal each, South one element with three terminals. Beta carries twelve
// protocols.
constexpr const char* kTree = R"(dn: o=Lab
objectClass: organization
o: Lab

dn: ou=North,o=Lab
objectClass: organizationalUnit
ou: North

dn: ne=Beta,ou=North,o=Lab
objectClass: networkElement
ne: Beta
protocol: telnet
protocol: rs232modem
protocol: rs232serial
protocol: p04
protocol: p05
protocol: p06
protocol: p07
protocol: p08
protocol: p09
protocol: p10
protocol: p11
protocol: p12
target: osprey

dn: eq=Term1,ne=Beta,ou=North,o=Lab
objectClass: terminal
eq: Term1

dn: ne=Alpha,ou=North,o=Lab
objectClass: networkElement
ne: Alpha
protocol: telnet

dn: eq=Term2,ne=Alpha,ou=North,o=Lab
objectClass: terminal
eq: Term2
protocol: telnet
target: heron
description: lab terminal

dn: ou=South,o=Lab
objectClass: organizationalUnit
ou: South

dn: ne=Gamma,ou=South,o=Lab
objectClass: networkElement
ne: Gamma

dn: eq=Term5,ne=Gamma,ou=South,o=Lab
objectClass: terminal
eq: Term5

dn: eq=Term3,ne=Gamma,ou=South,o=Lab
objectClass: terminal
eq: Term3

dn: eq=Term4,ne=Gamma,ou=South,o=Lab
objectClass: terminal
eq: Term4
)";

// One configured server as start() writes it; the host is always 127.0.0.1.
struct Server {
    int port;
    std::string base;
};

// SetUp fails fast with slapd's error if it got no port. TearDown shuts the module down only if
// start() succeeded, and clears the ChnFiles key that DirectSelection sets.
class Directory : public testing::Test {
protected:
    void SetUp() override { ASSERT_NE(slapd.port(), 0) << slapd.error(); }
    void TearDown() override
    {
        if (started)
            NCShutDown();
        unsetenv("MIRABO_NC_CNF");
        mirabo::platform::Settings::removeKey(
            mirabo::platform::Settings::Scope::Machine, "Software\\Arkenor\\Corvane Tools\\ChnFiles");
    }

    // Starts the module with these servers, all on 127.0.0.1.
    void start(const std::vector<Server>& servers)
    {
        // TIMEOUT comes first; the config tests show that the first time limit counts.
        std::string text = "TIMEOUT=30\n";
        for (const Server& s : servers)
            text += "DIRSERVER=127.0.0.1 DIRPORT=" + std::to_string(s.port) + " SEARCHBASE=\"" + s.base
                + "\"\n";
        // The variable must point at nc.cnf before NCStartup, which reads the server list. Startup
        // reports success as 1.
        ASSERT_TRUE(mirabo::test::writeFile(config.file("nc.cnf"), text));
        setenv("MIRABO_NC_CNF", config.file("nc.cnf").c_str(), 1);
        ASSERT_EQ(NCStartup(NC_API_VERSION, nullptr), 1);
        started = true;
    }
    // Both use the same slapd with different search bases, so the two configured servers see
    // disjoint branches.
    Server north() const { return {slapd.port(), "ou=North,o=Lab"}; }
    Server south() const { return {slapd.port(), "ou=South,o=Lab"}; }
    // Suffix appended to an object to form a "dn;host;port" id for NCSelectChannelDirectly.
    std::string hostAndPort() const { return ";127.0.0.1;" + std::to_string(slapd.port()); }

    SlapdServer slapd{kTree};
    TempDir config;
    bool started = false;
};

// Attributes are name/value pairs that may repeat, so this collects every value of one name in
// stored order.
std::vector<std::string> values(const DirectoryEntry& entry, const std::string& name)
{
    std::vector<std::string> out;
    for (const auto& [n, v] : entry.attributes) {
        if (n == name)
            out.push_back(v);
    }
    return out;
}

// Child labels, with a placeholder shown as "<placeholder>" so an unfetched level is visible in
// comparisons.
std::vector<std::string> labels(const DirectoryNode& node)
{
    std::vector<std::string> out;
    for (const DirectoryNode& child : node.children)
        out.push_back(child.placeholder ? "<placeholder>" : child.label);
    return out;
}

// Three servers: North answers, the free port refuses the connection, and the silent listener
// accepts but never replies, which yields TIMEOUT.
TEST_F(Directory, WorkerGivesEachServerItsFinalLabelOnce)
{
    SilentListener silent;
    start({north(), {freePort(), "o=Lab"}, {silent.port(), "o=Lab"}});
    // The silent server cannot have a verdict before the first poll.
    EXPECT_EQ(mirabo::norvel::initialServerLabel(2), "connecting...");

    // Polls every 50 ms for up to 20 s and keeps each server's first non-empty final label.
    std::vector<std::optional<std::string>> shown(3);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((!shown[0] || !shown[1] || !shown[2]) && std::chrono::steady_clock::now() < deadline) {
        for (std::size_t i = 0; i < shown.size(); ++i) {
            if (!shown[i])
                shown[i] = mirabo::norvel::finalServerLabel(i);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(shown[0], "connected");
    EXPECT_EQ(shown[1], "connection failed");
    EXPECT_EQ(shown[2], "TIMEOUT");
    // Once delivered, a final label is not reported again.
    for (std::size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(mirabo::norvel::finalServerLabel(i), std::nullopt) << i;
}

// Once awaitServerVerdicts returns, the initial label already holds the outcome. Refused and
// timed-out servers both read "no connection", and no final label follows.
TEST_F(Directory, PageStartedAfterTheVerdictsShowsThemAtOnce)
{
    SilentListener silent;
    start({north(), {freePort(), "o=Lab"}, {silent.port(), "o=Lab"}});
    mirabo::norvel::awaitServerVerdicts();
    const std::vector<std::string> expected = {"connected", "no connection", "no connection"};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(mirabo::norvel::initialServerLabel(i), expected[i]) << i;
        EXPECT_EQ(mirabo::norvel::finalServerLabel(i), std::nullopt) << i;
    }
}

TEST_F(Directory, ShutDownClosesEverythingAndTheNextStartConnectsAgain)
{
    start({north(), south()});
    ASSERT_EQ(mirabo::norvel::directoryServers().size(), 2u);
    NCShutDown();
    started = false;
    EXPECT_FALSE(mirabo::norvel::directoryAvailable());
    EXPECT_TRUE(mirabo::norvel::directoryServers().empty());
    // After shutdown, direct selection of a directory object returns 0 and sets
    // NCERR_NO_DIRECTORY.
    EXPECT_EQ(
        NCSelectChannelDirectly(("ne=Alpha,ou=North,o=Lab" + hostAndPort()).c_str(), NCSEL_NO_TABLE), 0u);
    EXPECT_EQ(NCGetLastError(0), static_cast<uint32_t>(NCERR_NO_DIRECTORY));

    // A second start reaches the servers again; index 1 is South on the same slapd.
    start({north(), south()});
    mirabo::norvel::awaitServerVerdicts();
    EXPECT_EQ(mirabo::norvel::initialServerLabel(1), "connected");
}

TEST_F(Directory, TreeFetchesChildrenOnceSortedByLabel)
{
    start({north(), {freePort(), "o=Lab"}});
    // A fresh server node is labelled with its host and holds one placeholder until its children
    // are fetched.
    DirectoryNode server = mirabo::norvel::serverNode(0);
    EXPECT_EQ(server.label, "127.0.0.1");
    EXPECT_EQ(labels(server), std::vector<std::string>{"<placeholder>"});

    // North's elements come back sorted by label, Alpha before Beta, although Beta is written
    // first in kTree. Each child carries its DN, its entry and a placeholder of its own.
    ASSERT_TRUE(mirabo::norvel::fetchChildren(server));
    ASSERT_EQ(labels(server), (std::vector<std::string>{"Alpha", "Beta"}));
    DirectoryNode& alpha = server.children[0];
    EXPECT_EQ(alpha.distinguishedName, "ne=Alpha,ou=North,o=Lab");
    ASSERT_TRUE(alpha.entry);
    EXPECT_EQ(values(*alpha.entry, "protocol"), std::vector<std::string>{"telnet"});
    EXPECT_EQ(labels(alpha), std::vector<std::string>{"<placeholder>"});

    // Fetched already, or a placeholder: nothing happens.
    ASSERT_TRUE(mirabo::norvel::fetchChildren(server));
    EXPECT_EQ(labels(server), (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_TRUE(mirabo::norvel::fetchChildren(alpha.children[0]));

    ASSERT_TRUE(mirabo::norvel::fetchChildren(alpha));
    ASSERT_EQ(labels(alpha), std::vector<std::string>{"Term2"});
    DirectoryNode& terminal = alpha.children[0];
    // The first fetch of a leaf succeeds and leaves no children. A later fetch on the now
    // childless node returns false.
    ASSERT_TRUE(mirabo::norvel::fetchChildren(terminal));
    EXPECT_TRUE(terminal.children.empty()) << "a leaf has no children";
    EXPECT_FALSE(mirabo::norvel::fetchChildren(terminal)) << "a node without any child";

    // A server that cannot be reached fails the fetch and loses its placeholder, so it cannot be
    // expanded again.
    DirectoryNode unreachable = mirabo::norvel::serverNode(1);
    EXPECT_FALSE(mirabo::norvel::fetchChildren(unreachable));
    EXPECT_TRUE(unreachable.children.empty()) << "the placeholder goes";

    // A node built by hand for a DN that is not in the directory fails the same way and also drops
    // its placeholder.
    DirectoryNode gone;
    gone.server = 0;
    gone.distinguishedName = "ne=Nobody,ou=North,o=Lab";
    gone.children.push_back(DirectoryNode{});
    gone.children.back().placeholder = true;
    EXPECT_FALSE(mirabo::norvel::fetchChildren(gone));
    EXPECT_TRUE(gone.children.empty());
}

TEST_F(Directory, MatchSearchMovesOnPastAServersMatchesAndWrapsAround)
{
    // An unreachable server between the two is never asked.
    start({north(), {freePort(), "o=Lab"}, south()});
    // k goes in as the index of the match wanted, and findMatch updates it; kAfter is its value
    // afterwards.
    struct Step {
        const char* text;
        int k;
        const char* expected;  // the entry's first name component's value; nullptr: none
        int kAfter;
    };
    // Matching ignores case. Trace: "term" with k = 2 passes North's two matches and takes South's
    // first, Term3, with k reset to 0. "TERM" with k = 2 asks South first, which has three
    // matches, and gets Term5. "term" with k = 3 passes those three and wraps to North's Term1.
    // With k = 5, North has two matches and 5 mod 2 = 1 gives Term2.
    const Step steps[] = {
        {"term", 0, "Term1", 0},
        {"term", 1, "Term2", 1},
        // Past North's two matches: South's first, found with k = 0.
        {"term", 2, "Term3", 0},
        // South answered last, so it is asked first now.
        {"TERM", 2, "Term5", 2},
        {"term", 3, "Term1", 0},
        // k above the count but not a multiple of it: k mod n.
        {"term", 5, "Term2", 5},
        {"Al", 0, "Alpha", 0},
        {"gam", 0, "Gamma", 0},
        {"Nobody", 0, nullptr, 0},
        // Filter characters in the text match only themselves.
        {"*1", 0, nullptr, 0},
        {"Term1)(eq=Term", 0, nullptr, 0},
    };
    for (const Step& step : steps) {
        int k = step.k;
        const auto entry = mirabo::norvel::findMatch(step.text, k);
        const std::string name = std::string(step.text) + " #" + std::to_string(step.k);
        ASSERT_EQ(entry.has_value(), step.expected != nullptr) << name;
        if (entry) {
            // dn runs from the entry up to the root, so front() is the entry's own name component.
            EXPECT_EQ(entry->dn.front().second, step.expected) << name;
        }
        EXPECT_EQ(k, step.kAfter) << name;
    }
}

// Beta has twelve protocol values; the entry keeps the first ten in stored order and drops p11 and
// p12. The entry also records which server answered.
TEST_F(Directory, EntriesKeepTenValuesPerAttribute)
{
    start({north()});
    int k = 0;
    const auto beta = mirabo::norvel::findMatch("Beta", k);
    ASSERT_TRUE(beta);
    EXPECT_EQ(values(*beta, "protocol"),
        (std::vector<std::string>{
            "telnet", "rs232modem", "rs232serial", "p04", "p05", "p06", "p07", "p08", "p09", "p10"}));
    EXPECT_EQ(values(*beta, "target"), std::vector<std::string>{"osprey"});
    using Dn = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(beta->dn, (Dn{{"ne", "Beta"}, {"ou", "North"}, {"o", "Lab"}}));
    EXPECT_EQ(beta->serverHost, "127.0.0.1");
    EXPECT_EQ(beta->serverPort, std::to_string(slapd.port()));
}

// Points the ChnFiles key at a temporary folder before start(), so the channel file paths land
// there.
class DirectSelection : public Directory {
protected:
    void SetUp() override
    {
        Directory::SetUp();
        mirabo::platform::Settings::setValue(mirabo::platform::Settings::Scope::Machine,
            "Software\\Arkenor\\Corvane Tools\\ChnFiles", "",
            QString::fromStdString(channels.path().string()));
        start({north(), south()});
    }
    // The buffer is zero-filled and NCGetProp is given one byte less than its size, so the result
    // always ends in a terminator.
    static std::string text(NCCHANNEL channel, const NCGUID& key, uint32_t index)
    {
        char buffer[512] = {};
        NCGetProp(channel, &key, index, buffer, sizeof buffer - 1);
        return buffer;
    }
    TempDir channels;
};

TEST_F(DirectSelection, ObjectInEitherOrderWithOrWithoutServer)
{
    const std::string port = std::to_string(slapd.port());
    const std::string object = "o=Lab,ou=North,ne=Alpha,eq=Term2";
    // Expected id: the channel file named from terminal and element ("Term2Alpha.chn") in the
    // ChnFiles folder, then the object from the root down, then the answering server's host and
    // port.
    const std::string expectedId = channels.file("Term2Alpha.chn") + ";" + object + ";127.0.0.1;" + port;
    // The object may be written root first or leaf first, in upper-case names with spaces after
    // commas, and with or without a host and port. Without them the configured servers are
    // searched. Every form gives the same channel.
    const std::string ids[] = {
        object + hostAndPort(),
        "eq=Term2,ne=Alpha,ou=North,o=Lab" + hostAndPort(),
        "EQ=Term2, NE=Alpha, OU=North, O=Lab",
        "O=Lab, OU=North, NE=Alpha, EQ=Term2",
    };
    for (const std::string& id : ids) {
        const NCCHANNEL channel = NCSelectChannelDirectly(id.c_str(), 0);
        ASSERT_NE(channel, 0u) << id;
        EXPECT_EQ(text(channel, NCPROP_CHANNEL_ID, 0), expectedId) << id;
        EXPECT_EQ(text(channel, NCPROP_CHANNEL_ID, 3), "Alpha,Term2") << id;
        EXPECT_EQ(text(channel, NCPROP_NAME, 0), "Term2") << id;
        NCDRIVER target{};
        EXPECT_EQ(NCGetProp(channel, &NCPROP_TARGET, 0, &target, sizeof target), sizeof target) << id;
        // Term2's target value "heron" becomes the driver file "trgheron.trg".
        EXPECT_STREQ(target.driverFile, "trgheron.trg") << id;
        // Only objectClass, eq and description appear, in stored order; Term2's protocol and
        // target values are absent from this string.
        EXPECT_EQ(text(channel, NCPROP_ATTRIBUTES, 0),
            "objectClass=\"terminal\",eq=\"Term2\",description=\"lab terminal\"")
            << id;
        EXPECT_EQ(NCDeselectChannel(channel), 1);
    }
}

// The object is named with a host no configured server has, or with a port nothing listens on. A
// channel still comes back and counts as selected, but it has no id and no name.
TEST_F(DirectSelection, ServerNoConfiguredServerHasGivesAnEmptyChannel)
{
    const std::string object = "o=Lab,ou=North,ne=Alpha,eq=Term2";
    const std::string ids[] = {
        object + ";elsewhere.example;" + std::to_string(slapd.port()),
        object + ";127.0.0.1;" + std::to_string(freePort()),
    };
    for (const std::string& id : ids) {
        const NCCHANNEL channel = NCSelectChannelDirectly(id.c_str(), 0);
        ASSERT_NE(channel, 0u) << id;
        // Called with a null buffer and length 0, NCGetProp returns the size of the value, and 0
        // here means no value.
        EXPECT_EQ(NCGetProp(channel, &NCPROP_CHANNEL_ID, 0, nullptr, 0), 0u) << id;
        EXPECT_EQ(NCGetProp(channel, &NCPROP_NAME, 0, nullptr, 0), 0u) << id;
        EXPECT_EQ(NCIsChannelSelected(channel), 1) << id;
        NCDeselectChannel(channel);
    }
}

// An unknown object gives no channel and leaves the last error at 0; it is not reported as an
// error.
TEST_F(DirectSelection, ObjectNotInTheDirectory)
{
    const std::string object = "o=Lab,ou=North,ne=Alpha,eq=Nobody";
    for (const std::string& id : {object + hostAndPort(), object}) {
        EXPECT_EQ(NCSelectChannelDirectly(id.c_str(), 0), 0u) << id;
        EXPECT_EQ(NCGetLastError(0), 0u) << id;
    }
    DirectoryEntry entry;
    bool found = true;
    std::string error;
    // The lower-level lookup reports the miss as NCERR_SPECIFIC, sets found to false and fills
    // error with the message.
    EXPECT_EQ(mirabo::norvel::directoryLookupDirect(
                  object, "127.0.0.1", std::to_string(slapd.port()), entry, found, error),
        NCERR_SPECIFIC);
    EXPECT_FALSE(found);
    EXPECT_EQ(error, "The object " + object + " was not found at the LDAP server.");
    // A component with an empty value ("ne=") is rejected as NCERR_DIRECTORY_PARSE, with empty
    // host and port.
    EXPECT_EQ(
        mirabo::norvel::directoryLookupDirect("ne=", "", "", entry, found, error), NCERR_DIRECTORY_PARSE);
}

TEST_F(DirectSelection, TwelveProtocolValuesGiveTenProtocols)
{
    const NCCHANNEL channel = NCSelectChannelDirectly(("o=Lab,ou=North,ne=Beta" + hostAndPort()).c_str(), 0);
    ASSERT_NE(channel, 0u);
    // Indices 0 to 9 report sizeof(NCDRIVER); indices 10 and 11 report 0, matching the ten values
    // the entry keeps.
    for (uint32_t index = 0; index < 12; ++index) {
        EXPECT_EQ(NCGetProp(channel, &NCPROP_PROTOCOL, index, nullptr, 0), index < 10 ? sizeof(NCDRIVER) : 0u)
            << index;
    }
    NCDRIVER second{};
    // Index 1 is Beta's second value, rs232modem, which maps to driver rs232.prt with variant 1.
    NCGetProp(channel, &NCPROP_PROTOCOL, 1, &second, sizeof second);
    EXPECT_STREQ(second.driverFile, "rs232.prt");
    EXPECT_EQ(second.variant, 1);
    NCDeselectChannel(channel);
}

}  // namespace
