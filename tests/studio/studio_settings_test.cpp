// The studio's settings store and the favourite-directory rules, headless.
#include <QDir>
#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>

#include "platform/settings.h"
#include "studio/sequence/sequence_commands.h"
#include "studio/settings/favourites.h"
#include "studio/settings/studio_settings.h"
#include "tests/support/temp_dir.h"

using namespace mirabo::studio;

namespace {

// Each test starts from a store of its own.
class StoreTest : public ::testing::Test {
protected:
    // Points MIRABO_CONFIG_DIR at a folder inside this test's temporary directory, so every store
    // begins empty. The old value is saved first for TearDown.
    void SetUp() override
    {
        saved_ = qEnvironmentVariable("MIRABO_CONFIG_DIR");
        qputenv("MIRABO_CONFIG_DIR", QByteArray::fromStdString(dir_.file("config")));
    }
    // Puts back the saved value; a variable that was unset before comes back set to an empty
    // string.
    void TearDown() override { qputenv("MIRABO_CONFIG_DIR", saved_.toLocal8Bit()); }

    mirabo::test::TempDir dir_;
    QString saved_;
};

TEST_F(StoreTest, AFirstStartCreatesTheKeyWithNoSequenceDirectory)
{
    // With no store yet, reading gives the defaults: no sequence path and no subdirectory scan.
    const StudioSettings first = readStudioSettings();
    EXPECT_TRUE(first.sequencePath.isEmpty());
    EXPECT_FALSE(first.scanSubDir);
    // The key is there now, under the machine store's file.
    const QStringList names = mirabo::platform::Settings::valueNames(
        mirabo::platform::Settings::Scope::Machine, QString::fromLatin1(studioSettingsKey));
    // Reading also created the key, so SequencePath is listed under the machine scope.
    EXPECT_TRUE(names.contains("SequencePath")) << names.join(',').toStdString();
    EXPECT_TRUE(readFavourites().isEmpty());
}

TEST_F(StoreTest, SettingsComeBackAsWrittenWithTheScanAsTrueOrFalseText)
{
    StudioSettings s;
    s.sequencePath = "/seq/dir with space";
    s.scanSubDir = true;
    s.defUser = "operator";
    ASSERT_TRUE(writeStudioSettings(s));
    const StudioSettings back = readStudioSettings();
    EXPECT_EQ(back.sequencePath, s.sequencePath);
    EXPECT_TRUE(back.scanSubDir);
    EXPECT_EQ(back.defUser, "operator");
    // The scan flag is stored as the text TRUE or FALSE.
    EXPECT_EQ(mirabo::platform::Settings::value(mirabo::platform::Settings::Scope::Machine,
                  QString::fromLatin1(studioSettingsKey), "ScanSubDir"),
        QString("TRUE"));
    s.scanSubDir = false;
    ASSERT_TRUE(writeStudioSettings(s));
    EXPECT_EQ(mirabo::platform::Settings::value(mirabo::platform::Settings::Scope::Machine,
                  QString::fromLatin1(studioSettingsKey), "ScanSubDir"),
        QString("FALSE"));
}

TEST_F(StoreTest, FavouritesAreStoredSortedAndRemovedWithoutRegardToCase)
{
    ASSERT_TRUE(storeFavourite({"work", "/data/work"}));
    ASSERT_TRUE(storeFavourite({"Alpha", "/data/alpha"}));
    // Favourites come back sorted by alias whatever the insert order: "Alpha" before "work".
    EXPECT_EQ(readFavourites(), (QList<NamedDirectory>{{"Alpha", "/data/alpha"}, {"work", "/data/work"}}));
    // Removal matches "WORK" to "work" ignoring case.
    ASSERT_TRUE(removeFavourite("WORK"));
    EXPECT_EQ(readFavourites(), (QList<NamedDirectory>{{"Alpha", "/data/alpha"}}));
    // The procedure directories are a list of their own.
    EXPECT_TRUE(readProcedures().isEmpty());
}

TEST_F(StoreTest, WindowStateIsKeptForTheUser)
{
    // The geometry holds a NUL and a 0xFF byte, so it must round-trip as bytes; 11 is its length
    // counting the NUL.
    const WindowState state{QByteArray("\x01\x00geometry\xff", 11), QByteArray("splitter")};
    ASSERT_TRUE(writeWindowState(state));
    const WindowState back = readWindowState();
    EXPECT_EQ(back.geometry, state.geometry);
    EXPECT_EQ(back.splitter, state.splitter);
    // Window state goes to the user scope's file, not the machine scope used for the settings
    // above.
    EXPECT_TRUE(QFile::exists(mirabo::platform::Settings::fileName(mirabo::platform::Settings::Scope::User)));
}

TEST(Favourites, AliasIsTheLastComponent)
{
    struct Case {
        const char* path;
        const char* alias;
    } cases[] = {
        {"/data/seqs", "seqs"},
        {"/data/seqs/", "seqs"},
        {"C:\\Mirabo\\Basicseqs\\Set1", "Set1"},
        {"plain", "plain"},
        {"", ""},
    };
    // The alias is the last path component; a trailing separator is ignored and backslashes count
    // as separators.
    for (const Case& c : cases)
        EXPECT_EQ(aliasOf(c.path), c.alias) << c.path;
}

TEST(Favourites, AddingFollowsTheDirectoryAndAliasRules)
{
    mirabo::test::TempDir work;
    // A "taken" directory inside the working directory makes that alias clash with a directory on
    // disk.
    QDir(QString::fromStdString(work.path().string())).mkdir("taken");
    const QString cwd = QString::fromStdString(work.path().string());
    const QList<NamedDirectory> favourites{{"Work", "/data/work"}};
    struct Case {
        const char* alias;
        const char* caption;
        const char* message;
        bool switchDirectory;
        bool store;
    } cases[] = {
        {"new", "", "", true, true},
        // An alias already listed, compared in capitals: the directory is
        // still switched to, but nothing is stored.
        {"WORK", "Error", "AliasName exist Please try other aliasname", true, false},
        // A directory named like the alias beside the program.
        {"taken", "I/O Error", "Directory exists", false, false},
        {"", "", "", false, false},
    };
    for (const Case& c : cases) {
        // Each case adds "/data/new" under its alias to a list that already holds "Work". An empty
        // alias leaves everything undone and shows no message.
        const FavouriteAddition a = addFavourite(favourites, "/data/new", c.alias, cwd);
        EXPECT_EQ(a.caption, c.caption) << c.alias;
        EXPECT_EQ(a.message, c.message) << c.alias;
        EXPECT_EQ(a.switchDirectory, c.switchDirectory) << c.alias;
        EXPECT_EQ(a.store, c.store) << c.alias;
    }
}

TEST(Favourites, CreatingADirectoryRefusesOneThatExists)
{
    mirabo::test::TempDir work;
    const QString parent = QString::fromStdString(work.path().string());
    // An empty message in the plan means the directory may be made.
    const DirectoryCreation fresh = planFavouriteDirectory(parent, "Fresh");
    EXPECT_TRUE(fresh.message.isEmpty());
    ASSERT_TRUE(createFavouriteDirectory(fresh));
    EXPECT_TRUE(QDir(parent + "/Fresh").exists());
    const DirectoryCreation again = planFavouriteDirectory(parent, "Fresh");
    EXPECT_EQ(again.message, "Directory exists");
    EXPECT_EQ(again.caption, "I/O Error");
    EXPECT_FALSE(createFavouriteDirectory(again));
    // A plan for an empty name never creates anything.
    EXPECT_FALSE(createFavouriteDirectory(planFavouriteDirectory(parent, "")));
}

TEST(Favourites, SwitchingTurnsTheSubdirectoryScanOff)
{
    StudioSettings s;
    s.sequencePath = "/old";
    s.scanSubDir = true;
    s.defUser = "me";
    // Switching keeps the default user but turns the scan off.
    const StudioSettings t = switchedTo(s, "/new/dir");
    EXPECT_EQ(t.sequencePath, "/new/dir");
    EXPECT_FALSE(t.scanSubDir);
    EXPECT_EQ(t.defUser, "me");
    // favouriteOf matches the path ignoring a trailing separator and returns -1 when nothing
    // matches.
    EXPECT_EQ(favouriteOf({{"a", "/x"}, {"b", "/new/dir/"}}, "/new/dir"), 1);
    EXPECT_EQ(favouriteOf({{"a", "/x"}}, "/new/dir"), -1);
}

TEST(Favourites, TextsOfTheWindow)
{
    // A count of zero shows no text at all.
    EXPECT_EQ(sequenceCountText(0), "");
    EXPECT_EQ(sequenceCountText(12), "Seqs:12");
    // With no file open the caption is the studio's name; otherwise it is the file name alone.
    EXPECT_EQ(studioCaption(""), "Mirabo Studio");
    EXPECT_EQ(studioCaption("MAIN.SEQ"), "MAIN.SEQ");
    // Built-in sets are found under Basicseqs in the given root.
    EXPECT_EQ(builtInSequenceSet("/opt/mirabo", "Set1"), "/opt/mirabo/Basicseqs/Set1");
}

}  // namespace
