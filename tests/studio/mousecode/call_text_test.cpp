// The call a chosen function becomes and the variable dialog's rules.
#include <gtest/gtest.h>

#include "studio/mousecode/call_text.h"
#include "tests/support/qt_printers.h"

namespace mirabo::mousecode {
namespace {

// The case name, used as the test name, together with a function header and the call it should
// become.
struct CallCase {
    const char* name;
    QString header;
    QString call;
};

class Call : public testing::TestWithParam<CallCase> { };

TEST_P(Call, HeaderBecomesTheCallText)
{
    EXPECT_EQ(callText(GetParam().header), GetParam().call);
}

// "function" gains a "FunctionResult := " prefix and "procedure" gets none, in any letter case.
// Semicolons between parameters become commas, blanks around the header are trimmed, and a
// procedure named FunctionList stays a procedure.
INSTANTIATE_TEST_SUITE_P(Cases, Call,
    testing::Values(CallCase{"FunctionWithTwoParameters", "function Foo(a: string; var b: integer): string;",
                        "FunctionResult := Foo(a: string, var b: integer): string;"},
        CallCase{"Procedure", "procedure Show(LstNum: integer);", "Show(LstNum: integer);"},
        CallCase{"ProcedureWithoutParameters", "procedure Beep;", "Beep;"},
        CallCase{"KeywordInAnyCase", "FUNCTION Now: string;", "FunctionResult := Now: string;"},
        CallCase{"ProcedureNamedAfterAFunction", "procedure FunctionList(a: integer; b: integer);",
            "FunctionList(a: integer, b: integer);"},
        CallCase{"LeadingBlanks", "   function F(x: integer): integer;   ",
            "FunctionResult := F(x: integer): integer;"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Parameters, EachParameterIsSelectedWithoutItsVar)
{
    const QString call = "FunctionResult := Foo(a: string, var b: integer): string;";
    // The spans exclude the "var " word, while the hint is the whole text between the parentheses.
    const QList<ParameterSpan> spans = parameterSpans(call);
    ASSERT_EQ(spans.size(), 2);
    EXPECT_EQ(call.mid(spans[0].start, spans[0].length), "a: string");
    EXPECT_EQ(call.mid(spans[1].start, spans[1].length), "b: integer");
    EXPECT_EQ(parameterHint(call), "a: string, var b: integer");
}

TEST(Parameters, NoParametersWithoutParenthesesOrBetweenEmptyOnes)
{
    // Empty parentheses, or none, give no spans; without parentheses the hint is a null QString.
    EXPECT_TRUE(parameterSpans("Beep;").isEmpty());
    EXPECT_TRUE(parameterSpans("FunctionResult := Now(): string;").isEmpty());
    EXPECT_TRUE(parameterSpans("FunctionResult := Now: string;").isEmpty());
    EXPECT_EQ(parameterHint("Beep;"), QString());
}

TEST(Parameters, WalkingReplacesOneAfterAnother)
{
    const QString call = "FunctionResult := Foo(a: string, var b: integer, c: string): string;";
    // Replacing a parameter keeps its "var " word. An index with no span, here 3 of three, leaves
    // the text unchanged.
    QString walked = replaceParameter(call, 0, "Name");
    EXPECT_EQ(walked, "FunctionResult := Foo(Name, var b: integer, c: string): string;");
    walked = replaceParameter(walked, 1, "Count");
    EXPECT_EQ(walked, "FunctionResult := Foo(Name, var Count, c: string): string;");
    EXPECT_EQ(replaceParameter(walked, 3, "x"), walked);
    // fillParameters fills the parameters in order; the ones without a given text stay as they
    // were.
    EXPECT_EQ(fillParameters(call, {"Name", "Count", "'text'"}),
        "FunctionResult := Foo(Name, var Count, 'text'): string;");
    EXPECT_EQ(
        fillParameters(call, {"Name"}), "FunctionResult := Foo(Name, var b: integer, c: string): string;");
}

TEST(Variables, AssignedNamesInOrderOfFirstAssignment)
{
    // Only names left of ":=" count, each one once. "Result" comes before "Count", and the loop
    // variables follow. The ":=" inside 'a:=b' is ignored, a line that starts with ":=" gives no
    // name, and keywords match in any case.
    const QStringList script{"unused: integer;", "begin", "  Result := SendCommand(Command);",
        "  if pos('X',Result)=0 then Count := Count + 1;", "  for i := 0 to 3 do", "for j:=1 to 2 do",
        "  Result:=''", "  Name := 'a:=b';", "  IF a THEN Other := 1;", "  := nothing", "end;"};
    EXPECT_EQ(scriptVariables(script), (QStringList{"Result", "Count", "i", "j", "Name", "Other"}));
}

TEST(Variables, DeclaredNamesOfVarSectionsComeInTheirPlace)
{
    // Var-section names come in where they stand: Local before Result, then Count, Total, Name and
    // Later. Count is listed once. Flag, whose type is on the next line, is not listed, and
    // neither are the parameters, the Const names or Ignored.
    const QStringList script{"function Twice(a: integer; var b: integer): integer;", "var",
        "  Local: integer;", "begin", "  Result := a * 2;", "end;",
        "var Count, Total: integer; Name: string; // counters", "  Flag", "    : boolean;",
        "  Count: integer;", "Const Limit = 3;", "  Ignored: integer;", "begin", "  Total := Limit;",
        "  Later := 1;", "end;"};
    EXPECT_EQ(scriptVariables(script), (QStringList{"Local", "Result", "Count", "Total", "Name", "Later"}));
}

TEST(Variables, NewOnesAreTheGivenTextsTheScriptDoesNotAssign)
{
    // Given texts are trimmed; empty texts, duplicates and names already in the second list are
    // dropped, while a quoted text is kept.
    EXPECT_EQ(newVariables({"Result", " Total ", "Total", "", "'text'"}, {"Result", "Count"}),
        (QStringList{"Total", "'text'"}));
}

struct ResultCase {
    const char* name;
    QStringList script;
    int indentation;
};

class DialogOk : public testing::TestWithParam<ResultCase> { };

// On Ok the call is cut after its last ")", loses its "var " words and is
// indented by the nesting of the last Ok marker.
TEST_P(DialogOk, CallIsCleanedAndIndentedByTheLastOkMarker)
{
    const ResultCase& c = GetParam();
    // The expected indentation, in spaces.
    const QString indent(c.indentation, u' ');
    EXPECT_EQ(dialogResult("FunctionResult := Foo(Name, var Count): string;", {}, c.script),
        indent + "FunctionResult := Foo(Name, Count);\n");
    // Each new variable gets an "Add Var/Const" line, indented the same way, placed before the
    // call.
    EXPECT_EQ(dialogResult("Show(var List, Mode);", {"Total", "Mode"}, c.script),
        indent + "Total:= //Add Var/Const;\n" + indent + "Mode:= //Add Var/Const;\n" + indent
            + "Show(List, Mode);\n");
}

// A script with a Nr 0 marker followed by a marker with the given number; the later one decides
// the indentation.
QStringList withOkMarker(const QString& number)
{
    return {
        "begin", "           //Insert Ok Code Nr 0", "                //Insert Ok Code Nr " + number, "end;"};
}

// Nr 0 to 4 give 10, 15, 19, 25 and 30 spaces, whatever the marker's own leading blanks are. Nr 5,
// no marker, or only a NotOk marker give 0.
INSTANTIATE_TEST_SUITE_P(Cases, DialogOk,
    testing::Values(ResultCase{"NoMarker", {"begin", "end;"}, 0}, ResultCase{"Nr0", withOkMarker("0"), 10},
        ResultCase{"Nr1", withOkMarker("1"), 15}, ResultCase{"Nr2", withOkMarker("2"), 19},
        ResultCase{"Nr3", withOkMarker("3"), 25}, ResultCase{"Nr4", withOkMarker("4"), 30},
        ResultCase{"Nr5", withOkMarker("5"), 0},
        ResultCase{"OnlyNotOk", {"begin", "           //Insert NotOk Code Nr 1", "end;"}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DialogOkWithoutParentheses, TheCallLosesItsResultType)
{
    // Without parentheses, the ": string" result type is removed as well.
    EXPECT_EQ(dialogResult("FunctionResult := Now: string;", {}, {}), "FunctionResult := Now;\n");
    EXPECT_EQ(dialogResult("Beep;", {}, {}), "Beep;\n");
}

}  // namespace
}  // namespace mirabo::mousecode
