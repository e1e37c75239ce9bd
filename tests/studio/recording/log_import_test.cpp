/*
 * Checks importing commands from a log or a plain command file and turning them into connected
 * command objects. One command is taken per line, from after a leading prompt up to the first
 * semicolon. NUL bytes are dropped and lines without a semicolon are ignored. Problems are
 * reported prefixed with the file name: no commands at all, a command line over maxImportLine, or
 * a file that cannot be read. The commands are then appended below the last object as one undo
 * step, each carrying a script from recordedScript.
 */
#include <gtest/gtest.h>

#include "tests/support/qt_printers.h"

#include <QUndoStack>
#include <string>

#include "studio/editor/sequence_document.h"
#include "studio/recording/log_import.h"
#include "studio/recording/record_edits.h"
#include "studio/recording/recorded_command.h"
#include "tests/support/temp_dir.h"

using namespace mirabo::studio;

namespace {

struct ImportCase {
    const char* name;
    std::string bytes;
    QStringList commands;
    QStringList problems;
};

class Import : public ::testing::TestWithParam<ImportCase> { };

TEST_P(Import, TakesOneCommandPerLineWithASemicolon)
{
    const ImportedCommands got = commandsOfBytes(GetParam().bytes, QStringLiteral("T.LOG"));
    EXPECT_EQ(got.commands, GetParam().commands);
    EXPECT_EQ(got.problems, GetParam().problems);
}

// Prompt, maxImportLine letters and semicolon make maxImportLine + 2 characters, the length the
// refusal message reports; the CR LF after it is not counted.
const std::string longLine = "<" + std::string(maxImportLine, 'A') + ";";

// nul_padding_dropped needs the explicit length because a string built from a char pointer stops
// at the first NUL. In long_printout_line_skipped an overlong line without a semicolon is passed
// over with no problem reported.
INSTANTIATE_TEST_SUITE_P(Cases, Import,
    ::testing::Values(ImportCase{"three_line_log", "<ABCD;\r\nSUBSCRIBER DATA\r\n<EFGH:X=1;\r\n",
                          {"ABCD;", "EFGH:X=1;"}, {}},
        ImportCase{"first_semicolon_of_a_line", "X;Y;\r\n", {"X;"}, {}},
        ImportCase{"command_file_without_prompts", "DISPTIME;\nDISPSUB:DN=2001;\n",
            {"DISPTIME;", "DISPSUB:DN=2001;"}, {}},
        ImportCase{"no_commands", "SUBSCRIBER DATA\r\nEND\r\n", {}, {"T.LOG: no commands"}},
        ImportCase{"empty", "", {}, {"T.LOG: no commands"}},
        ImportCase{
            "nul_padding_dropped", std::string("<DISP\0TIME;\r\0\n<A;\r\n", 18), {"DISPTIME;", "A;"}, {}},
        ImportCase{"long_command_refused_by_line", "<A;\r\n" + longLine + "\r\n<B;\r\n", {"A;", "B;"},
            {QStringLiteral("T.LOG: line 2 is %1 characters long, more than %2: not imported")
                    .arg(maxImportLine + 2)
                    .arg(maxImportLine)}},
        ImportCase{"long_printout_line_skipped", "<A;\r\n" + std::string(maxImportLine * 2, 'P') + "\r\n",
            {"A;"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ImportFile, AnUnreadableFileNamesItself)
{
    mirabo::test::TempDir dir;
    const QString missing = QString::fromStdString(dir.file("MISSING.LOG"));
    const ImportedCommands got = commandsOfFile(missing);
    EXPECT_TRUE(got.commands.isEmpty());
    ASSERT_EQ(got.problems.size(), 1);
    EXPECT_TRUE(got.problems.front().startsWith(missing + QStringLiteral(": cannot open")))
        << got.problems.front().toStdString();
    // A folder is no log either.
    const ImportedCommands folder = commandsOfFile(QString::fromStdString(dir.path().string()));
    ASSERT_EQ(folder.problems.size(), 1);
    EXPECT_TRUE(folder.problems.front().contains(QString::fromStdString(dir.path().string())));
}

TEST(ImportFile, ReadsTheLinesOfALog)
{
    mirabo::test::TempDir dir;
    const std::string file = dir.file("SESSION.LOG");
    // A bare prompt line and an answer line without a semicolon are both passed over, so only the
    // middle line gives a command.
    mirabo::test::writeFile(file, "<\r\n<DISPSUB:DN=2001;\r\nEXECUTED\r\n");
    const ImportedCommands got = commandsOfFile(QString::fromStdString(file));
    EXPECT_EQ(got.commands, QStringList{QStringLiteral("DISPSUB:DN=2001;")});
    EXPECT_TRUE(got.problems.isEmpty());
}

TEST(RecordedCommands, AreConnectedBelowTheLastObjectInOneUndoStep)
{
    SequenceDocument document;
    // A new sequence holds one object, index 0, so the two added commands become objects 1 and 2.
    document.newSequence();
    const ObjectList before = document.objects();
    // Each new object hangs from the one before it and sits lower. Its command lives only in its
    // script, and GIVEN_COMMAND_ stays empty.
    const std::vector<int> made = addRecordedCommands(
        document, {QStringLiteral("ABCD;"), QStringLiteral("EFGH:X=1;")}, 8, QStringLiteral("Import"));
    ASSERT_EQ(made, (std::vector<int>{1, 2}));
    const ObjectList& objects = document.objects();
    ASSERT_EQ(objects.count(), 3);
    for (int i : made) {
        EXPECT_EQ(objects.at(i).SHAPE_, kind::command);
        EXPECT_TRUE(objects.at(i).GIVEN_COMMAND_.isEmpty());
        EXPECT_EQ(objects.at(i).CONNFROM_, QString::number(i - 1));
        EXPECT_EQ(objects.at(i - 1).CONNTO_, QString::number(i));
        EXPECT_GT(objects.at(i).TOPLEFTY_.toInt(), objects.at(i - 1).TOPLEFTY_.toInt());
    }
    EXPECT_EQ(objects.at(1).SCRIPT_EXEC_, recordedScript(QStringLiteral("ABCD;")));
    EXPECT_EQ(objects.at(2).SCRIPT_EXEC_, recordedScript(QStringLiteral("EFGH:X=1;")));
    // All additions form one undo step, so a single undo restores the object list exactly as it
    // was.
    EXPECT_EQ(document.undoStack()->count(), 1);
    EXPECT_TRUE(document.isModified());
    document.undoStack()->undo();
    EXPECT_EQ(document.objects(), before);
}

TEST(RecordedCommands, NothingToAddIsNoStep)
{
    SequenceDocument document;
    document.newSequence();
    // An empty list adds nothing and pushes no undo step, so the document stays unmodified.
    EXPECT_TRUE(addRecordedCommands(document, {}, 8, QStringLiteral("Import")).empty());
    EXPECT_EQ(document.undoStack()->count(), 0);
    EXPECT_FALSE(document.isModified());
}

TEST(RecordedCommands, AFullColumnContinuesInTheNext)
{
    SequenceDocument document;
    document.newSequence();
    QStringList many;
    for (int i = 0; i < 6; ++i)
        many << QStringLiteral("C%1;").arg(i);
    // With 3 as the third argument, the sixth command is expected to lie to the right of object 0
    // and to be the document's last object.
    const std::vector<int> made = addRecordedCommands(document, many, 3, QStringLiteral("Import"));
    ASSERT_EQ(made.size(), 6u);
    const ObjectList& objects = document.objects();
    EXPECT_GT(objects.at(made.back()).TOPLEFTX_.toInt(), objects.at(0).TOPLEFTX_.toInt());
    EXPECT_EQ(objects.lastObject(), made.back());
}

}  // namespace
