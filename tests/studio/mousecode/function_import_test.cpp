// "Add FuncDir": a directory of Pascal sources gets its index and its alias.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "studio/mousecode/function_directories.h"
#include "studio/mousecode/function_files.h"
#include "studio/mousecode/function_import.h"
#include "tests/studio/mousecode/mousecode_fixture.h"
#include "tests/support/qt_printers.h"

namespace mirabo::mousecode {
namespace {

using test::bytesOf;

using Importing = test::MouseCodeTest;

// Expected lines: each title is the header's keyword and name without parameters, cased as in the
// source, and the header column keeps the whole header line.
const QStringList importedLines{
    indexLine({"function Alpha", "Alpha.pas", "function Alpha(a: string): integer;"}),
    indexLine({"PROCEDURE Beta", "Beta.pas", "PROCEDURE Beta;"}),
    // Named unlike its function: the index names the file as it is.
    indexLine({"function Gamma", "helpers.pas2", "function Gamma: string;"})};

TEST_F(Importing, EverySourceWithAHeaderBecomesAnIndexLineAndTheAliasIsRegistered)
{
    const QString dir = copyFixture("sources", "sources");
    const Import result = importDirectory(dir);
    ASSERT_TRUE(result.imported.error.isEmpty()) << result.imported.error.toStdString();
    // Three sources give index lines; notes.pas is skipped and named in skipped, and the same
    // three lines are written to the index file.
    EXPECT_EQ(result.functions(), 3);
    EXPECT_EQ(result.imported.index.lines, importedLines);
    ASSERT_EQ(result.imported.skipped.size(), 1);
    EXPECT_TRUE(result.imported.skipped.first().contains("notes.pas"));
    EXPECT_EQ(readIndex(dir).index.lines, importedLines);
    // The index file starts with the first line's title, with nothing written ahead of it.
    EXPECT_EQ(bytesOf(indexPath(dir)).substr(0, 14), "function Alpha");
    // The alias registered is the directory's own name, "sources", and it becomes the only one in
    // the settings.
    EXPECT_EQ(result.registered, (studio::NamedDirectory{"sources", dir}));
    EXPECT_EQ(functionDirectories(), QList<studio::NamedDirectory>{result.registered});
}

TEST_F(Importing, AnImportedFunctionIsFoundAndItsSourceRead)
{
    const QString dir = copyFixture("sources", "sources");
    ASSERT_TRUE(importDirectory(dir).imported.error.isEmpty());
    // Switching by the new alias opens the index the import wrote.
    const OpenDirectory open = switchFunctionDirectory("sources");
    ASSERT_TRUE(open.error.isEmpty()) << open.error.toStdString();
    EXPECT_EQ(paletteTitles(open.index),
        (QStringList{"*Send Command", "function Alpha", "PROCEDURE Beta", "function Gamma"}));
    // Gamma is read from helpers.pas2, the file its line names, and the read begins with its
    // header.
    const SourceRead source = readSource(dir, *findFunction(open.index, "function Gamma"));
    ASSERT_TRUE(source.error.isEmpty()) << source.error.toStdString();
    EXPECT_EQ(source.lines.first(), "function Gamma: string;");
}

TEST_F(Importing, TheExtensionMatchesInAnyCase)
{
    const QString dir = copyFixture("", "upper");
    mirabo::test::writeFile(
        (dir + "/DELTA.PAS").toStdString(), "Procedure Delta(x: integer);\r\nbegin\r\nend;\r\n");
    // An upper-case .PAS file is picked up and its name kept in the file column as written.
    const ImportedIndex imported = indexOfSources(dir);
    EXPECT_EQ(imported.index.lines,
        QStringList{indexLine({"Procedure Delta", "DELTA.PAS", "Procedure Delta(x: integer);"})});
}

TEST_F(Importing, AFolderWithoutFunctionsKeepsTheIndexItHas)
{
    const QString dir = copyFixture("funcs", "funcs");
    // Only the index file is left in the directory.
    for (const QString& name : QStringList{"Beep.pas", "GetValue.pas", "ShowList.pas"})
        QFile::remove(dir + "/" + name);
    const std::string before = bytesOf(indexPath(dir));
    const Import result = importDirectory(dir);
    EXPECT_TRUE(result.imported.error.isEmpty()) << result.imported.error.toStdString();
    // With no functions found the index bytes are not touched, yet the alias is still registered.
    EXPECT_EQ(result.functions(), 0);
    EXPECT_EQ(bytesOf(indexPath(dir)), before);
    EXPECT_EQ(functionDirectories(), (QList<studio::NamedDirectory>{{"funcs", dir}}));
}

TEST_F(Importing, AnExistingIndexIsReplaced)
{
    const QString dir = copyFixture("sources", "funcs");
    // An index holding one stale line is overwritten by the three imported lines.
    mirabo::test::writeFile(indexPath(dir).toStdString(), "stale line\r\n");
    ASSERT_TRUE(importDirectory(dir).imported.error.isEmpty());
    EXPECT_EQ(readIndex(dir).index.lines, importedLines);
}

TEST_F(Importing, ADirectoryThatCannotBeEnteredEndsTheImportAndRegistersNothing)
{
    const QString dir = path("missing");
    const Import result = importDirectory(dir);
    // The error names the directory and carries the system's reason; no alias is registered and no
    // index is created.
    EXPECT_TRUE(result.imported.error.contains(dir)) << result.imported.error.toStdString();
    EXPECT_TRUE(result.imported.error.contains("No such file or directory"))
        << result.imported.error.toStdString();
    EXPECT_TRUE(functionDirectories().isEmpty());
    EXPECT_FALSE(QFile::exists(indexPath(dir)));
}

}  // namespace
}  // namespace mirabo::mousecode
