/*
 * Tests the commands that insert, append, read and delete sequences, on lists built with chain,
 * add and connect and a cache filled through putText. cacheWith turns a list and header into the
 * cached text of a named sequence. expectSound checks a result by writing it to lines and bytes
 * and running checkSequence, reporting every problem with its line. The insert tests pin down
 * renumbering, vertical shifts and which connections survive. The failure cases check that a
 * thrown SequenceError leaves both the list and the header as they were.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "studio/sequence/file_lines.h"
#include "studio/sequence/sequence_check.h"
#include "studio/sequence/sequence_commands.h"
#include "studio/sequence/sequence_error.h"
#include "studio/sequence/sequence_file.h"
#include "tests/studio/sequence_builder.h"
#include "tests/support/temp_dir.h"

using namespace mirabo::studio;
using mirabo::studio::test::add;
using mirabo::studio::test::chain;
using mirabo::studio::test::connect;
using mirabo::test::TempDir;
using mirabo::test::writeFile;
namespace fs = std::filesystem;

namespace {

SequenceCache cacheWith(const QString& name, const ObjectList& objects, const SequenceHeader& header = {})
{
    SequenceCache cache;
    // The cache holds the lines a file would, so the commands parse them as if read from disk.
    cache.putText(name, sequenceLines(objects, header));
    return cache;
}

// No field names an object that is missing and every connection is stored
// on both sides.
void expectSound(const ObjectList& objects)
{
    // Serialising with an empty header means only the objects are judged.
    const SequenceCheck check = checkSequence(bytesFromLines(sequenceLines(objects, {})));
    for (const SequenceProblem& p : check.problems)
        ADD_FAILURE() << "line " << p.line << ": " << p.message.toStdString();
}

// start -> c1 -> c2 -> stop inserted after a sequence whose last object is
// at position 4.
TEST(InsertSequence, AppendsTheInnerObjectsRenumberedAndUnconnected)
{
    // The chain fills positions 0 to 4 and addStopObjects brings the count to 6. Inserting two
    // objects gives 7, so the stop object at 5 is gone and c1 takes its place.
    ObjectList objects = chain({"2", "2", "5", "2"});
    objects.addStopObjects();
    ASSERT_EQ(objects.count(), 6);
    SequenceHeader inserted{"inserted one", {"h"}, "INS.SEQ", ""};
    // The source's start and stop are not inserted. Only its two commands are.
    ObjectList source = chain({"2", "2", "3"});
    source.at(1).GIVEN_COMMAND_ = {"C1;"};
    source.at(2).GIVEN_COMMAND_ = {"C2;"};
    const SequenceCache cache = cacheWith("INS.SEQ", source, inserted);
    SequenceHeader header;

    insertSequence(objects, cache, "ins.seq", header);
    ASSERT_EQ(objects.count(), 7);
    const SequenceObject& c1 = objects.at(5);
    const SequenceObject& c2 = objects.at(6);
    EXPECT_EQ(c1.GIVEN_COMMAND_, QStringList{"C1;"});
    EXPECT_EQ(c2.GIVEN_COMMAND_, QStringList{"C2;"});
    // Source positions 1 and 2 become 5 and 6, and the link between them is rewritten to match.
    EXPECT_EQ(c1.FOBJECT_NUMBER_, "5");
    EXPECT_EQ(c2.FOBJECT_NUMBER_, "6");
    EXPECT_EQ(c1.CONNTO_, "6");
    EXPECT_EQ(c2.CONNFROM_, "5");
    // The link to the source's stop object is dropped.
    EXPECT_EQ(c2.CONNTO_, "");
    EXPECT_FALSE(c1.hasIncoming());
    EXPECT_FALSE(objects.at(4).hasOutgoing());
    // Shifted down by the lower edge of the object they follow (y 200).
    EXPECT_EQ(c1.TOPLEFTY_, QString::number(200 + 80));
    // Source y values 80 and 120, from chain's spacing, plus 200 give 280 and 320.
    EXPECT_EQ(c2.TOPLEFTY_, QString::number(200 + 120));
    EXPECT_EQ(c2.BOTTOMRIGHTY_, QString::number(200 + 100));
    // The header is replaced by the inserted sequence's header.
    EXPECT_EQ(header, inserted);
    expectSound(objects);
}

// A stop object in the middle and one at the end, and loops: every kept
// connection follows its object to its new position, connections to the
// dropped stop objects go, and the objects fill consecutive positions.
TEST(InsertSequence, KeepsLoopsAndDropsConnectionsToEveryStopObject)
{
    ObjectList source = chain({"2", "5"});  // 0 start, 1 command, 2 analyze
    add(source, "2", 100, 120);             // 3
    add(source, "3", 100, 160);             // 4 stop
    add(source, "2", 30, 120);              // 5
    add(source, "3", 30, 160);              // 6 stop
    connect(source, 2, 3, 1);
    connect(source, 3, 4, 0);
    connect(source, 2, 5, 0);
    connect(source, 5, 6, 0);
    connect(source, 5, 1, 2);
    ObjectList objects = chain({"4"});
    const SequenceCache cache = cacheWith("LOOP.SEQ", source);
    SequenceHeader header;
    // The source start and the stop objects 4 and 6 are dropped. Objects 1, 2, 3 and 5 follow the
    // target's two objects as 2, 3, 4 and 5, so the slot-2 loop 5 to 1 becomes 5 to 2.
    insertSequence(objects, cache, "LOOP.SEQ", header);

    ASSERT_EQ(objects.count(), 6);
    const struct {
        int position;
        // A member pointer lets one table check different connection fields.
        QString SequenceObject::*field;
        const char* value;
    } expected[] = {
        {2, &SequenceObject::CONNTO_, "3"},
        {2, &SequenceObject::CONNFROM_, ""},
        {2, &SequenceObject::CONNFROM_2_, "5"},
        {3, &SequenceObject::CONNFROM_, "2"},
        {3, &SequenceObject::CONNTO_1_, "4"},
        {3, &SequenceObject::CONNTO_, "5"},
        {4, &SequenceObject::CONNFROM_1_, "3"},
        {4, &SequenceObject::CONNTO_, ""},
        {5, &SequenceObject::CONNFROM_, "3"},
        {5, &SequenceObject::CONNTO_, ""},
        {5, &SequenceObject::CONNTO_2_, "2"},
    };
    for (const auto& e : expected)
        EXPECT_EQ(objects.at(e.position).*e.field, e.value) << "object " << e.position;
    for (int i = 0; i < objects.count(); ++i)
        EXPECT_EQ(objects.at(i).FOBJECT_NUMBER_, QString::number(i));
    expectSound(objects);
}

TEST(InsertSequence, FailsWithoutChangingAnything)
{
    ObjectList source = chain({"2"});
    // A non-numeric coordinate makes the insert fail when it reads that object.
    source.at(1).TOPLEFTY_ = "low";
    const SequenceCache cache = cacheWith("BAD.SEQ", source, {"bad", {}, "BAD.SEQ", ""});
    const SequenceHeader kept{"kept", {}, "K.SEQ", ""};

    struct Case {
        const char* why;
        ObjectList objects;
        const char* name;
        const char* message;
    };
    // The cases are an empty target list, a name missing from the cache, and a corrupt number,
    // each matched by part of its message.
    const Case cases[] = {
        {"empty list", ObjectList(), "BAD.SEQ", "only be inserted into one that has objects"},
        {"not cached", chain({"2", "3"}), "NONE.SEQ", "NONE.SEQ: there is no such sequence"},
        {"corrupt number", chain({"2", "3"}), "BAD.SEQ",
            "BAD.SEQ: object 1: TOPLEFTY_ \"low\" is not a valid integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ObjectList objects = c.objects;
        SequenceHeader header = kept;
        try {
            insertSequence(objects, cache, c.name, header);
            ADD_FAILURE() << "no error";
        } catch (const SequenceError& e) {
            EXPECT_TRUE(e.message().contains(c.message)) << e.what();
        }
        // Objects and header must equal their copies from before the call.
        EXPECT_EQ(objects, c.objects);
        EXPECT_EQ(header, kept);
    }
}

TEST(AddSequence, AppendsACallingObjectAfterTheLastOneWithoutStops)
{
    ObjectList objects = chain({"2", "3"});
    SequenceHeader header{"Display all", {"x"}, "SHOW.SEQ", ""};
    // At x 30 and y 120, colour 0xFF is stored in decimal as 255.
    appendSequenceObject(objects, "SHOW.SEQ", header, 30, 120, 0xFF);
    ASSERT_EQ(objects.count(), 3);
    const SequenceObject& called = objects.at(2);
    EXPECT_EQ(called.SHAPE_, "4");
    // The stop object at 2 is gone: the calling object takes position 2 and links from the command
    // at 1.
    EXPECT_EQ(called.FOBJECT_NUMBER_, "2");
    EXPECT_EQ(called.TABLE_NAME_OFF_OBJECT_, "SHOW.SEQ");
    EXPECT_EQ(called.FOBJECT_DESC_, QStringList{"Display all"});
    EXPECT_EQ(called.COLOR___, "255");
    EXPECT_EQ(called.BOTTOMRIGHTX_, "65");
    EXPECT_EQ(called.CONNFROM_, "1");
    EXPECT_EQ(objects.at(1).CONNTO_, "2");
    // The description is cleared and fileName is set to the called sequence.
    EXPECT_EQ(header.description, "");
    EXPECT_EQ(header.fileName, "SHOW.SEQ");
    expectSound(objects);
}

TEST(ReadSequence, AnUnknownNameEmptiesTheListAndSaysWhichFile)
{
    ObjectList objects = chain({"2"});
    SequenceHeader header;
    try {
        // An unknown name throws with the name as prefix and leaves the list empty.
        readSequence(SequenceCache(), "GONE.SEQ", objects, header);
        FAIL() << "no error";
    } catch (const SequenceError& e) {
        EXPECT_TRUE(e.message().startsWith("GONE.SEQ:")) << e.what();
    }
    EXPECT_TRUE(objects.isEmpty());
}

TEST(DeleteSequence, DeletesOnlyFilesOfTheDirectoryItself)
{
    TempDir dir;
    fs::create_directories(dir.path() / "seqs" / "sub");
    ASSERT_TRUE(writeFile(dir.file("seqs/A.SEQ"), "a"));
    ASSERT_TRUE(writeFile(dir.file("seqs/sub/B.SEQ"), "b"));
    ASSERT_TRUE(writeFile(dir.file("OUT.SEQ"), "o"));
    const QString seqs = QString::fromStdString(dir.file("seqs"));

    deleteSequenceFile(seqs, "A.SEQ");
    EXPECT_FALSE(fs::exists(dir.path() / "seqs" / "A.SEQ"));
    // A second delete of a file that is already gone is no error.
    EXPECT_NO_THROW(deleteSequenceFile(seqs, "A.SEQ")) << "already gone";
    // Paths leaving the directory or entering a subdirectory throw, as do an empty name, "." and
    // "..". The files outside stay in place.
    for (const char* name : {"../OUT.SEQ", "sub/B.SEQ", "", ".", ".."})
        EXPECT_THROW(deleteSequenceFile(seqs, name), SequenceError) << name;
    EXPECT_TRUE(fs::exists(dir.path() / "OUT.SEQ"));
    EXPECT_TRUE(fs::exists(dir.path() / "seqs" / "sub" / "B.SEQ"));
}

}  // namespace
