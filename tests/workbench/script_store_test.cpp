// Storing the edited script: the stores of one opening of the editor are
// one undo step of the sequence.
#include <QUndoStack>
#include <gtest/gtest.h>

#include "studio/editor/sequence_document.h"
#include "studio/workbench/script_store_command.h"

namespace mirabo::studio {
namespace {

// Each test starts from a new sequence and keeps a copy of object 0's script as it was, for
// comparison after undo.
class ScriptStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        document.newSequence();
        original = script();
    }
    // The script is read from the document on every call, so it reflects undo and redo.
    const QStringList& script() { return document.objects().at(0).SCRIPT_EXEC_; }
    QUndoStack& stack() { return *document.undoStack(); }

    SequenceDocument document;
    QStringList original;
};

// Two stores with the same opening id (1) merge into one undo step that holds the later text.
// Undoing that step restores the original script and clears the modified state.
TEST_F(ScriptStore, StoresOfOneOpeningAreOneStep)
{
    EXPECT_TRUE(storeScript(document, 0, {"begin", "SetYes;", "end;"}, 1));
    EXPECT_TRUE(storeScript(document, 0, {"begin", "SetNo;", "end;"}, 1));
    EXPECT_EQ(stack().count(), 1);
    EXPECT_EQ(script(), (QStringList{"begin", "SetNo;", "end;"}));
    EXPECT_TRUE(document.isModified());
    stack().undo();
    EXPECT_EQ(script(), original);
    EXPECT_FALSE(document.isModified());
    stack().redo();
    EXPECT_EQ(script(), (QStringList{"begin", "SetNo;", "end;"}));
}

// Different opening ids make separate steps, so one undo goes back only to the first store's text.
TEST_F(ScriptStore, AnotherOpeningIsAnotherStep)
{
    storeScript(document, 0, {"a"}, 1);
    storeScript(document, 0, {"b"}, 2);
    EXPECT_EQ(stack().count(), 2);
    stack().undo();
    EXPECT_EQ(script(), QStringList{"a"});
}

// Storing the unchanged script returns false and pushes nothing, as does a store at index 5. A
// change followed by the original text in the same opening merges away to no step, and the
// document ends unmodified.
TEST_F(ScriptStore, AnUnchangedScriptPushesNothingAndAReturnToTheStartLeavesNoStep)
{
    EXPECT_FALSE(storeScript(document, 0, original, 1));
    EXPECT_FALSE(storeScript(document, 5, {"x"}, 1));
    EXPECT_EQ(stack().count(), 0);
    storeScript(document, 0, {"a"}, 3);
    storeScript(document, 0, original, 3);
    EXPECT_EQ(stack().count(), 0);
    EXPECT_EQ(script(), original);
    EXPECT_FALSE(document.isModified());
}

}  // namespace
}  // namespace mirabo::studio
