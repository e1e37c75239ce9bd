// The template menus and the building functions of script-built dialogs.
#include <gtest/gtest.h>

#include "studio/workbench/building_functions.h"
#include "studio/workbench/code_templates.h"
#include "studio/workbench/script_description.h"

namespace mirabo::studio {
namespace {

// A linear search by menu caption. It returns a pointer into menu, so the list must outlive the
// result, and a missing item gives nullptr.
const CodeTemplate* find(const QList<CodeTemplate>& menu, const QString& item)
{
    for (const CodeTemplate& entry : menu)
        if (entry.item == item)
            return &entry;
    return nullptr;
}

// templateShown takes an object position. SimulateOn is shown only at position 0, and every other
// Pascal item is shown at position 3.
TEST(TemplateMenus, SimulateOnIsOfferedOnlyForTheStartObject)
{
    const QList<CodeTemplate> menu = pascalTemplates();
    const CodeTemplate* simulate = find(menu, QStringLiteral("SimulateOn"));
    ASSERT_NE(simulate, nullptr);
    EXPECT_TRUE(templateShown(*simulate, 0));
    EXPECT_FALSE(templateShown(*simulate, 1));
    EXPECT_FALSE(templateShown(*simulate, 7));
    for (const CodeTemplate& entry : menu) {
        if (entry.item != QStringLiteral("SimulateOn")) {
            EXPECT_TRUE(templateShown(entry, 3)) << entry.item.toStdString();
        }
    }
}

// Each case pins an item's inserted text exactly, letter case and spelling included, along with
// its append and clearsPrintout flags, across all five menus.
TEST(TemplateMenus, SideEffectsAndAppendAreMarkedOnTheirItems)
{
    struct Case {
        QList<CodeTemplate> menu;
        const char* item;
        const char* text;
        bool append;
        bool clears;
    };
    const Case cases[] = {
        {pascalTemplates(), "ShowView", "Showview;", false, true},
        {listTemplates(), "ListOff", "ListOff;", false, true},
        {listTemplates(), "ListOn", "liston;", false, false},
        {fileTemplates(), "FileExist", "fileexists(filename);", true, false},
        {terminalTemplates(), "KVTransmit", "KVTansmit(filename);", false, false},
        {getSetTemplates(), "GetPar", "Var:=GetPar(parnum);", false, false},
    };
    for (const Case& c : cases) {
        const CodeTemplate* entry = find(c.menu, QString::fromLatin1(c.item));
        ASSERT_NE(entry, nullptr) << c.item;
        EXPECT_EQ(entry->text, QString::fromLatin1(c.text));
        EXPECT_EQ(entry->append, c.append) << c.item;
        EXPECT_EQ(entry->clearsPrintout, c.clears) << c.item;
    }
}

// Wraps QStringList::indexOf and narrows its qsizetype result to int. It gives -1 when the line
// does not occur at or after from.
int indexOf(const QStringList& lines, const QString& line, int from = 0)
{
    return static_cast<int>(lines.indexOf(line, from));
}

TEST(FormTemplates, ListBoxFormInTheDefaultScriptPutsDefinitionsAboveTheMarker)
{
    ScriptText script{defaultScript(), 2, 0};
    insertFormTemplate(script, 0);
    const QStringList& l = script.lines;
    const int listBox
        = indexOf(l, QStringLiteral("function CreateListBox(aparent,aleft,atop,awidth,aheigth);"));
    const int bitBtn = indexOf(l, QStringLiteral("function CreateBitBtn(aparent,aleft,atop,akind);"));
    const int form
        = indexOf(l, QStringLiteral("function CreateForm(aCaption,aleft,atop,awidth,aheigth,bstyle);"));
    const int marker = indexOf(l, QStringLiteral("//Main Program"));
    // Searching from the marker skips any begin inside the definitions above it.
    const int begin = indexOf(l, QStringLiteral("begin"), marker);
    const int formLine = indexOf(l,
        QStringLiteral(
            "MRForm1 := CreateForm('Form1',GetMainwindowleft,GetMainwindowTop,300,400,bsToolWindow);"));
    EXPECT_EQ(listBox, 0);
    EXPECT_LT(listBox, bitBtn);
    EXPECT_LT(bitBtn, form);
    EXPECT_LT(form, marker);
    EXPECT_EQ(l.at(marker + 1), QString());
    EXPECT_EQ(begin, marker + 2);
    EXPECT_EQ(formLine, begin + 1);
    EXPECT_EQ(l.last(), QStringLiteral("end;"));
}

// A second insertion of form template 4 adds its calls again, so the combo box call appears twice.
// It adds no second definition and no second marker.
TEST(FormTemplates, InsertingTwiceDefinesEachFunctionOnce)
{
    ScriptText script{defaultScript(), 2, 0};
    insertFormTemplate(script, 4);
    insertFormTemplate(script, 4);
    const QString all = script.lines.join(u'\n');
    for (const char* header : {"function CreateForm(", "function CreateBitBtn(", "function CreateComboBox(",
             "function AddToComboBox(", "function CreateLabel(", "function CreateEdit(", "//Main Program"})
        EXPECT_EQ(all.count(QString::fromLatin1(header)), 1) << header;
    EXPECT_EQ(all.count(QStringLiteral("MRCombo3:=CreateComboBox(MRForm1,40,120,'');")), 2);
}

TEST(FormTemplates, DefinitionsGoBelowLeadingCommentsExceptTheMemo)
{
    const QStringList start{"// one", "// two", "begin", "end;"};
    ScriptText script{start, 3, 0};
    ensureDefined(script, BuildingFunction::CreateLabel);
    EXPECT_EQ(script.lines.at(2), QStringLiteral("function CreateLabel(aparent,aleft,atop,aCaption);"));
    EXPECT_EQ(script.line, 2 + definitionOf(BuildingFunction::CreateLabel).size());

    ScriptText memo{start, 3, 0};
    ensureDefined(memo, BuildingFunction::CreateMemo);
    EXPECT_EQ(memo.lines.at(0), QStringLiteral("function CreateMemo(aparent,aleft,atop,awidth,aheight);"));
    EXPECT_EQ(memo.lines.at(definitionOf(BuildingFunction::CreateMemo).size()), QStringLiteral("// one"));
}

// A control definition is its header, begin, a Create on parent, Parent, Left, Top and one
// control-specific property, result, end; and a final line holding one space. The memo definition
// ends on end; instead.
TEST(FormTemplates, ControlDefinitionsShareOneShape)
{
    EXPECT_EQ(definitionOf(BuildingFunction::CreateBitBtn),
        (QStringList{"function CreateBitBtn(aparent,aleft,atop,akind);", "begin",
            "    bt := TBitBtn.Create(parent);", "    bt.Parent := aparent;", "    bt.Left := aleft;",
            "    bt.Top := aTop;", "    bt.Kind := akind;", "    result:=bt;", "end;", " "}));
    EXPECT_EQ(definitionOf(BuildingFunction::CreateMemo).last(), QStringLiteral("end;"));
}

// Radio button k is placed at top 10 + 20k, so 30 for the first and 170 for the eighth, and the
// script also reports the eighth button's selection.
TEST(FormTemplates, RadioButtonsSitTwentyPixelsApart)
{
    ScriptText script{defaultScript(), 2, 0};
    insertFormTemplate(script, 1);
    const QString all = script.lines.join(u'\n');
    for (int k = 1; k <= 8; ++k)
        EXPECT_TRUE(all.contains(QStringLiteral("MRRb%1 := CreateRadioButton(MRForm1,40,%2,'RadioButton%1');")
                                     .arg(k)
                                     .arg(10 + 20 * k)))
            << k;
    EXPECT_TRUE(
        all.contains(QStringLiteral("       if  MRRb8.Checked then ShowMessage('RadioButton8 Selected');")));
}

TEST(ControlTemplates, CallIsAppendedAndItsFunctionDefined)
{
    ScriptText script{defaultScript(), 2, 0};
    const int memo = static_cast<int>(controlTemplateItems().indexOf(QStringLiteral("CreateMemo")));
    insertControlTemplate(script, memo);
    EXPECT_TRUE(
        script.lines.contains(QStringLiteral("MRMemo1 := CreateMemo(aparent,aleft,atop,awidth,aheight);")));
    EXPECT_EQ(
        script.lines.first(), QStringLiteral("function CreateMemo(aparent,aleft,atop,awidth,aheight);"));
}

TEST(ScriptDescription, LinesArePaddedToTheBoxAndLongOnesClosedDirectly)
{
    const QString seventy(70, u'x');
    const QStringList block = descriptionBlock(
        {QStringLiteral("Checks the links"), seventy}, QStringLiteral("Ann"), "2026-12-13");
    const QString border = QStringLiteral("//") + QString(64, u'*') + QStringLiteral("//");
    ASSERT_EQ(block.size(), 5);
    EXPECT_EQ(block.at(0), border);
    EXPECT_EQ(block.at(1), QStringLiteral("//* Checks the links").leftJustified(65) + QStringLiteral("*//"));
    EXPECT_EQ(block.at(1).size(), border.size());
    EXPECT_EQ(block.at(2), QStringLiteral("//* ") + seventy + QStringLiteral("*//"));
    EXPECT_EQ(block.at(3),
        QStringLiteral("//* Created by: Ann  2026-12-13").leftJustified(65) + QStringLiteral("*//"));
    EXPECT_EQ(block.at(4), border);

    ScriptText script{defaultScript(), 1, 3};
    insertDescription(script, block);
    EXPECT_EQ(script.lines.mid(0, 5), block);
    EXPECT_EQ(script.lines.at(script.line), QStringLiteral("begin"));
}

}  // namespace
}  // namespace mirabo::studio
