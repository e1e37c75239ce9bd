// Forms and controls that scripts build, count and reach into, without any
// window: owners, parents, children and the command form.
#include <gtest/gtest.h>

#include "tests/studio/runner_fixture.h"

using namespace mirabo::studio::test;

namespace {

QString run(Studio& s, const QString& body)
{
    std::string out;
    s.engine.setOutput([&](std::string_view t) { out.append(t); });
    s.engine.setSource(("begin\n" + body + "\nend.").toStdString());
    s.engine.compile();
    s.engine.execute();
    return QString::fromStdString(out);
}

// A form with two buttons on it, captioned 'one' and 'two'.
const QString twoButtons = "f := TForm.CreateNew(Self);\n"
                           "a := TBitBtn.Create(f); a.Parent := f; a.Caption := 'one';\n"
                           "b := TBitBtn.Create(f); b.Parent := f; b.Caption := 'two';\n";

// One table case: name becomes the test-name suffix, script is appended after twoButtons, and
// output is the exact expected text, including writeln's trailing newline.
struct ControlCase {
    const char* name;
    const char* script;
    const char* output;
};

class Controls : public ::testing::TestWithParam<ControlCase> { };

// Besides the script's own output, the studio's output list must stay empty, so no error or
// message reached it.
TEST_P(Controls, AreCountedAndReachedByIndex)
{
    Studio s;
    EXPECT_EQ(run(s, twoButtons + GetParam().script).toStdString(), GetParam().output);
    EXPECT_TRUE(s.output.isEmpty());
}

// Cases: in reparented_moves, f and g each hold one control, printed without a separator as "11",
// and b moves to index 0 of f. In nested_windowed_control, f holds b and p, p holds a, and
// f.Controls(1) is p, giving "21one". Creating with an owner but no Parent does not count as a
// child.
INSTANTIATE_TEST_SUITE_P(Cases, Controls,
    ::testing::Values(ControlCase{"count_and_index",
                          "writeln(f.ControlCount, ' ', f.Controls(0).Caption, ' ', f.Controls(1).Caption);",
                          "2 one two\n"},
        ControlCase{"reparented_moves",
            "g := TForm.CreateNew(Self); a.Parent := g; writeln(f.ControlCount, g.ControlCount, ' ', "
            "f.Controls(0).Caption, ' ', a.Parent.ControlCount);",
            "11 two 1\n"},
        ControlCase{"parent_nil_leaves", "b.Parent := nil; writeln(f.ControlCount, ' ', b.Parent = nil);",
            "1 TRUE\n"},
        ControlCase{"nested_windowed_control",
            "p := TBitBtn.Create(f); p.Parent := f; a.Parent := p; writeln(f.ControlCount, p.ControlCount, "
            "f.Controls(1).Controls(0).Caption);",
            "21one\n"},
        ControlCase{
            "unparented_child_is_not_counted", "c := TBitBtn.Create(f); writeln(f.ControlCount);", "2\n"},
        // Bare calls go to the editor window, which holds no script's control.
        ControlCase{"editor_window", "writeln(ControlCount);", "0\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A case whose script must raise a run-time error; message is compared exactly.
struct ControlErrorCase {
    const char* name;
    const char* script;
    const char* message;
};

class ControlErrors : public ::testing::TestWithParam<ControlErrorCase> { };

TEST_P(ControlErrors, EndTheScriptWithARunTimeError)
{
    Studio s;
    try {
        run(s, twoButtons + GetParam().script);
        ADD_FAILURE() << "no error";
    } catch (const mirabo::script::Error& e) {
        EXPECT_EQ(e.kind, mirabo::script::Error::Kind::Runtime);
        EXPECT_EQ(e.message, GetParam().message);
        EXPECT_EQ(e.line, 5);
    }
}

// Two buttons give valid indexes 0 and 1 only. Self is not windowed. Making f's parent a, which
// sits on f, would form a cycle.
INSTANTIATE_TEST_SUITE_P(Cases, ControlErrors,
    ::testing::Values(
        ControlErrorCase{"index_past_the_end", "x := f.Controls(2);", "List index out of bounds (2)"},
        ControlErrorCase{"negative_index", "x := f.Controls(-1);", "List index out of bounds (-1)"},
        ControlErrorCase{
            "parent_not_windowed", "a.Parent := Self;", "The parent of a control must be a windowed control"},
        ControlErrorCase{"parent_cycle", "f.Parent := a;", "A control cannot be its own parent"}),
    [](const auto& info) { return std::string(info.param.name); });

// Both runs share one Studio, so the variable S still holds the form built by the first run, with
// both buttons, when the second run reads it.
TEST(Controls, AFormOutlivesTheScriptThatBuiltIt)
{
    Studio s;
    run(s, twoButtons + "S := f;");
    EXPECT_EQ(run(s, "writeln(S.ControlCount, S.Controls(1).Caption);"), "2two\n");
}

// No command form exists until a script calls commandform. Each call builds a parentless
// TCommandForm with an OK button (Kind 1) followed by a Cancel button (Kind 2). The call accepts a
// string argument as well as a number.
TEST(CommandForm, HoldsAnOkAndACancelButtonAndShowsNothing)
{
    Studio s;
    EXPECT_EQ(s.library.controls().commandForm(), nullptr);
    run(s, "commandform(0);");
    const ScriptControl* first = s.library.controls().commandForm();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->children.size(), 2);
    EXPECT_EQ(first->children[0]->properties.value("Kind").toInt(), 1);
    EXPECT_EQ(first->children[0]->properties.value("Caption").toText(), "OK");
    EXPECT_EQ(first->children[1]->properties.value("Kind").toInt(), 2);
    EXPECT_EQ(first->children[1]->properties.value("Caption").toText(), "Cancel");
    EXPECT_EQ(first->parent, nullptr);
    EXPECT_EQ(s.engine.classOf(first->ref), s.engine.findClass("TCommandForm"));
    // Each call makes a new one; the window holds the newest.
    run(s, "commandform('ignored');");
    EXPECT_NE(s.library.controls().commandForm(), first);
    EXPECT_TRUE(s.output.isEmpty());
}

// A form with a list box, a memo, a combo box and an edit field on it.
const QString listForm = "f := TForm.CreateNew(Self);\n"
                         "l := TListBox.Create(f); l.Parent := f;\n"
                         "m := TMemo.Create(f); m.Parent := f;\n"
                         "c := TComboBox.Create(f); c.Parent := f;\n"
                         "e := TEdit.Create(f); e.Parent := f;\n";

// Same case shape as Controls, built on listForm. Only the script's output is checked, not the
// studio's output list.
class ListControls : public ::testing::TestWithParam<ControlCase> { };

TEST_P(ListControls, HoldTheirItemsAndSelectionAsData)
{
    Studio s;
    EXPECT_EQ(run(s, listForm + GetParam().script).toStdString(), GetParam().output);
}

// AddStrings splits on CR LF or bare LF, adds no empty item for a trailing break, and returns the
// index of the last line added: three lines into an empty list give 2. A list with no selection
// reports index -1 and an empty line. Memo text ends every line with CR LF, and writeln then adds
// its own newline. A combo's Text is independent of its items. ShowModal answers 1, equal to mrOk.
// Freeing l leaves f with three of its four controls.
INSTANTIATE_TEST_SUITE_P(Cases, ListControls,
    ::testing::Values(
        ControlCase{"add_returns_the_index", "writeln(l.Add('a'), l.Add('b'), l.Items.Count);", "012\n"},
        ControlCase{"add_strings_cuts_lines",
            "writeln(l.AddStrings('x'#13#10'y'#10'z'#13#10), ' ', l.Items.Count, l.Items.Strings[2]);",
            "2 3z\n"},
        ControlCase{"add_strings_of_nothing", "l.Add('a'); writeln(l.AddStrings(''), l.Items.Count);", "1\n"},
        ControlCase{"no_selection", "l.Add('a'); writeln(l.GetSelLineIndex(0), '[', l.GetSelLine(0), ']');",
            "-1[]\n"},
        ControlCase{"selection",
            "l.AddStrings('a'#13#10'b'); l.ItemIndex := 1; writeln(l.GetSelLineIndex(0), l.GetSelLine(0));",
            "1b\n"},
        ControlCase{"strings_written", "l.Add('a'); l.Items.Strings[0] := 'q'; writeln(l.Items[0]);", "q\n"},
        ControlCase{"clear_drops_the_selection",
            "l.Add('a'); l.ItemIndex := 0; l.Clear; writeln(l.Items.Count, l.GetSelLineIndex(0));", "0-1\n"},
        ControlCase{"memo_text", "m.Add('one'); m.AddStrings('two'#13#10'three'); writeln(m.GetMemoText(0));",
            "one\r\ntwo\r\nthree\r\n\n"},
        ControlCase{"memo_lines",
            "m.Add('one'); writeln(m.Lines.Count, m.Lines[0], '[', m.GetSelText(0), ']');", "1one[]\n"},
        ControlCase{"combo_items_and_text",
            "c.Text := 'x'; c.AddStrings('r1'#13#10'r2'); writeln(c.Items.Count, c.Text, c.ItemIndex);",
            "2x-1\n"},
        ControlCase{"edit_text", "e.Text := 'typed'; writeln(e.Text, f.ControlCount);", "typed4\n"},
        ControlCase{"check_box",
            "b := TCheckBox.Create(f); b.Parent := f; b.Checked := True; writeln(b.Checked);", "TRUE\n"},
        // Nobody can answer a form without windows: it is taken as OK.
        ControlCase{
            "show_modal_without_windows", "writeln(f.ShowModal, ' ', f.ShowModal = mrOk);", "1 TRUE\n"},
        ControlCase{"free_removes_from_the_parent", "l.Free; writeln(f.ControlCount);", "3\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// An index equal to the item count is out of range and is named in the message.
TEST(Controls, AStringsIndexOutsideTheListIsAListIndexError)
{
    Studio s;
    try {
        run(s, listForm + "l.Add('a'); x := l.Items.Strings[1];");
        ADD_FAILURE() << "no error";
    } catch (const mirabo::script::Error& e) {
        EXPECT_EQ(e.message, "List index out of bounds (1)");
    }
}

// The form owns the list box, so after f.Free any use of l ends the script with an error.
TEST(Controls, AFreedFormIsGoneForTheScript)
{
    Studio s;
    EXPECT_THROW(run(s, listForm + "f.Free; writeln(l.Items.Count);"), mirabo::script::Error);
}

}  // namespace
