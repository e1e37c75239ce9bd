// The function directories in the settings, the palette's start-up and
// switch, Rem FuncDir and Delete Function.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "platform/settings.h"
#include "studio/mousecode/function_addition.h"
#include "studio/mousecode/function_directories.h"
#include "studio/mousecode/function_files.h"
#include "studio/mousecode/function_import.h"
#include "studio/mousecode/script_insertion.h"
#include "tests/studio/mousecode/mousecode_fixture.h"
#include "tests/support/qt_printers.h"

namespace mirabo::mousecode {
namespace {

using test::bytesOf;
using test::filesIn;

// Each test starts with two aliases registered in its own settings store, "funcs" for a copy of
// the funcs fixture and "empty" for an empty directory with no index, and with no current alias
// chosen.
class Directories : public test::MouseCodeTest {
protected:
    void SetUp() override
    {
        // The base SetUp points the settings store at the test's own directory, so it must run
        // before any alias is registered.
        MouseCodeTest::SetUp();
        funcs_ = copyFixture("funcs", "funcs");
        empty_ = copyFixture("", "empty");
        // A fatal failure here ends the test before its body runs.
        ASSERT_TRUE(registerFunctionDirectory({"funcs", funcs_}));
        ASSERT_TRUE(registerFunctionDirectory({"empty", empty_}));
    }

    QString funcs_;
    QString empty_;
};

TEST_F(Directories, AliasesAreKeptUnderTheProceduresKeyAndTheCurrentOneInFunctionPath)
{
    // The list comes back with "empty" first, although "funcs" was registered first.
    EXPECT_EQ(functionDirectories(), (QList<studio::NamedDirectory>{{"empty", empty_}, {"funcs", funcs_}}));
    ASSERT_TRUE(setCurrentFunctionAlias("funcs"));
    using platform::Settings;
    // The layout in machine scope: FunctionPath under Software\Mirabo names the current alias, and
    // the Procedures subkey maps each alias to its directory.
    EXPECT_EQ(
        Settings::value(Settings::Scope::Machine, "Software\\Mirabo", "FunctionPath"), QString("funcs"));
    EXPECT_EQ(Settings::value(Settings::Scope::Machine, "Software\\Mirabo\\Procedures", "funcs"), funcs_);
}

TEST_F(Directories, StartUpOpensTheDirectoryFunctionPathNames)
{
    // With FunctionPath never set, opening is not an error; it gives no alias and a palette of
    // just the Send Command entry.
    const OpenDirectory none = openCurrentFunctionDirectory();
    EXPECT_TRUE(none.error.isEmpty());
    EXPECT_TRUE(none.alias.isEmpty());
    EXPECT_EQ(paletteTitles(none.index), QStringList{sendCommandTitle});

    ASSERT_TRUE(setCurrentFunctionAlias("funcs"));
    const OpenDirectory open = openCurrentFunctionDirectory();
    ASSERT_TRUE(open.error.isEmpty()) << open.error.toStdString();
    EXPECT_EQ(open.alias, "funcs");
    EXPECT_EQ(open.directory, funcs_);
    // The palette lists "*Send Command" first, then the titles from the fixture's index.
    EXPECT_EQ(paletteTitles(open.index),
        (QStringList{"*Send Command", "Function GetValue", "Procedure ShowList", "procedure Beep"}));
}

TEST_F(Directories, SwitchingToADirectoryWithoutIndexSaysWhichFileAndKeepsFunctionPath)
{
    ASSERT_TRUE(setCurrentFunctionAlias("funcs"));
    // A failed switch, either to a directory with no index or to an alias never registered, names
    // the missing index file or the alias and leaves FunctionPath on "funcs".
    const OpenDirectory failed = switchFunctionDirectory("empty");
    EXPECT_TRUE(failed.error.contains(indexPath(empty_))) << failed.error.toStdString();
    EXPECT_EQ(currentFunctionAlias(), "funcs");

    const OpenDirectory unknown = switchFunctionDirectory("nowhere");
    EXPECT_TRUE(unknown.error.contains("nowhere")) << unknown.error.toStdString();
    EXPECT_EQ(currentFunctionAlias(), "funcs");

    // An index with no lines is enough: once the file exists the same switch succeeds.
    ASSERT_TRUE(writeIndex(empty_, {}).isEmpty());
    const OpenDirectory switched = switchFunctionDirectory("empty");
    EXPECT_TRUE(switched.error.isEmpty()) << switched.error.toStdString();
    EXPECT_EQ(currentFunctionAlias(), "empty");
}

TEST_F(Directories, TheCurrentAliasCannotBeRemoved)
{
    ASSERT_TRUE(setCurrentFunctionAlias("funcs"));
    // The alias is matched without regard to case, and the refusal quotes it as it was given.
    for (const QString& alias : QStringList{"funcs", "FUNCS"}) {
        EXPECT_EQ(removeFunctionDirectory(alias),
            alias
                + " is selected (default) FuncDir which can not deleted.\nPlease Select an other FuncDir to "
                  "default "
                  "by DblClick\nand try delete again");
    }
    EXPECT_EQ(functionDirectories().size(), 2);
    EXPECT_EQ(currentFunctionAlias(), "funcs");
}

TEST_F(Directories, RemovingAnotherAliasKeepsItsDirectory)
{
    ASSERT_TRUE(setCurrentFunctionAlias("funcs"));
    // An empty string means the removal succeeded; only the settings entry goes, and the directory
    // stays on disk.
    EXPECT_EQ(removeFunctionDirectory("empty"), QString());
    EXPECT_EQ(functionDirectories(), (QList<studio::NamedDirectory>{{"funcs", funcs_}}));
    EXPECT_TRUE(QDir(empty_).exists());
}

TEST_F(Directories, CreatingMakesTheSubdirectoryOnceOnly)
{
    // The new directory is made inside the given parent; a second call finds it there and gives an
    // empty path with the message instead.
    const studio::DirectoryCreation made = createFunctionDirectory(empty_, "Tools");
    EXPECT_EQ(made.path, empty_ + "/Tools");
    EXPECT_TRUE(QDir(empty_ + "/Tools").exists());
    const studio::DirectoryCreation again = createFunctionDirectory(empty_, "Tools");
    EXPECT_TRUE(again.path.isEmpty());
    EXPECT_EQ(again.message, "Directory exists");
}

TEST_F(Directories, DeleteFunctionAsksThenTakesTheLineAndTheSource)
{
    EXPECT_EQ(deleteCaption, "Delete Function / Procedure");
    // deleteQuestion wraps the title into the confirmation shown under deleteCaption.
    EXPECT_EQ(deleteQuestion("Procedure ShowList"), "Are you shure you want to delete \nProcedure ShowList?");
    // One call drops the index line, writes the index back and removes the source file; error
    // covers the index and sourceError the file, so each is checked on its own.
    const Deletion deletion = deleteFunction(funcs_, "Procedure ShowList");
    ASSERT_TRUE(deletion.error.isEmpty()) << deletion.error.toStdString();
    EXPECT_TRUE(deletion.sourceError.isEmpty()) << deletion.sourceError.toStdString();
    EXPECT_EQ(deletion.removed.file, "ShowList.pas");
    EXPECT_EQ(
        paletteTitles(deletion.index), (QStringList{"*Send Command", "Function GetValue", "procedure Beep"}));
    // The index on disk matches the one returned.
    EXPECT_EQ(readIndex(funcs_).index, deletion.index);
    EXPECT_EQ(filesIn(funcs_), (QStringList{"Beep.pas", "FuncProp.txt", "GetValue.pas"}));
}

TEST_F(Directories, DeleteFunctionChangesNothingForAnUnknownTitleOrAMissingIndex)
{
    const std::string before = bytesOf(indexPath(funcs_));
    // "*Send Command" is not an index line, so there is nothing to delete: the error is set and
    // neither the index bytes nor the four files change.
    const Deletion unknown = deleteFunction(funcs_, sendCommandTitle);
    EXPECT_FALSE(unknown.error.isEmpty());
    EXPECT_EQ(bytesOf(indexPath(funcs_)), before);
    EXPECT_EQ(filesIn(funcs_).size(), 4);

    // For a directory without an index the error names the index file it looked for.
    const Deletion missing = deleteFunction(empty_, "Function GetValue");
    EXPECT_TRUE(missing.error.contains(indexPath(empty_))) << missing.error.toStdString();
}

TEST_F(Directories, DeleteFunctionLeavesAFileOutsideTheDirectoryAlone)
{
    const QString outside = path("outside.pas");
    mirabo::test::writeFile(outside.toStdString(), "procedure Outside;\r\n");
    FunctionIndex index = readIndex(funcs_).index;
    // The appended line names a file one level above the directory, giving four index lines.
    index.lines.append(indexLine({"Procedure Outside", "../outside.pas", "procedure Outside;"}));
    ASSERT_TRUE(writeIndex(funcs_, index).isEmpty());
    const Deletion deletion = deleteFunction(funcs_, "Procedure Outside");
    // The line is still taken, so error stays empty, while sourceError names the refused file;
    // three lines remain and the file outside survives.
    EXPECT_TRUE(deletion.error.isEmpty()) << deletion.error.toStdString();
    EXPECT_TRUE(deletion.sourceError.contains("../outside.pas")) << deletion.sourceError.toStdString();
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_EQ(readIndex(funcs_).index.lines.size(), 3);
}

// Before any directory is chosen the window has an empty path; nothing may
// then be read or written relative to the working directory.
TEST_F(Directories, EveryOperationRefusesAnEmptyDirectory)
{
    // The destructor puts the working directory back at the end of the test, also when an ASSERT
    // returns early.
    struct WorkingDirectory {
        QString saved = QDir::currentPath();
        ~WorkingDirectory() { QDir::setCurrent(saved); }
    } restore;
    // With the working directory inside funcs_, any call that fell back to relative paths would
    // touch the fixture, which the last two checks would catch.
    ASSERT_TRUE(QDir::setCurrent(funcs_));
    const QString selection = "procedure Fresh;\nbegin\nend;";
    const studio::ScriptText script{{"begin", "end;"}, 1, 0};
    const IndexEntry entry{"Function GetValue", "GetValue.pas", "function GetValue(a: string): string;"};
    EXPECT_EQ(readIndex({}).error, noDirectoryText);
    EXPECT_EQ(writeIndex({}, {}), noDirectoryText);
    EXPECT_EQ(readSource({}, entry).error, noDirectoryText);
    EXPECT_EQ(deleteFunction({}, "Procedure ShowList").error, noDirectoryText);
    EXPECT_EQ(addFunction({}, selectedFunction(selection), selection).error, noDirectoryText);
    EXPECT_EQ(insertFunction(script, "GetValue(x);", entry, {}).error, noDirectoryText);
    EXPECT_EQ(importDirectory({}).imported.error, noDirectoryText);
    // Every call returned noDirectoryText, and the fixture still has its four files and three
    // index lines.
    EXPECT_EQ(filesIn(funcs_), (QStringList{"Beep.pas", "FuncProp.txt", "GetValue.pas", "ShowList.pas"}));
    EXPECT_EQ(readIndex(funcs_).index.lines.size(), 3);
}

}  // namespace
}  // namespace mirabo::mousecode
