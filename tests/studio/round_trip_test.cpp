/*
 * Checks that reading a sequence file and writing it again loses nothing. Hand-written fixtures
 * must come back byte for byte. Sequences generated from seeds 1 to 24 are saved to a temporary
 * file, read back and written again, and must give the same bytes, header and objects. A last test
 * requires that the seeds together cover every shape, every connection slot and the characters
 * that stress quoting and encoding.
 */
#include <gtest/gtest.h>

#include <set>

#include "studio/sequence/file_lines.h"
#include "studio/sequence/sequence_file.h"
#include "tests/studio/sequence_builder.h"
#include "tests/support/temp_dir.h"

using namespace mirabo::studio;
using mirabo::test::readFile;
using mirabo::test::TempDir;

namespace {

// Read as the studio reads, write as it saves.
std::string throughTheModel(const QStringList& lines, ObjectList& objects, SequenceHeader& header)
{
    // Objects and header are filled as out-parameters, so callers can compare the model as well as
    // the bytes.
    parseSequence(lines, "IN.SEQ", objects, header);
    return bytesFromLines(sequenceLines(objects, header));
}

class Fixture : public testing::TestWithParam<const char*> { };

TEST_P(Fixture, ReadThenWrittenGivesTheSameBytes)
{
    const std::string path = std::string(MIRABO_TEST_DATA_DIR "/fixtures/") + GetParam();
    const std::string bytes = readFile(path);
    // An empty read would let the comparison pass as empty against empty, so it stops the test
    // here.
    ASSERT_FALSE(bytes.empty());
    ObjectList objects;
    SequenceHeader header;
    EXPECT_EQ(throughTheModel(linesFromBytes(bytes), objects, header), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    HandWritten, Fixture, testing::Values("START.SEQ", "CHAIN.SEQ", "ANALYZE.SEQ", "LOOPS.SEQ"));

class Generated : public testing::TestWithParam<uint32_t> { };

// Through a real file: written by the studio's save, read back, written again.
TEST_P(Generated, SavedReadAndSavedAgainGivesTheSameObjectsAndBytes)
{
    const mirabo::studio::test::Generated g = mirabo::studio::test::generate(GetParam());
    TempDir dir;
    const QString path = QString::fromStdString(dir.file("GEN.SEQ"));
    saveBytes(path, bytesFromLines(sequenceLines(g.objects, g.header)));
    const std::string bytes = readFile(path.toStdString());

    // Counts CRLF pairs. Each search starts two bytes past the last match, so a pair is never
    // counted twice.
    size_t crlf = 0;
    for (size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2))
        ++crlf;
    // The line-ending count grows by 61 per object: with 3 objects the file must hold 4 + 183 =
    // 187 CRLF pairs.
    EXPECT_EQ(crlf, static_cast<size_t>(4 + 61 * g.objects.count()));
    // The last CRLF must start at size()-2, so the file ends with a line break and nothing follows
    // it.
    EXPECT_EQ(bytes.find_first_of("\r\n") == std::string::npos ? 0 : bytes.size() - 2, bytes.rfind("\r\n"));

    ObjectList objects;
    SequenceHeader header;
    // The saved file is read back through loadLines, so the check covers the path from disk as
    // well as the in-memory lines.
    EXPECT_EQ(throughTheModel(loadLines(path), objects, header), bytes);
    EXPECT_EQ(header, g.header);
    ASSERT_EQ(objects.count(), g.objects.count());
    for (int i = 0; i < objects.count(); ++i)
        EXPECT_EQ(objects.at(i), g.objects.at(i)) << "object " << i;
}

// Range leaves out 25, so the seeds are 1 to 24, the same ones the coverage test's loop walks.
INSTANTIATE_TEST_SUITE_P(Seeds, Generated, testing::Range(1u, 25u));

// The generated cases are only worth their number if together they cover
// every kind, every slot and the awkward characters.
TEST(GeneratedCases, CoverEveryKindSlotAndAwkwardCharacter)
{
    std::set<QString> kinds;
    std::set<int> usedSlots;
    bool quote = false, comma = false, control = false, high = false, emptyLine = false, emptyList = false;
    for (uint32_t seed = 1; seed < 25; ++seed) {
        const mirabo::studio::test::Generated g = mirabo::studio::test::generate(seed);
        const QStringList lines = sequenceLines(g.objects, g.header);
        for (int i = 0; i < g.objects.count(); ++i) {
            const SequenceObject& o = g.objects.at(i);
            kinds.insert(o.SHAPE_);
            for (int slot = 0; slot < connectionSlots; ++slot)
                if (!o.connTo(slot).isEmpty())
                    usedSlots.insert(slot);
            // A script of one empty line and a script with no lines are different cases, and both
            // must occur.
            emptyLine |= o.SCRIPT_EXEC_ == QStringList{""};
            emptyList |= o.SCRIPT_EXEC_.isEmpty();
        }
        for (const QString& line : lines) {
            quote |= line.contains("\"\"");
            // The line must hold a field that closes its quote before a comma and one that opens a
            // quote after a comma.
            comma |= line.contains("\",") && line.contains(",\"");
            // A character above the Latin-1 range shows whether the written encoding keeps it.
            high |= line.contains(QChar(0x20AC));
            for (QChar c : line)
                control |= c.unicode() < 32;
        }
    }
    // SHAPE_ holds the kind as text, so the expected set is compared as strings.
    EXPECT_EQ(kinds, (std::set<QString>{"2", "3", "4", "5", "6"}));
    EXPECT_EQ(usedSlots, (std::set<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(quote && comma && control && high && emptyLine && emptyList);
}

}  // namespace
