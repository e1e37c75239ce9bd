// "Add New Function/Procedure for MouseCode": the function a selection
// declares, the checks of the SaveFunction dialog and what it writes.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "studio/mousecode/function_addition.h"
#include "studio/mousecode/function_files.h"
#include "tests/studio/mousecode/mousecode_fixture.h"
#include "tests/support/qt_printers.h"

namespace mirabo::mousecode {
namespace {

using test::bytesOf;
using test::filesIn;

// An empty error means the selection is accepted.
struct SelectionCase {
    const char* name;
    QString selection;
    QString kind;
    QString functionName;
    QString header;
    QString error;
};

class Selection : public testing::TestWithParam<SelectionCase> { };

TEST_P(Selection, TheFirstHeaderLineGivesKindNameAndHeader)
{
    const SelectionCase& c = GetParam();
    const SelectedFunction function = selectedFunction(c.selection);
    // The error is checked first; kind, name and header are compared only when the selection is
    // accepted.
    EXPECT_EQ(function.error, c.error);
    if (!c.error.isEmpty())
        return;
    EXPECT_EQ(function.kind, c.kind);
    EXPECT_EQ(function.name, c.functionName);
    EXPECT_EQ(function.header, c.header);
    EXPECT_EQ(function.fileName(), c.functionName + ".pas");
    EXPECT_EQ(function.title(), c.kind + " " + c.functionName);
}

// Comments and blanks before the header are skipped, and CR LF breaks are read too. A header
// without ";" gets one. A header that is the last line, or that only a line break follows, is
// refused.
INSTANTIATE_TEST_SUITE_P(Cases, Selection,
    testing::Values(SelectionCase{"FunctionWithParameters",
                        "// tools\n  function Twice(a: integer): integer;\nbegin\nend;", "Function", "Twice",
                        "function Twice(a: integer): integer;", {}},
        SelectionCase{"ProcedureWithoutAnything", "Procedure Beep\r\nbegin\r\nend;", "Procedure", "Beep",
            "Procedure Beep;", {}},
        SelectionCase{"ColonWithoutParentheses", "function Now: string;\nbegin\nend;", "Function", "Now",
            "function Now: string;", {}},
        SelectionCase{"ProcedureNamedAfterAFunction", "procedure FunctionList;\nbegin\nend;", "Procedure",
            "FunctionList", "procedure FunctionList;", {}},
        SelectionCase{"NoHeader", "begin\n  Beep;\nend;", {}, {}, {}, reservedTitleText},
        SelectionCase{
            "HeaderIsTheLastLine", "// helper\nfunction Last: string;", {}, {}, {}, reservedTitleText},
        SelectionCase{
            "HeaderAndAFinalLineBreakOnly", "function Last: string;\n", {}, {}, {}, reservedTitleText}),
    [](const auto& info) { return std::string(info.param.name); });

// Each test works on a copy of the "funcs" fixture; its index bytes and file list are kept so that
// expectUntouched can compare against them.
class AddingFunction : public test::MouseCodeTest {
protected:
    void SetUp() override
    {
        MouseCodeTest::SetUp();
        dir_ = copyFixture("funcs", "funcs");
        indexBefore_ = bytesOf(indexPath(dir_));
        filesBefore_ = filesIn(dir_);
    }

    // Nothing in the directory changed.
    void expectUntouched()
    {
        EXPECT_EQ(bytesOf(indexPath(dir_)), indexBefore_);
        EXPECT_EQ(filesIn(dir_), filesBefore_);
    }

    QString dir_;
    std::string indexBefore_;
    QStringList filesBefore_;
};

TEST_F(AddingFunction, TheSelectionBecomesASourceFileAndAnIndexLine)
{
    const QString selection = "function Twice(a: integer): integer;\nbegin\n  Result := a * 2;\nend;\n";
    const Addition added = addFunction(dir_, selectedFunction(selection), selection);
    ASSERT_TRUE(added.error.isEmpty()) << added.error.toStdString();
    // The source is written with CR LF after every line.
    EXPECT_EQ(bytesOf(dir_ + "/Twice.pas"),
        "function Twice(a: integer): integer;\r\nbegin\r\n  Result := a * 2;\r\nend;\r\n");
    // The index line pads the title to 199 characters and the file name to 200, then adds the
    // header and CR LF. "Function Twice" has 14 characters, so the file name starts at character
    // 200.
    const std::string line = QString("Function Twice").leftJustified(199).toStdString()
        + QString("Twice.pas").leftJustified(200).toStdString() + "function Twice(a: integer): integer;\r\n";
    EXPECT_EQ(bytesOf(indexPath(dir_)), indexBefore_ + line);
    // The index returned by the addition matches the one read back from disk.
    EXPECT_EQ(readIndex(dir_).index, added.index);
    EXPECT_EQ(findFunction(added.index, "Function Twice")->file, "Twice.pas");
}

TEST_F(AddingFunction, ADirectoryWithoutIndexGetsOne)
{
    // An empty fixture name gives a directory that holds nothing yet.
    const QString empty = copyFixture("", "new");
    const QString selection = "procedure Beep;\nbegin\nend;";
    const Addition added = addFunction(empty, selectedFunction(selection), selection);
    ASSERT_TRUE(added.error.isEmpty()) << added.error.toStdString();
    EXPECT_EQ(filesIn(empty), (QStringList{"Beep.pas", "FuncProp.txt"}));
    EXPECT_EQ(added.index.lines.size(), 1);
}

struct RefusalCase {
    const char* name;
    QString selection;
    QString error;
};

// Reuses the fixture's copied directory with one refusal case per instance.
class Refusal : public AddingFunction, public testing::WithParamInterface<RefusalCase> { };

// Every refusal comes with its message and leaves the directory as it was.
TEST_P(Refusal, IsReportedAndWritesNothing)
{
    const RefusalCase& c = GetParam();
    const Addition added = addFunction(dir_, selectedFunction(c.selection), c.selection);
    // Only the start of the message is fixed.
    EXPECT_TRUE(added.error.startsWith(c.error)) << added.error.toStdString();
    EXPECT_TRUE(added.index.lines.isEmpty());
    expectUntouched();
}

// The start of the refusal for names that are not plain file names.
const QString plainNameRefusal = "Function Slogan \"";

// Titles are compared in any letter case. Names with a path part, a leading dot or no characters
// at all are refused, as is a name of 195 characters.
INSTANTIATE_TEST_SUITE_P(Cases, Refusal,
    testing::Values(
        // "Function GetValue" is indexed already, under another header.
        RefusalCase{"TitleIndexed", "function GetValue(x: string): string;\nbegin\nend;", nameExistsText},
        RefusalCase{"TitleIndexedInOtherCase", "FUNCTION getvalue: string;\nbegin\nend;", nameExistsText},
        // The imported title "procedure Beep" is found too.
        RefusalCase{"ImportedTitleIndexed", "procedure Beep;\nbegin\nend;", nameExistsText},
        RefusalCase{"SameFunctionAgain", "procedure ShowList(LstNum: integer);\nbegin\nend;", nameExistsText},
        RefusalCase{"Reserved", "procedure *Send;\nbegin\nend;", reservedTitleText},
        RefusalCase{"NoHeader", "begin\nend;", reservedTitleText},
        RefusalCase{"ParentFolder", "procedure ../Escape;\nbegin\nend;", plainNameRefusal},
        RefusalCase{"Subfolder", "procedure sub/Inner;\nbegin\nend;", plainNameRefusal},
        RefusalCase{"Hidden", "procedure .Hidden;\nbegin\nend;", plainNameRefusal},
        RefusalCase{"EmptyName", "procedure ;\nbegin\nend;", plainNameRefusal},
        RefusalCase{
            "TooLong", "procedure " + QString(195, u'P') + ";\nbegin\nend;", "Function Slogan is too long"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AddingFunction, AnExistingSourceFileIsNotOverwritten)
{
    mirabo::test::writeFile((dir_ + "/Twice.pas").toStdString(), "// someone else's\r\n");
    // Recorded again so that the foreign Twice.pas counts as part of the untouched state.
    filesBefore_ = filesIn(dir_);
    const QString selection = "function Twice(a: integer): integer;\nbegin\nend;";
    const Addition added = addFunction(dir_, selectedFunction(selection), selection);
    EXPECT_EQ(added.error, fileExistsText);
    EXPECT_EQ(bytesOf(dir_ + "/Twice.pas"), "// someone else's\r\n");
    expectUntouched();
}

// The new index line alone is over 400 bytes, so an index limit of 100 bytes above its old size
// lets the small source file through but stops the index. The source is then removed, and the
// error names the index path.
TEST_F(AddingFunction, AnIndexThatCannotBeSavedTakesTheNewSourceAway)
{
    const QString selection = "function Twice(a: integer): integer;\nbegin\nend;";
    Addition added;
    {
        // The source is small; the index with its new line is not.
        const test::FileSizeLimit full(indexBefore_.size() + 100);
        added = addFunction(dir_, selectedFunction(selection), selection);
    }
    EXPECT_TRUE(added.error.contains(indexPath(dir_))) << added.error.toStdString();
    expectUntouched();
}

}  // namespace
}  // namespace mirabo::mousecode
