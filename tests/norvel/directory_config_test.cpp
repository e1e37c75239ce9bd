// Where the directory servers come from: the configuration file's groups and
// time limit, and the settings keys when there is no file.
#include <gtest/gtest.h>

#include <QString>
#include <cstdlib>

#include "norvel/directory_config.h"
#include "platform/settings.h"
#include "tests/support/temp_dir.h"

using mirabo::norvel::DirectoryConfig;
using mirabo::platform::Settings;
using mirabo::test::TempDir;

namespace {

// Flattens each server to "host|port|searchBase" so a whole list, order included, compares in one
// EXPECT_EQ.
std::vector<std::string> described(const DirectoryConfig& config)
{
    std::vector<std::string> out;
    for (const auto& s : config.servers)
        out.push_back(s.host + "|" + s.port + "|" + s.searchBase);
    return out;
}

// Each case feeds raw text to the parser and checks both the servers it kept and the time limit it
// set.
TEST(ServerFile, GroupsAndTimeLimit)
{
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::string> servers;
        // Expected config.timeLimit: the cases give 5000 whenever the text holds any NAME=value
        // pair but no TIMEOUT, and 0 for empty text.
        int timeLimit;
    };
    // A group ends once it has host, port and base, so the keys may come in any order. In the
    // fourth case "DIRSERVER=a DIRPORT=1 SEARCHBASE=x" closes a|1|x, then DIRPORT=2, DIRSERVER=b
    // and SEARCHBASE=y close b|2|y. In the sixth, "DIRPORT 1" has no '=', so it is skipped and
    // DIRPORT=2 completes a.
    const Case cases[] = {
        {"two complete groups, third lacks its base",
            "DIRSERVER=one DIRPORT=389 SEARCHBASE=\"o=A\"\n"
            "DIRSERVER=two DIRPORT=390 SEARCHBASE=\"o=B\"\n"
            "DIRSERVER=three DIRPORT=391\n",
            {"one|389|o=A", "two|390|o=B"}, 5000},
        {"a host given twice before the port", "DIRSERVER=first DIRSERVER=second DIRPORT=389 SEARCHBASE=x",
            {"second|389|x"}, 5000},
        {"a group spans lines, in any order and letter case",
            "searchbase=\"o=Big Corp,c=FI\"\r\n  DirPort=636\nDIRserver=ldap.example\n",
            {"ldap.example|636|o=Big Corp,c=FI"}, 5000},
        {"the pair after a complete group starts the next",
            "DIRSERVER=a DIRPORT=1 SEARCHBASE=x DIRPORT=2 DIRSERVER=b SEARCHBASE=y", {"a|1|x", "b|2|y"},
            5000},
        {"the first time limit counts", "TIMEOUT=30 DIRSERVER=a DIRPORT=1 SEARCHBASE=x\nTIMEOUT=60",
            {"a|1|x"}, 30},
        {"other names and lines that are no pairs are ignored",
            "# directory servers\nCOLOUR=blue DIRSERVER=a\nDIRPORT 1\nDIRPORT=2 SEARCHBASE=x", {"a|2|x"},
            5000},
        {"pairs without any server still set the limit", "COLOUR=blue", {}, 5000},
        {"an empty file", "", {}, 0},
    };
    // Each case is parsed on its own, and the case name is streamed so that a failure names its
    // row.
    for (const Case& c : cases) {
        // parseServerFile takes the file's text, not a path.
        const DirectoryConfig config = mirabo::norvel::parseServerFile(c.text);
        EXPECT_EQ(described(config), c.servers) << c.name;
        EXPECT_EQ(config.timeLimit, c.timeLimit) << c.name;
    }
}

// Writes 300 complete groups. The parser keeps the first 256, indices 0 to 255, so the last one
// kept is h255.
TEST(ServerFile, AtMost256Servers)
{
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "DIRSERVER=h" + std::to_string(i) + " DIRPORT=389 SEARCHBASE=x\n";
    const DirectoryConfig config = mirabo::norvel::parseServerFile(text);
    // ASSERT rather than EXPECT, so back() is never reached on a list of the wrong size.
    ASSERT_EQ(config.servers.size(), 256u);
    EXPECT_EQ(config.servers.back().host, "h255");
}

// Writes machine-scope settings keys that outlive the process, so TearDown must remove all three
// keys and the MIRABO_NC_CNF variable.
class ServerSettings : public testing::Test {
protected:
    static constexpr const char* kServer = "SOFTWARE\\Arkenor\\Corvane Tools\\LDAPServer";
    static constexpr const char* kPort = "SOFTWARE\\Arkenor\\Corvane Tools\\LDAPPort";
    static constexpr const char* kBase = "SOFTWARE\\Arkenor\\Corvane Tools\\LDAPSearchBase";

    // The test below also calls this after each case, so it runs again on keys that are already
    // gone.
    void TearDown() override
    {
        for (const char* key : {kServer, kPort, kBase})
            mirabo::platform::Settings::removeKey(mirabo::platform::Settings::Scope::Machine, key);
        unsetenv("MIRABO_NC_CNF");
    }
    // Under gtest a fatal ASSERT inside this helper returns only from the helper, not from the
    // calling test.
    static void set(const char* key, const char* name, const char* value)
    {
        ASSERT_TRUE(mirabo::platform::Settings::setValue(
            mirabo::platform::Settings::Scope::Machine, key, name, value));
    }
    // A server is built from the same value name, Value1 or Value2, in the server, port and base
    // keys.
    static void twoServers()
    {
        set(kServer, "Value1", "one.example");
        set(kServer, "Value2", "two.example");
        set(kPort, "Value1", "389");
        set(kPort, "Value2", "636");
        set(kBase, "Value1", "o=A");
        set(kBase, "Value2", "o=B");
    }
};

TEST_F(ServerSettings, KeysGiveOneServerPerNumberedValue)
{
    struct Case {
        const char* name;
        // A plain function pointer, so each case's lambda must capture nothing and reaches the
        // keys through the static members.
        void (*change)();
        std::vector<std::string> servers;
    };
    // A missing port key, or a base key emptied of values, gives no servers at all rather than
    // partial ones. A Value3 present only under the server key is dropped, and the unnamed value
    // "" is never a server.
    const Case cases[] = {
        {"two values in each key", [] {}, {"one.example|389|o=A", "two.example|636|o=B"}},
        {"the port key missing",
            [] { mirabo::platform::Settings::removeKey(mirabo::platform::Settings::Scope::Machine, kPort); },
            {}},
        {"the base key without values",
            [] {
                mirabo::platform::Settings::removeValue(
                    mirabo::platform::Settings::Scope::Machine, kBase, "Value1");
                mirabo::platform::Settings::removeValue(
                    mirabo::platform::Settings::Scope::Machine, kBase, "Value2");
            },
            {}},
        {"a third host without port or base", [] { set(kServer, "Value3", "three.example"); },
            {"one.example|389|o=A", "two.example|636|o=B"}},
        {"the unnamed value is not a server", [] { set(kServer, "", "shown"); },
            {"one.example|389|o=A", "two.example|636|o=B"}},
    };
    // Each case starts from twoServers, applies its change, checks the result and clears
    // everything, so no case sees another's keys.
    for (const Case& c : cases) {
        twoServers();
        c.change();
        EXPECT_EQ(described(mirabo::norvel::serversFromSettings()), c.servers) << c.name;
        // The settings carry no time limit, so a server list read from them always reports 0.
        EXPECT_EQ(mirabo::norvel::serversFromSettings().timeLimit, 0) << c.name;
        TearDown();
    }
}

TEST_F(ServerSettings, TheFileWhenItExistsElseTheKeys)
{
    TempDir dir;
    twoServers();
    // This only names the file; it is not written yet, so MIRABO_NC_CNF points at nothing and the
    // keys are used.
    const std::string file = dir.file("servers.cnf");

    setenv("MIRABO_NC_CNF", file.c_str(), 1);
    EXPECT_EQ(described(mirabo::norvel::loadServerConfig(dir.path().string())).size(), 2u)
        << "no file: the keys";

    // A file that names no server still hides the keys.
    ASSERT_TRUE(mirabo::test::writeFile(file, "\n"));
    // Once the file exists it takes precedence, even holding only "\n", and gives an empty list.
    EXPECT_TRUE(mirabo::norvel::loadServerConfig(dir.path().string()).servers.empty());

    ASSERT_TRUE(mirabo::test::writeFile(file, "DIRSERVER=file.example DIRPORT=1389 SEARCHBASE=\"o=Lab\"\n"));
    EXPECT_EQ(described(mirabo::norvel::loadServerConfig(dir.path().string())),
        std::vector<std::string>{"file.example|1389|o=Lab"});

    // Without the variable, "nc.cnf" beside the module.
    unsetenv("MIRABO_NC_CNF");
    // With MIRABO_NC_CNF unset, the loader reads nc.cnf in the directory passed as its argument.
    ASSERT_TRUE(mirabo::test::writeFile(dir.file("nc.cnf"), "DIRSERVER=beside DIRPORT=2 SEARCHBASE=x\n"));
    EXPECT_EQ(described(mirabo::norvel::loadServerConfig(dir.path().string())),
        std::vector<std::string>{"beside|2|x"});
}

}  // namespace
