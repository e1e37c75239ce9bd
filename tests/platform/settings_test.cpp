/*
 * Tests the Settings store for the machine and user scopes. Each test runs under SettingsTest,
 * which points MIRABO_CONFIG_DIR at a fresh temporary folder, so both scopes write machine.ini and
 * user.ini inside it. The tests check exact round trips of values, names and backslash-separated
 * key paths with INI-significant characters, and that an absent value differs from an empty one.
 * They also check the file layout, how the folder is chosen from the environment, and removal of
 * values and whole keys. Finally, a write to an unusable folder must fail, and the helper program
 * at SETTINGS_HELPER must see changes made in this process and the reverse.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <cstdlib>

#include "platform/settings.h"
#include "tests/support/temp_dir.h"

using mirabo::platform::Settings;
using Scope = mirabo::platform::Settings::Scope;

namespace {

// Spread over four backslash-separated components, with a blank in the third one that
// FileKeepsRegistryStylePaths expects to see written as %20.
const QString kKey = QStringLiteral("Software\\Arkenor\\Corvane Tools\\ChnFiles");

// Points the settings at a fresh folder for one test and restores the
// environment afterwards.
class SettingsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Kept so that TearDown can put the variable back after the test.
        saved_ = std::getenv("MIRABO_CONFIG_DIR");
        // The overwrite flag 1 replaces any value already set, so every Settings call in the test
        // resolves its files under dir_.
        setenv("MIRABO_CONFIG_DIR", dir_.path().c_str(), 1);
    }
    void TearDown() override { setenv("MIRABO_CONFIG_DIR", saved_.c_str(), 1); }

    // Constructed before SetUp runs, so its path is ready when SetUp reads it.
    mirabo::test::TempDir dir_;
    std::string saved_;
};

// Starts the helper program with args, waits up to 30 seconds and returns what it printed;
// exitCode gets -1 unless the process ended normally.
QString helper(const QStringList& args, int* exitCode)
{
    QProcess p;
    p.start(QStringLiteral(SETTINGS_HELPER), args);
    p.waitForFinished(30000);
    *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    // Decoded as UTF-8 so that non-ASCII values such as the one in ChangesAreSeenByOtherProcesses
    // compare equal.
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

// Each value goes under its own name, Value0 to Value13, so a bad value cannot hide behind a later
// one.
TEST_F(SettingsTest, ValuesRoundTripExactly)
{
    // The list starts with a null QString and covers text that INI syntax or QSettings treat
    // specially: semicolons, hash, equals, quotes, backslashes, commas that could become a list,
    // @-forms, a bracketed section, percent escapes, control characters and non-ASCII.
    const QString values[] = {
        QString(),
        QStringLiteral(" leading and trailing blanks "),
        QStringLiteral("a=b;c # not a comment"),
        QStringLiteral("\"quoted\" and 'single'"),
        QStringLiteral("C:\\Program Files\\Corvane\\"),
        QStringLiteral("\\\\server\\share"),
        QStringLiteral("a,b,c"),
        QStringLiteral("@Invalid()"),
        QStringLiteral("@ByteArray(x)"),
        QStringLiteral("[section]"),
        QStringLiteral("%41%"),
        QStringLiteral("line one\nline two\r\ttab"),
        QStringLiteral("Grüße € 日本"),
        QStringLiteral(";"),
    };
    int i = 0;
    for (const QString& v : values) {
        const QString name = QStringLiteral("Value%1").arg(i++);
        ASSERT_TRUE(mirabo::platform::Settings::setValue(Scope::User, kKey, name, v));
        const auto back = mirabo::platform::Settings::value(Scope::User, kKey, name);
        // On failure, prints the value that went missing.
        ASSERT_TRUE(back.has_value()) << v.toStdString();
        EXPECT_EQ(*back, v);
    }
}

TEST_F(SettingsTest, NamesAndPathsKeepEveryCharacter)
{
    struct Case {
        QString key;
        QString name;
    };
    // The names include the unnamed value, slash and backslash inside a name, a literal %2F,
    // blanks, INI punctuation and non-ASCII; the keys include General and a component that
    // contains a slash.
    const Case cases[] = {
        {QStringLiteral("Software\\Mirabo"), QString()},  // the unnamed value
        {QStringLiteral("Software\\Mirabo"), QStringLiteral("@")},
        {QStringLiteral("Software\\Mirabo"), QStringLiteral("a/b")},
        {QStringLiteral("Software\\Mirabo"), QStringLiteral("a\\b")},
        {QStringLiteral("Software\\Mirabo"), QStringLiteral("%2F")},
        {QStringLiteral("Software\\Mirabo"), QStringLiteral(" spaced name ")},
        {QStringLiteral("Software\\Mirabo"), QStringLiteral("x=y;z")},
        {QStringLiteral("Software\\Mirabo"), QStringLiteral("Äpfel")},
        {kKey, QStringLiteral("Path")},
        {QStringLiteral("General"), QStringLiteral("Top")},
        {QStringLiteral("Software\\A/B key\\C"), QStringLiteral("v")},
    };
    // All entries are written before any is read back, so a write that clobbered an earlier entry
    // would show.
    for (const Case& c : cases) {
        // The stored text is the key and name joined by " | ", so each entry is told apart from
        // the others.
        const QString text = c.key + QLatin1String(" | ") + c.name;
        ASSERT_TRUE(mirabo::platform::Settings::setValue(Scope::Machine, c.key, c.name, text));
    }
    for (const Case& c : cases) {
        EXPECT_EQ(mirabo::platform::Settings::value(Scope::Machine, c.key, c.name),
            c.key + QLatin1String(" | ") + c.name);
        // Each name, the empty one included, must come back unchanged from valueNames.
        EXPECT_TRUE(mirabo::platform::Settings::valueNames(Scope::Machine, c.key).contains(c.name))
            << c.name.toStdString();
    }
    // The slash stays inside the single component "A/B key"; it is listed before Arkenor because
    // '/' sorts below 'r'. General is not under Software, so it is not listed.
    EXPECT_EQ(mirabo::platform::Settings::subkeys(Scope::Machine, QStringLiteral("Software")),
        (QStringList{QStringLiteral("A/B key"), QStringLiteral("Arkenor"), QStringLiteral("Mirabo")}));
    EXPECT_EQ(mirabo::platform::Settings::subkeys(Scope::Machine, QStringLiteral("Software\\A/B key")),
        QStringList{"C"});
}

// Leading, trailing and doubled backslashes are dropped, so "\Software\\Mirabo\" names the same
// key as "Software\Mirabo".
TEST_F(SettingsTest, KeyPathsAreNormalisedAtBackslashes)
{
    ASSERT_TRUE(mirabo::platform::Settings::setValue(
        Scope::User, QStringLiteral("\\Software\\\\Mirabo\\"), "x", "1"));
    EXPECT_EQ(mirabo::platform::Settings::value(Scope::User, QStringLiteral("Software\\Mirabo"), "x"),
        QStringLiteral("1"));
}

TEST_F(SettingsTest, FileKeepsRegistryStylePaths)
{
    ASSERT_TRUE(mirabo::platform::Settings::setValue(Scope::User, kKey, "Path", "/srv/channels"));
    // Reads the raw user.ini text to check the on-disk form rather than the API.
    const std::string file
        = mirabo::test::readFile(mirabo::platform::Settings::fileName(Scope::User).toStdString());
    // QSettings puts the first component in the section and writes the rest
    // of the path with backslashes; blanks in names are percent-escaped.
    EXPECT_NE(file.find("[Software]"), std::string::npos) << file;
    // For example, kKey plus the name Path becomes the section [Software] with the line
    // Arkenor\Corvane%20Tools\ChnFiles\Path=/srv/channels.
    EXPECT_NE(file.find("Arkenor\\Corvane%20Tools\\ChnFiles\\Path=/srv/channels"), std::string::npos) << file;
}

TEST_F(SettingsTest, AbsentIsNotEmpty)
{
    EXPECT_FALSE(mirabo::platform::Settings::value(Scope::User, kKey, "Missing").has_value());
    // The unnamed value of a key that was never written is absent as well.
    EXPECT_FALSE(mirabo::platform::Settings::value(Scope::User, kKey, QString()).has_value());
    // Storing a null QString must create a present but empty value.
    ASSERT_TRUE(mirabo::platform::Settings::setValue(Scope::User, kKey, "Empty", QString()));
    ASSERT_TRUE(mirabo::platform::Settings::value(Scope::User, kKey, "Empty").has_value());
    EXPECT_TRUE(mirabo::platform::Settings::value(Scope::User, kKey, "Empty")->isEmpty());
    // Writing a named value must not make the unnamed value appear.
    EXPECT_FALSE(mirabo::platform::Settings::value(Scope::User, kKey, QString()).has_value());
}

TEST_F(SettingsTest, ScopesAreSeparateFiles)
{
    ASSERT_TRUE(mirabo::platform::Settings::setValue(Scope::Machine, kKey, "Where", "machine"));
    ASSERT_TRUE(mirabo::platform::Settings::setValue(Scope::User, kKey, "Where", "user"));
    EXPECT_EQ(mirabo::platform::Settings::value(Scope::Machine, kKey, "Where"), QStringLiteral("machine"));
    EXPECT_EQ(mirabo::platform::Settings::value(Scope::User, kKey, "Where"), QStringLiteral("user"));
    // The machine scope maps to machine.ini directly inside the configured folder.
    EXPECT_EQ(mirabo::platform::Settings::fileName(Scope::Machine),
        QString::fromStdString(dir_.file("machine.ini")));
    EXPECT_NE(mirabo::test::readFile(dir_.file("machine.ini")).find("machine"), std::string::npos);
    EXPECT_NE(mirabo::test::readFile(dir_.file("user.ini")).find("user"), std::string::npos);
}

// Order of precedence: MIRABO_CONFIG_DIR, then XDG_CONFIG_HOME with "/mirabo" appended, then HOME
// with "/.config/mirabo" appended.
TEST_F(SettingsTest, ConfigDirectoryFollowsTheEnvironment)
{
    // A variable that is not set is saved as an empty string.
    const std::string xdg = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    EXPECT_EQ(mirabo::platform::Settings::configDirectory(), QString::fromStdString(dir_.path().string()));
    unsetenv("MIRABO_CONFIG_DIR");
    setenv("XDG_CONFIG_HOME", "/xdg/conf", 1);
    EXPECT_EQ(mirabo::platform::Settings::configDirectory(), QStringLiteral("/xdg/conf/mirabo"));
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(mirabo::platform::Settings::configDirectory(), QStringLiteral("/home/someone/.config/mirabo"));
    // Puts back the values saved at the start.
    setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
    setenv("HOME", home.c_str(), 1);
}

TEST_F(SettingsTest, RemoveValueAndKey)
{
    const QString base = QStringLiteral("Software\\Mirabo");
    ASSERT_TRUE(mirabo::platform::Settings::setValue(Scope::User, base, "Keep", "1"));
    ASSERT_TRUE(mirabo::platform::Settings::setValue(Scope::User, base, "Drop", "2"));
    // The base key holds a value called Channels next to a subkey of the same name, so removing
    // the subkey must leave this value alone.
    ASSERT_TRUE(mirabo::platform::Settings::setValue(
        Scope::User, base, "Channels", "parent value named like the key"));
    ASSERT_TRUE(mirabo::platform::Settings::setValue(Scope::User, base + "\\Channels", QString(), "default"));
    ASSERT_TRUE(mirabo::platform::Settings::setValue(Scope::User, base + "\\Channels\\A", "x", "1"));
    ASSERT_TRUE(mirabo::platform::Settings::setValue(Scope::User, base + "\\Channels\\A\\Deep", "y", "2"));
    // Channels2 shares the prefix Channels, so removal must match whole components, not text
    // prefixes.
    ASSERT_TRUE(mirabo::platform::Settings::setValue(Scope::User, base + "\\Channels2", "z", "3"));

    // Lists value names only, sorted, and never subkeys.
    EXPECT_EQ(
        mirabo::platform::Settings::valueNames(Scope::User, base), (QStringList{"Channels", "Drop", "Keep"}));
    EXPECT_EQ(mirabo::platform::Settings::subkeys(Scope::User, base), (QStringList{"Channels", "Channels2"}));
    // Channels holds only its unnamed value, which is reported as one empty name.
    EXPECT_EQ(
        mirabo::platform::Settings::valueNames(Scope::User, base + "\\Channels"), QStringList{QString()});
    EXPECT_EQ(mirabo::platform::Settings::subkeys(Scope::User, base + "\\Channels"), QStringList{"A"});

    ASSERT_TRUE(mirabo::platform::Settings::removeValue(Scope::User, base, "Drop"));
    // Removing a value that is already gone still reports success.
    EXPECT_TRUE(mirabo::platform::Settings::removeValue(Scope::User, base, "Drop"));
    EXPECT_FALSE(mirabo::platform::Settings::value(Scope::User, base, "Drop").has_value());

    // Removes Channels together with A and A\Deep below it, while Channels2 and the parent's value
    // of the same name stay.
    ASSERT_TRUE(mirabo::platform::Settings::removeKey(Scope::User, base + "\\Channels"));
    EXPECT_EQ(mirabo::platform::Settings::subkeys(Scope::User, base), QStringList{"Channels2"});
    EXPECT_FALSE(
        mirabo::platform::Settings::value(Scope::User, base + "\\Channels\\A\\Deep", "y").has_value());
    EXPECT_EQ(mirabo::platform::Settings::value(Scope::User, base, "Channels"),
        QStringLiteral("parent value named like the key"));
    EXPECT_EQ(mirabo::platform::Settings::value(Scope::User, base + "\\Channels2", "z"), QStringLiteral("3"));
    EXPECT_EQ(mirabo::platform::Settings::valueNames(Scope::User, base), (QStringList{"Channels", "Keep"}));
    // A key that does not exist counts as removed, but an empty key path is refused.
    EXPECT_TRUE(mirabo::platform::Settings::removeKey(Scope::User, "Software\\Nothing"));
    EXPECT_FALSE(mirabo::platform::Settings::removeKey(Scope::User, QString()));
}

TEST_F(SettingsTest, UnwritableFolderFails)
{
    // The configured folder is a plain file, so the settings file cannot be created inside it.
    ASSERT_TRUE(mirabo::test::writeFile(dir_.file("plain"), "not a folder"));
    setenv("MIRABO_CONFIG_DIR", dir_.file("plain").c_str(), 1);
    EXPECT_FALSE(mirabo::platform::Settings::setValue(Scope::User, kKey, "x", "1"));
    EXPECT_FALSE(mirabo::platform::Settings::value(Scope::User, kKey, "x").has_value());
}

TEST_F(SettingsTest, ChangesAreSeenByOtherProcesses)
{
    // Mixes leading and trailing blanks, a backslash, equals, semicolon, quotes and non-ASCII so
    // that the on-disk form must survive another process.
    const QString value = QStringLiteral(" C:\\a=b;c \"q\" Grüße ");
    ASSERT_TRUE(mirabo::platform::Settings::setValue(Scope::User, kKey, "FromParent", value));
    int rc = -1;
    EXPECT_EQ(helper({"get", "user", kKey, "FromParent"}, &rc), value);
    EXPECT_EQ(rc, 0);
    // The helper exits with 1 for a value that is absent.
    helper({"get", "user", kKey, "Missing"}, &rc);
    EXPECT_EQ(rc, 1);

    // Read once here first, so that a stale copy would show.
    ASSERT_TRUE(mirabo::platform::Settings::setValue(Scope::Machine, kKey, "FromChild", "old"));
    ASSERT_EQ(mirabo::platform::Settings::value(Scope::Machine, kKey, "FromChild"), QStringLiteral("old"));
    // The null QString comes last and reaches the helper as an empty argument; argc is still 6, so
    // the helper stores an empty value.
    for (const QString& v : {QStringLiteral("new value"), QStringLiteral("x"), QString()}) {
        helper({"set", "machine", kKey, "FromChild", v}, &rc);
        ASSERT_EQ(rc, 0);
        // Each child write must be seen here, even though this process read the old value just
        // before.
        EXPECT_EQ(mirabo::platform::Settings::value(Scope::Machine, kKey, "FromChild"), v);
    }
}
