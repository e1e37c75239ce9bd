// What a palette choice writes: the command block of "*Send Command", the
// call of a function with its source, and the mode that follows.
#include <QFile>
#include <gtest/gtest.h>

#include "studio/mousecode/call_text.h"
#include "studio/mousecode/function_files.h"
#include "studio/mousecode/script_insertion.h"
#include "studio/workbench/script_text.h"
#include "tests/studio/mousecode/mousecode_fixture.h"
#include "tests/support/qt_printers.h"

namespace mirabo::mousecode {
namespace {

using studio::ScriptText;

// Each case gives a script, the mode expected from its markers and that mode's status text.
struct ModeCase {
    const char* name;
    QStringList script;
    Mode mode;
    QString text;
};

class ModeRule : public testing::TestWithParam<ModeCase> { };

// A NotOk marker decides the mode even beside an Ok marker, an Ok marker alone gives HandlingOk,
// and no marker at all gives UseByDblClick; leading blanks and the block number do not matter.
TEST_P(ModeRule, NotOkBeforeOkBeforeDoubleClick)
{
    EXPECT_EQ(modeOf(GetParam().script), GetParam().mode);
    EXPECT_EQ(modeText(modeOf(GetParam().script)), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, ModeRule,
    testing::Values(ModeCase{"NoMarker", {"begin", "end;"}, Mode::UseByDblClick, "Use by DblClick row..."},
        ModeCase{"Both", {"//Insert Ok Code Nr 0", "//Insert NotOk Code Nr 0"}, Mode::HandlingNotOk,
            "Handling NotOk Code..."},
        ModeCase{"OkOnly", {"  //Insert Ok Code Nr 3"}, Mode::HandlingOk, "Handling Ok Code..."},
        ModeCase{
            "NotOkOnly", {"x", "  //Insert NotOk Code Nr 1"}, Mode::HandlingNotOk, "Handling NotOk Code..."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandBlock, LinesOfBlockZero)
{
    // Block 0 is ten lines: the call with a five-space indent, the result test, an Ok branch and a
    // NotOk branch each holding a numbered marker eleven columns in, and a closing empty line.
    EXPECT_EQ(commandBlock("ZEEI:NA=1;", 0),
        (QStringList{"     Result:=SendCommand('ZEEI:NA=1;');", "     if pos('NOT ACCEPTED',Result)=0 then",
            "     begin", "           //Insert Ok Code Nr 0", "     end", "     else", "     begin",
            "           //Insert NotOk Code Nr 0", "     end;", ""}));
}

TEST(CommandBlock, AQuoteInTheCommandIsWrittenTwice)
{
    // The single quotes inside the command are doubled so the Pascal string stays closed.
    EXPECT_EQ(commandBlock("ZRXN:TEXT='A B';", 0).first(), "     Result:=SendCommand('ZRXN:TEXT=''A B'';');");
}

TEST(CommandBlock, IndentationByNestingNumber)
{
    // Extra indentation expected before the five base spaces for numbers 0 to 7; the last two add
    // none.
    const int widths[] = {0, 5, 10, 14, 20, 25, 0, 0};
    for (int number = 0; number < 8; ++number) {
        const QStringList block = commandBlock("C;", number);
        EXPECT_EQ(block.first(), QString(widths[number], u' ') + "     Result:=SendCommand('C;');") << number;
        EXPECT_EQ(block.at(3).trimmed(), "//Insert Ok Code Nr " + QString::number(number));
        EXPECT_EQ(block.last(), QString());
    }
}

// The default script with the caret on the given line, column 3.
ScriptText defaultAt(int line)
{
    return {studio::defaultScript(), line, 3};
}

TEST(SendCommand, ASecondCommandFillsTheNotOkBranchWithBlockOneIndentedByFive)
{
    ScriptText script = defaultAt(2);
    ASSERT_TRUE(insertCommand(script, "ZDSD;"));
    EXPECT_EQ(script.lines,
        (QStringList{"", "begin", "     Result:=SendCommand('ZDSD;');",
            "     if pos('NOT ACCEPTED',Result)=0 then", "     begin", "           //Insert Ok Code Nr 0",
            "     end", "     else", "     begin", "           //Insert NotOk Code Nr 0", "     end;", "", "",
            "end;"}));
    EXPECT_EQ(script.line, 12);
    EXPECT_EQ(modeOf(script.lines), Mode::HandlingNotOk);

    // Now in NotOk mode, block 1 replaces the "Nr 0" NotOk marker and is indented five more than
    // block 0.
    ASSERT_TRUE(insertCommand(script, "ZEEI;"));
    EXPECT_EQ(script.lines,
        (QStringList{"", "begin", "     Result:=SendCommand('ZDSD;');",
            "     if pos('NOT ACCEPTED',Result)=0 then", "     begin", "           //Insert Ok Code Nr 0",
            "     end", "     else", "     begin", "          Result:=SendCommand('ZEEI;');",
            "          if pos('NOT ACCEPTED',Result)=0 then", "          begin",
            "                //Insert Ok Code Nr 1", "          end", "          else", "          begin",
            "                //Insert NotOk Code Nr 1", "          end;", "", "     end;", "", "", "end;"}));
    // The caret is on the line after the block.
    EXPECT_EQ(script.line, 19);
    EXPECT_EQ(script.column, 0);
    EXPECT_EQ(modeOf(script.lines), Mode::HandlingNotOk);
}

TEST(SendCommand, InOkModeTheBlockReplacesTheLastOkMarker)
{
    ScriptText script{
        {"begin", "           //Insert Ok Code Nr 0", "                //Insert Ok Code Nr 1", "end;"}, 0, 0};
    ASSERT_TRUE(insertCommand(script, "C;"));
    EXPECT_EQ(script.lines.at(1), "           //Insert Ok Code Nr 0");
    // The new block is number 2, one more than the marker it replaces, so its call has 10 + 5
    // spaces and its Ok marker 21.
    EXPECT_EQ(script.lines.at(2), QString(15, u' ') + "Result:=SendCommand('C;');");
    EXPECT_EQ(script.lines.at(5), QString(21, u' ') + "//Insert Ok Code Nr 2");
    EXPECT_EQ(script.lines.last(), "end;");
    // One marker line out, ten block lines in.
    EXPECT_EQ(script.lines.size(), 4 - 1 + 10);
}

struct HeaderCase {
    const char* name;
    QString line;
    bool held;
};

class HeaderHeld : public testing::TestWithParam<HeaderCase> { };

TEST_P(HeaderHeld, TheSourceIsCopiedOnlyWhenNoLineHoldsTheHeader)
{
    // Each case puts the candidate line between "begin" and "end;".
    EXPECT_EQ(
        holdsHeader({"begin", GetParam().line, "end;"}, "procedure Beep(Times: integer);"), GetParam().held);
}

// Case, leading blanks, a missing semicolon and a trailing comment are ignored, but parameter
// names must match.
INSTANTIATE_TEST_SUITE_P(Cases, HeaderHeld,
    testing::Values(HeaderCase{"AsIndexed", "procedure Beep(Times: integer);", true},
        HeaderCase{"OtherCase", "  PROCEDURE Beep(times: INTEGER);", true},
        HeaderCase{"WithoutSemicolon", "procedure Beep(Times: integer)", true},
        HeaderCase{"FollowedByAComment", "procedure Beep(Times: integer); // noise", true},
        HeaderCase{"OtherParameters", "procedure Beep(Count: integer);", false},
        HeaderCase{"Absent", "Beep(3);", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HeaderName, ALongerNameDoesNotHoldTheHeader)
{
    // The name must end where the header's does, yet any other line with the exact name is enough.
    EXPECT_FALSE(holdsHeader({"procedure BeepTwice;"}, "procedure Beep;"));
    EXPECT_TRUE(holdsHeader({"procedure BeepTwice;", "procedure Beep"}, "procedure Beep;"));
    // A header of only blanks and a semicolon counts as held by any script.
    EXPECT_TRUE(holdsHeader({"begin"}, " ; "));
}

TEST(SendCommand, AnEmptyCommandWritesNothing)
{
    ScriptText script = defaultAt(2);
    // A command of blanks only returns false and leaves the lines and the caret as they were.
    EXPECT_FALSE(insertCommand(script, "  "));
    EXPECT_EQ(script.lines, studio::defaultScript());
    EXPECT_EQ(script.line, 2);
}

class FunctionChoice : public test::MouseCodeTest {
protected:
    void SetUp() override
    {
        MouseCodeTest::SetUp();
        dir_ = copyFixture("funcs", "funcs");
        // The entry comes from the fixture's own index, and its source file GetValue.pas is in
        // dir_.
        const IndexRead read = readIndex(dir_);
        ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
        entry_ = *findFunction(read.index, "Function GetValue");
    }

    QString dir_;
    IndexEntry entry_;
};

TEST_F(FunctionChoice, AFunctionWhoseSourceIsInTheScriptInsertsOnlyTheCall)
{
    const QStringList script{"function GetValue(Text: string; var Count: integer): string;", "begin", "end;",
        "begin", "  Name := 'x';", "  Count := 0;", "end;"};
    const Choice choice = chooseFunction({script, 6, 2}, entry_, {"Name", "Count"}, dir_);
    ASSERT_TRUE(choice.error.isEmpty()) << choice.error.toStdString();
    QStringList expected = script;
    expected.insert(6, "FunctionResult := GetValue(Name, Count);");
    EXPECT_EQ(choice.script.lines, expected);
    EXPECT_EQ(choice.script.line, 7);
}

TEST_F(FunctionChoice, AFunctionNotInTheScriptBringsItsSourceToTheTop)
{
    const QStringList script{"begin", "  Name := 'x';", "end;"};
    // Without the header the five source lines go to the top; Total, never assigned in the script,
    // gets a placeholder line before the call.
    const Choice choice = chooseFunction({script, 2, 0}, entry_, {"Name", "Total"}, dir_);
    ASSERT_TRUE(choice.error.isEmpty()) << choice.error.toStdString();
    EXPECT_EQ(choice.script.lines,
        (QStringList{"function GetValue(Text: string; var Count: integer): string;", "begin",
            "  Count := Count + 1;", "  Result := Text;", "end;", "begin", "  Name := 'x';",
            "Total:= //Add Var/Const;", "FunctionResult := GetValue(Name, Total);", "end;"}));
    // The caret stays below the call, the source's lines above it.
    EXPECT_EQ(choice.script.line, 9);
}

TEST_F(FunctionChoice, TheCallTakesTheMarkersPlaceOneColumnLeftOfItsSlashes)
{
    ScriptText script = defaultAt(2);
    ASSERT_TRUE(insertCommand(script, "ZDSD;"));
    ASSERT_TRUE(insertCommand(script, "ZEEI;"));
    // Source already there, so only the calls go in.
    script.lines.prepend("function GetValue(Text: string; var Count: integer): string; begin end;");
    // NotOk of block 1, then Ok of block 1, then Ok of block 0.
    const QStringList markers{"                //Insert NotOk Code Nr 1",
        "                //Insert Ok Code Nr 1", "           //Insert Ok Code Nr 0"};
    // The mode before each call decides the marker it takes: NotOk while a NotOk marker is left,
    // then the last Ok marker, block 1's before block 0's.
    const QList<Mode> modes{Mode::HandlingNotOk, Mode::HandlingOk, Mode::HandlingOk};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(modeOf(script.lines), modes[i]) << i;
        const qsizetype marker = script.lines.indexOf(markers[i]);
        ASSERT_GE(marker, 0) << i;
        const QString values = QString("V%1").arg(i);
        const Choice choice = chooseFunction(script, entry_, {"Result", values}, dir_);
        ASSERT_TRUE(choice.error.isEmpty()) << choice.error.toStdString();
        // One column left of the slashes: 16 blanks before "//" give a 15-blank indent, 11 give
        // 10.
        const QString indent(markers[i].indexOf("//") - 1, u' ');
        EXPECT_EQ(choice.script.lines.at(marker), indent + values + ":= //Add Var/Const;") << i;
        EXPECT_EQ(choice.script.lines.at(marker + 1),
            indent + "FunctionResult := GetValue(Result, " + values + ");")
            << i;
        EXPECT_FALSE(choice.script.lines.contains(markers[i]));
        // The caret lands below the call, two lines past the marker's old place.
        EXPECT_EQ(choice.script.line, marker + 2);
        // Each round works on the script the previous one produced.
        script = choice.script;
    }
    // All three markers are filled, so double-click use follows.
    EXPECT_EQ(modeOf(script.lines), Mode::UseByDblClick);
}

TEST_F(FunctionChoice, TheDialogsTextLosesItsVarWordsAndTrailingBlanks)
{
    const ScriptText script{
        {"function GetValue(Text: string; var Count: integer): string;", "begin", "end;"}, 2, 0};
    const Choice choice = insertFunction(script, "Swap(a,var b, VAR c);  \n\n", entry_, dir_);
    ASSERT_TRUE(choice.error.isEmpty()) << choice.error.toStdString();
    EXPECT_EQ(choice.script.lines, (QStringList{script.lines[0], "begin", "Swap(a,b, c);", "end;"}));
    EXPECT_EQ(choice.script.line, 3);
}

TEST_F(FunctionChoice, AMissingSourceLeavesTheScriptAndNamesTheFile)
{
    QFile::remove(dir_ + "/GetValue.pas");
    const ScriptText script{{"begin", "end;"}, 1, 0};
    const Choice choice = chooseFunction(script, entry_, {"a", "b"}, dir_);
    // The error gives the full path of the missing source; lines and caret are unchanged.
    EXPECT_TRUE(choice.error.contains(dir_ + "/GetValue.pas")) << choice.error.toStdString();
    EXPECT_EQ(choice.script.lines, script.lines);
    EXPECT_EQ(choice.script.line, 1);
}

TEST_F(FunctionChoice, AnIndexLineNamingAFileOutsideTheDirectoryReadsNothing)
{
    IndexEntry outside = entry_;
    // This path leads back to the same GetValue.pas in dir_, yet it is refused by its form, as a
    // name that leaves the directory.
    outside.file = "../funcs/GetValue.pas";
    const ScriptText script{{"begin", "end;"}, 1, 0};
    const Choice choice = chooseFunction(script, outside, {"a", "b"}, dir_);
    EXPECT_TRUE(choice.error.contains("../funcs/GetValue.pas")) << choice.error.toStdString();
    EXPECT_EQ(choice.script.lines, script.lines);
}

}  // namespace
}  // namespace mirabo::mousecode
