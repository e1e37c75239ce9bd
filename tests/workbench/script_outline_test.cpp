// The procedure tree and the object tree of the script editor.
#include <gtest/gtest.h>

#include "studio/workbench/script_outline.h"

namespace mirabo::studio {
namespace {

// The lines mix real headers with ones inside // and { } comments, odd spacing, odd keyword case
// and one header without a semicolon. Exactly four are listed, so the keyword is matched in any
// case, surrounding spaces are dropped, and a header needs its trailing semicolon.
TEST(ProcedureTree, HeadersAreListedAndCommentedOnesSkipped)
{
    const QStringList lines{
        "function CreateForm(aCaption,aleft,atop);",
        "// function Hidden(a); commented out",
        "procedure Report;",
        "{ function Braced; }",
        "  Function  Spaced ( a ) ;",
        "function NoSemicolon(a)",
        "PROCEDURE Shout(x);",
        "begin",
        "end;",
    };
    const QList<ProcedureNode> nodes = procedureTree(lines);
    ASSERT_EQ(nodes.size(), 4);
    // The bool is the node's isFunction flag: true for a function header and false for a
    // procedure, whatever case the keyword is written in.
    const std::pair<const char*, bool> expected[]
        = {{"CreateForm", true}, {"Report", false}, {"Spaced", true}, {"Shout", false}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(nodes[i].name, QString::fromLatin1(expected[i].first));
        EXPECT_EQ(nodes[i].isFunction, expected[i].second) << expected[i].first;
    }
}

// A commented header between two real ones must not end the scan, so the function after it is
// still listed.
TEST(ProcedureTree, ACommentedSecondHeaderLeavesLaterFunctionsListed)
{
    const QStringList lines{
        "function First(a);", "//function Old(b);", "function Later(c);", "begin", "end;"};
    const QList<ProcedureNode> nodes = procedureTree(lines);
    ASSERT_EQ(nodes.size(), 2);
    EXPECT_EQ(nodes[0].name, QStringLiteral("First"));
    EXPECT_EQ(nodes[1].name, QStringLiteral("Later"));
}

TEST(ProcedureTree, DoubleClickFindsTheHeaderLine)
{
    const QStringList lines{"x := Later(1);", "function First(a);", "function Later(c);", "begin", "end;"};
    EXPECT_EQ(procedureLine(lines, QStringLiteral("Later")), 2);
    EXPECT_EQ(procedureLine(lines, QStringLiteral("First")), 1);
    EXPECT_EQ(procedureLine(lines, QStringLiteral("later")), -1);
    EXPECT_EQ(procedureLine(lines, QStringLiteral("Missing")), -1);
}

// The start/stop objects at positions 0 and 4 are dropped. Each remaining node keeps its
// zero-based list position, while its text counts from one, so the object at position 1 reads "Obj
// 2".
TEST(ObjectTree, StartAndStopObjectsAreLeftOut)
{
    ObjectList objects;
    for (const QString& code :
        {kind::startStop, kind::command, kind::analyze, kind::sequence, kind::startStop}) {
        SequenceObject object;
        object.SHAPE_ = code;
        objects.append(object);
    }
    const QList<ObjectNode> nodes = objectTree(objects);
    ASSERT_EQ(nodes.size(), 3);
    EXPECT_EQ(nodes[0].text, QStringLiteral("Obj 2"));
    EXPECT_EQ(nodes[0].position, 1);
    EXPECT_EQ(nodes[2].text, QStringLiteral("Obj 4"));
    EXPECT_EQ(nodes[2].kind, kind::sequence);
}

// positionOfNode inverts the node text: the number after "Obj " minus one, so "Obj 12" gives 11,
// and -1 when no number follows.
TEST(ObjectTree, NodeTextNamesItsPosition)
{
    const std::pair<const char*, int> cases[]
        = {{"Obj 1", 0}, {"Obj 12", 11}, {"Obj 12345", 12344}, {"Obj x", -1}};
    for (const auto& [text, position] : cases)
        EXPECT_EQ(positionOfNode(QString::fromLatin1(text)), position) << text;
}

}  // namespace
}  // namespace mirabo::studio
