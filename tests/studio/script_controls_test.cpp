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

struct ControlCase {
    const char* name;
    const char* script;
    const char* output;
};

class Controls : public ::testing::TestWithParam<ControlCase> { };

TEST_P(Controls, AreCountedAndReachedByIndex)
{
    Studio s;
    EXPECT_EQ(run(s, twoButtons + GetParam().script).toStdString(), GetParam().output);
    EXPECT_TRUE(s.output.isEmpty());
}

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

INSTANTIATE_TEST_SUITE_P(Cases, ControlErrors,
    ::testing::Values(
        ControlErrorCase{"index_past_the_end", "x := f.Controls(2);", "List index out of bounds (2)"},
        ControlErrorCase{"negative_index", "x := f.Controls(-1);", "List index out of bounds (-1)"},
        ControlErrorCase{
            "parent_not_windowed", "a.Parent := Self;", "The parent of a control must be a windowed control"},
        ControlErrorCase{"parent_cycle", "f.Parent := a;", "A control cannot be its own parent"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Controls, AFormOutlivesTheScriptThatBuiltIt)
{
    Studio s;
    run(s, twoButtons + "S := f;");
    EXPECT_EQ(run(s, "writeln(S.ControlCount, S.Controls(1).Caption);"), "2two\n");
}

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

}  // namespace
