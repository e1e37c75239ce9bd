// The generators that turn MML commands into script text.
#include <gtest/gtest.h>

#include "studio/workbench/code_templates.h"
#include "studio/workbench/command_generators.h"

namespace mirabo::studio {
namespace {

// One row of the parameterised log test: the name becomes the test's suffix, the lines are the log
// given in, and the commands are expected in order.
struct LogCase {
    const char* name;
    QStringList lines;
    QStringList commands;
};

class LogCommands : public testing::TestWithParam<LogCase> { };

// Across the cases, a line with a semicolon gives the text from the nearest '<' before its first
// ';' up to and including that ';', or from the line's start when no '<' comes before it. A line
// without ';' gives nothing.
TEST_P(LogCommands, EachLineWithASemicolonGivesItsFirstCommand)
{
    EXPECT_EQ(commandsOfLines(GetParam().lines), GetParam().commands);
}

// The lambda names each instance after its case, so a failure is reported under a name such as
// NearestPromptBeforeTheSemicolon. In that case "a<b<STDEP:DEV=X;<Z" takes the second '<', giving
// "STDEP:DEV=X;".
INSTANTIATE_TEST_SUITE_P(Cases, LogCommands,
    testing::Values(LogCase{"PromptBeforeCommand", {"RCO1 <ALLIP;"}, {"ALLIP;"}},
        LogCase{"NoSemicolon", {"RCO1 <ALLIP"}, {}},
        LogCase{"TwoCommandsGiveTheFirst", {"<ALLIP; ALREP;"}, {"ALLIP;"}},
        LogCase{"NoPromptStartsAtTheLine", {"ALLIP:DETAIL;"}, {"ALLIP:DETAIL;"}},
        LogCase{"NearestPromptBeforeTheSemicolon", {"a<b<STDEP:DEV=X;<Z"}, {"STDEP:DEV=X;"}},
        LogCase{"InFileOrder", {"x <A;", "printout line", "y <B;"}, {"A;", "B;"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandBlock, GoesAboveTheCaretLineStartingWithItsText)
{
    ScriptText script{{QStringLiteral("begin"), QStringLiteral("  "), QStringLiteral("end;")}, 1, 2};
    insertCommandBlock(script, QStringLiteral("ALLIP;"));
    // The 3 lines plus one 12-line block give 15.
    ASSERT_EQ(script.lines.size(), 15);
    // The block's indent follows the caret column: column 2 gives seven spaces here, while column
    // 0 in the next test gives five.
    EXPECT_EQ(script.lines.at(1), QStringLiteral("       //Handling of command: 'ALLIP;'"));
    EXPECT_EQ(script.lines.at(2), QStringLiteral("     Command:='ALLIP;'"));
    // The block's last line is a single space, and the caret line moves below the block to 13,
    // keeping its column 2.
    EXPECT_EQ(script.lines.at(12), QStringLiteral(" "));
    EXPECT_EQ(script.lines.at(13), QStringLiteral("  "));
    EXPECT_EQ(script.line, 13);
    EXPECT_EQ(script.column, 2);
}

TEST(CommandBlock, BlocksOfSeveralCommandsFollowEachOtherInOrder)
{
    ScriptText script{{QStringLiteral("begin"), QString(), QStringLiteral("end;")}, 1, 0};
    // The middle log line has no semicolon, so only two commands reach insertCommandBlocks.
    insertCommandBlocks(script, commandsOfLines({"RCO1 <ALLIP;", "no command here", "RCO1 <ALREP:ID=1;"}));
    ASSERT_EQ(script.lines.size(), 3 + 2 * 12);
    // The second block starts at 1 + 12 = 13, and the caret ends on the old empty line at 1 + 2 ×
    // 12 = 25.
    EXPECT_EQ(script.lines.at(1), QStringLiteral("     //Handling of command: 'ALLIP;'"));
    EXPECT_EQ(script.lines.at(13), QStringLiteral("     //Handling of command: 'ALREP:ID=1;'"));
    EXPECT_EQ(script.line, 25);
}

TEST(RecordToObject, PrintoutsThatEndACommandAreTakenWithTheirCommand)
{
    // Each row holds the printout, whether recordablePrintout accepts it, the log option passed to
    // recordedCommand, and the command expected, with "" for none.
    struct Case {
        const char* printout;
        bool recordable;
        bool logOption;
        const char* command;
    };
    // The command comes out upper-cased. With the log option it is empty, and a printout without
    // '<' gives none. The last two rows end without a closing END line, so they are not
    // recordable, yet they still yield their command.
    const Case cases[] = {
        {"<allip;\r\nALARM LIST\r\nEND\r\n", true, false, "ALLIP;"},
        {"<stdep:dev=x;\r\nEXECUTED\r\n", true, false, "STDEP:DEV=X;"},
        {"<allip;\r\nEND\r\n", true, true, ""},
        {":", true, false, ""},
        {"ALARM LIST\r\nEND\r\n", true, false, ""},
        {"<allip;\r\nALARM LIST\r\n", false, false, "ALLIP;"},
        {"<allip;\r\nEND", false, false, "ALLIP;"},
    };
    for (const Case& c : cases) {
        const QString printout = QString::fromLatin1(c.printout);
        EXPECT_EQ(recordablePrintout(printout), c.recordable) << c.printout;
        EXPECT_EQ(recordedCommand(printout, c.logOption), QString::fromLatin1(c.command)) << c.printout;
    }
    // A 400-character command is cut to 255 characters.
    EXPECT_EQ(recordedCommand(QStringLiteral("<") + QString(400, u'a'), false).size(), 255);
}

TEST(ResultHandling, GlobalListFiveWritesTheResultAndAppendsTheSemicolon)
{
    ScriptText script{{QStringLiteral("begin"), QStringLiteral("end;")}, 1, 0};
    ResultHandling request;
    request.command = QStringLiteral("ALLIP");
    // The list number selects WriteToList(5,Result). The command has no ';', and the generated
    // line appends one.
    request.list = 5;
    ASSERT_TRUE(insertResultHandling(script, request));
    // The six-space block goes above the caret line "end;", and a "//Main Program" line follows
    // it.
    EXPECT_EQ(script.lines,
        (QStringList{"begin", "      //Command sending with result handling", "      Command:='ALLIP;'",
            "      Result:=SendCommand(Command);", "      if pos('NOT ACCEPTED',Result)=0 then",
            "      begin", "      //insert code for handling command below", "      WriteToList(5,Result);",
            "      end", "      else", "      begin", "           PauseSequence;", "      end;",
            "//Main Program", "end;"}));
}

TEST(ResultHandling, SelectionAndTargetChooseTheResultLine)
{
    // The selection and target choose the line that writes Result. The definition is the helper
    // function that a ListBox or Memo target adds, or null for the global list, where no form is
    // built.
    struct Case {
        ResultHandling::Selection selection;
        ResultHandling::Target target;
        const char* line;
        const char* definition;
    };
    using S = ResultHandling::Selection;
    using T = ResultHandling::Target;
    // With the global list only the single pattern is used, padded with four empty strings, and
    // the list number defaults to 1. The form targets use the five morePatterns in their given
    // order.
    const Case cases[] = {
        {S::RowsContaining, T::GlobalList,
            "      WriteToList(1,FetchAllRowsContain(Result,'ALARM','','','',''));", nullptr},
        {S::All, T::ListBox, "      MRLb1.AddStrings(Result);", "function CreateListBox("},
        {S::RowsContaining, T::ListBox,
            "      MRLb1.AddStrings(FetchAllRowsContain(Result,'ALARM','A2','','','A5'));",
            "function CreateListBox("},
        {S::RowsContaining, T::Memo,
            "      MRMemo1.AddStrings(FetchAllRowsContain(Result,'ALARM','A2','','','A5'));",
            "function CreateMemo("},
    };
    for (const Case& c : cases) {
        ScriptText script{{QStringLiteral("begin"), QStringLiteral("end;")}, 1, 0};
        ResultHandling request;
        // This command already ends in ';', and the one Command line expected shows it is not
        // doubled.
        request.command = QStringLiteral("ALLIP;");
        request.selection = c.selection;
        request.target = c.target;
        request.pattern = QStringLiteral("ALARM");
        request.morePatterns = {"ALARM", "A2", "", "", "A5"};
        ASSERT_TRUE(insertResultHandling(script, request));
        EXPECT_TRUE(script.lines.contains(QString::fromLatin1(c.line))) << c.line;
        EXPECT_TRUE(script.lines.contains(QStringLiteral("      Command:='ALLIP;'")));
        const QString all = script.lines.join(u'\n');
        // A form target adds its helper and CreateForm exactly once each and shows the form
        // modally. The global list adds no form at all.
        if (c.definition) {
            EXPECT_EQ(all.count(QString::fromLatin1(c.definition)), 1) << c.line;
            EXPECT_EQ(all.count(QStringLiteral("function CreateForm(")), 1);
            EXPECT_TRUE(all.contains(QStringLiteral("if MRForm1.ShowModal = mrOk then")));
        } else {
            EXPECT_FALSE(all.contains(QStringLiteral("CreateForm")));
        }
    }
}

TEST(ResultHandling, EmptyCommandChangesNothing)
{
    ScriptText script{{QStringLiteral("begin"), QStringLiteral("end;")}, 1, 0};
    // A default request has an empty command, so the call returns false and leaves both the lines
    // and the caret line as they were.
    EXPECT_FALSE(insertResultHandling(script, ResultHandling{}));
    EXPECT_EQ(script.lines, (QStringList{"begin", "end;"}));
    EXPECT_EQ(script.line, 1);
}

TEST(CreateVar, ClipboardLinesBecomeOneQuotedText)
{
    struct Case {
        const char* name;
        const char* clipboard;
        QString expected;
    };
    // Clipboard lines, split on LF or CRLF, are each single-quoted and joined by +chr(13)+chr(10)+
    // and a newline. A trailing line break adds no empty line, and an empty name or an empty
    // clipboard gives an empty string.
    const Case cases[] = {
        {"X", "A\nB", QStringLiteral("X:=\n'A'+chr(13)+chr(10)+\n'B'")},
        {"X", "A\r\nB\r\n", QStringLiteral("X:=\n'A'+chr(13)+chr(10)+\n'B'")},
        {"Cmd", "ALLIP;", QStringLiteral("Cmd:=\n'ALLIP;'")},
        {"", "A", QString()},
        {"X", "", QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(variableText(QString::fromLatin1(c.name), QString::fromLatin1(c.clipboard)), c.expected)
            << c.name << "/" << c.clipboard;
}

}  // namespace
}  // namespace mirabo::studio
