/*
 * Tests SequenceDocument, which holds the object list and header being edited and turns each edit
 * call into one undo step. Its modified flag follows the undo stack's clean state, plus a forced
 * flag that only markSaved clears. demoCache loads the example sequences from the source tree, and
 * nudge is the usual one-step edit. Each test checks that open, save, newSequence and grouping
 * either finish with the expected list, name, stack and flag, or throw SequenceError and leave all
 * of them as they were.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <filesystem>

#include "studio/editor/sequence_document.h"
#include "studio/sequence/file_lines.h"
#include "studio/sequence/sequence_error.h"
#include "tests/support/temp_dir.h"

using namespace mirabo::studio;
using mirabo::test::readFile;
using mirabo::test::TempDir;
namespace fs = std::filesystem;

namespace {

// The build supplies MIRABO_SOURCE_DIR, and it is pasted into the literal at compile time.
const QString demo = QStringLiteral(MIRABO_SOURCE_DIR "/examples/demo");

SequenceCache demoCache()
{
    SequenceCache cache;
    // A non-recursive load of every *.SEQ file in the demo directory.
    cache.loadAll(demo, QStringLiteral("*.SEQ"), false);
    return cache;
}

// Moves the object 5 pixels to the right in one undoable step.
void nudge(SequenceDocument& document, int position)
{
    // position is captured by value, and edit hands the lambda the document's list and header.
    document.edit(QStringLiteral("nudge"), [position](ObjectList& objects, SequenceHeader&) {
        SequenceObject& object = objects.at(position);
        object.TOPLEFTX_ = QString::number(object.TOPLEFTX_.toInt() + 5);
        // The box is recomputed from the moved top-left.
        object.updateBox(position);
    });
}

TEST(SequenceDocument, StartsAsANewSequence)
{
    SequenceDocument document;
    EXPECT_EQ(document.objects(), ObjectList::newSequence());
    EXPECT_TRUE(document.name().isEmpty());
    EXPECT_FALSE(document.isModified());
    EXPECT_EQ(document.undoStack()->count(), 0);
}

TEST(SequenceDocument, ModifiedFollowsTheStacksCleanState)
{
    SequenceDocument document;
    // Lookup ignores case, and the name is kept as it was given.
    document.open(demoCache(), QStringLiteral("main.seq"));
    EXPECT_EQ(document.name(), "main.seq");
    EXPECT_EQ(document.objects().count(), 7);
    QSignalSpy modified(&document, &SequenceDocument::modifiedChanged);
    QSignalSpy changed(&document, &SequenceDocument::changed);

    // Nudge, undo and redo move the flag to true, false and true: three modifiedChanged signals,
    // and changed fires for each step.
    nudge(document, 2);
    EXPECT_TRUE(document.isModified());
    document.undoStack()->undo();
    EXPECT_FALSE(document.isModified());
    document.undoStack()->redo();
    EXPECT_TRUE(document.isModified());
    ASSERT_EQ(modified.count(), 3);
    EXPECT_EQ(modified.at(0).at(0).toBool(), true);
    EXPECT_EQ(modified.at(1).at(0).toBool(), false);
    EXPECT_EQ(changed.count(), 3);

    // An edit that changes nothing is no step.
    EXPECT_FALSE(document.edit(QStringLiteral("nothing"), [](ObjectList&, SequenceHeader&) {}));
    // edit returned false, and the stack still holds only the nudge.
    EXPECT_EQ(document.undoStack()->count(), 1);
}

TEST(SequenceDocument, ForcedModifiedLastsUntilSaved)
{
    SequenceDocument document;
    QSignalSpy modified(&document, &SequenceDocument::modifiedChanged);
    // The forced flag survives an edit and its undo, so the only signals are true here and false
    // at markSaved.
    document.markModified();
    EXPECT_TRUE(document.isModified());
    nudge(document, 0);
    document.undoStack()->undo();
    EXPECT_TRUE(document.isModified());
    document.markSaved();
    EXPECT_FALSE(document.isModified());
    ASSERT_EQ(modified.count(), 2);
    EXPECT_EQ(modified.at(1).at(0).toBool(), false);
}

TEST(SequenceDocument, AFailedOpenKeepsTheOpenSequence)
{
    SequenceDocument document;
    document.open(demoCache(), QStringLiteral("SUB.SEQ"));
    nudge(document, 1);
    const ObjectList before = document.objects();

    SequenceCache cache = demoCache();
    QStringList cut = cache.getText(QStringLiteral("MAIN.SEQ"));
    // Dropping the last line cuts the sequence short, and the error names the file and a line.
    cut.removeLast();
    cache.putText(QStringLiteral("CUT.SEQ"), cut);
    try {
        document.open(cache, QStringLiteral("CUT.SEQ"));
        FAIL() << "a sequence cut short opened";
    } catch (const SequenceError& e) {
        EXPECT_TRUE(e.message().contains("CUT.SEQ")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("line")) << e.message().toStdString();
    }
    // A name missing from the cache throws too.
    EXPECT_THROW(document.open(cache, QStringLiteral("NONE.SEQ")), SequenceError);
    // The list, name, flag and undo step are all as before both failed opens.
    EXPECT_EQ(document.objects(), before);
    EXPECT_EQ(document.name(), "SUB.SEQ");
    EXPECT_TRUE(document.isModified());
    EXPECT_EQ(document.undoStack()->count(), 1);
}

TEST(SequenceDocument, SaveAddsStopObjectsAsOneStep)
{
    TempDir dir;
    SequenceCache cache;
    SequenceDocument document;
    // start -> command, the command dangling.
    document.edit(QStringLiteral("add"), [](ObjectList& objects, SequenceHeader&) {
        SequenceObject& command = objects.append();
        command.fillDefaults(0);
        command.SHAPE_ = QStringLiteral("2");
        command.FOBJECT_NUMBER_ = QStringLiteral("1");
        command.TOPLEFTX_ = QStringLiteral("30");
        command.TOPLEFTY_ = QStringLiteral("80");
        command.updateBox(1);
        command.CONNFROM_ = QStringLiteral("0");
        objects.at(0).CONNTO_ = QStringLiteral("1");
    });
    const QString path = QString::fromStdString(dir.file("NEW.SEQ"));
    // The default save mode appends a stop object as an undo step: count 3, and the stop sits at y
    // 120, 40 below the command.
    document.save(path, cache);
    EXPECT_FALSE(document.isModified());
    EXPECT_EQ(document.name(), "NEW.SEQ");
    ASSERT_EQ(document.objects().count(), 3);
    EXPECT_EQ(document.objects().at(2).SHAPE_, "3");
    EXPECT_EQ(document.objects().at(2).TOPLEFTY_, "120");
    EXPECT_EQ(linesFromBytes(readFile(path.toStdString())), cache.getText(QStringLiteral("NEW.SEQ")));
    // The line count is 4 plus 61 per object, so three objects give 187 lines.
    EXPECT_EQ(cache.getText(QStringLiteral("NEW.SEQ")).size(), 4 + 61 * 3);

    // Undoing the stop object leaves what is on disk behind.
    document.undoStack()->undo();
    // Undoing the stop step moves off the saved clean state, so the flag is set again.
    EXPECT_EQ(document.objects().count(), 2);
    EXPECT_TRUE(document.isModified());

    // Save as writes the list as it is.
    const QString other = QString::fromStdString(dir.file("AS.SEQ"));
    // AsIs writes the two objects without adding a stop: 4 + 122 lines. The name follows the new
    // file, and the flag clears.
    document.save(other, cache, SequenceDocument::SaveMode::AsIs);
    EXPECT_EQ(cache.getText(QStringLiteral("AS.SEQ")).size(), 4 + 61 * 2);
    EXPECT_EQ(document.name(), "AS.SEQ");
    EXPECT_FALSE(document.isModified());
}

TEST(SequenceDocument, AFailedSaveKeepsTheFileTheCacheAndTheFlag)
{
    TempDir dir;
    SequenceCache cache = demoCache();
    SequenceDocument document;
    document.open(cache, QStringLiteral("SUB.SEQ"));
    nudge(document, 1);
    const ObjectList before = document.objects();
    const QStringList cached = cache.getText(QStringLiteral("SUB.SEQ"));

    // A path whose directory is a file cannot be written.
    const std::string blocker = dir.file("blocker");
    // A regular file where the directory should be makes the write fail.
    ASSERT_TRUE(mirabo::test::writeFile(blocker, "x"));
    const QString path = QString::fromStdString(blocker + "/SUB.SEQ");
    try {
        document.save(path, cache);
        FAIL() << "a save into a file went through";
    } catch (const SequenceError& e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
    // The flag, list, name, undo step, cached text and the blocking file all stay as they were.
    EXPECT_TRUE(document.isModified());
    EXPECT_EQ(document.objects(), before);
    EXPECT_EQ(document.name(), "SUB.SEQ");
    EXPECT_EQ(document.undoStack()->count(), 1);
    EXPECT_EQ(cache.getText(QStringLiteral("SUB.SEQ")), cached);
    EXPECT_EQ(readFile(blocker), "x");
}

TEST(SequenceDocument, UngroupingGivesEachObjectItsColourBack)
{
    SequenceDocument document;
    document.objects().at(0).COLOR___ = QStringLiteral("255");
    // group keeps the object's colour and writes GROUP over it.
    document.group(0);
    EXPECT_TRUE(document.isGrouped(0));
    EXPECT_EQ(document.objects().at(0).COLOR___, "GROUP");
    // Grouping again does not replace the kept 255 with GROUP, so ungroupAll still restores 255.
    document.group(0);
    document.ungroupAll();
    EXPECT_EQ(document.objects().at(0).COLOR___, "255");

    // A group the document did not make itself, as from a file saved while
    // grouped, ungroups to "0".
    document.objects().at(0).COLOR___ = QStringLiteral("GROUP");
    document.ungroupAll();
    EXPECT_EQ(document.objects().at(0).COLOR___, "0");
}

TEST(SequenceDocument, NewSequenceForgetsTheFileAndTheSteps)
{
    SequenceDocument document;
    document.open(demoCache(), QStringLiteral("MAIN.SEQ"));
    nudge(document, 1);
    QSignalSpy modified(&document, &SequenceDocument::modifiedChanged);
    // newSequence clears the stack and emits one modifiedChanged, with false.
    document.newSequence();
    EXPECT_EQ(document.objects(), ObjectList::newSequence());
    EXPECT_TRUE(document.name().isEmpty());
    EXPECT_FALSE(document.isModified());
    EXPECT_EQ(document.undoStack()->count(), 0);
    ASSERT_EQ(modified.count(), 1);
    EXPECT_EQ(modified.at(0).at(0).toBool(), false);
}

}  // namespace
