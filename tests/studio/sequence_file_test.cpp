/*
 * Checks how sequence files are read and written. sequenceLines turns an object list and a header
 * into text lines, parseSequence reads lines back into a list and a header, and loadLines,
 * linesFromBytes and bytesFromLines move between bytes and lines. The tests expect four header
 * lines followed by 61 lines per object, and round trips that give back the same lines. A failure
 * must raise SequenceError, leave the caller's list empty and leave the header untouched.
 * Hand-written fixtures in the test data directory cover quoting, non-ASCII text and the
 * connection fields.
 */
#include <gtest/gtest.h>

#include "studio/sequence/file_lines.h"
#include "studio/sequence/sequence_error.h"
#include "studio/sequence/sequence_file.h"
#include "tests/studio/sequence_builder.h"

using namespace mirabo::studio;
using mirabo::studio::test::chain;

namespace {

// Builds a fixture's path under the test data directory that the build sets.
QString fixture(const char* name)
{
    return QStringLiteral(MIRABO_TEST_DATA_DIR "/fixtures/") + QLatin1String(name);
}

// Parses under the file name "T.SEQ" and returns only the objects. Without a header pointer the
// header goes into a local that is then dropped.
ObjectList parsed(const QStringList& lines, SequenceHeader* header = nullptr)
{
    ObjectList objects;
    SequenceHeader h;
    parseSequence(lines, "T.SEQ", objects, header ? *header : h);
    return objects;
}

TEST(SequenceFile, StartObjectAloneIsSixtyFiveLines)
{
    // 65 lines is 4 header lines plus one 61-line block for the start object. The slice is the
    // first 8 lines of that block: the corners 30, 40, 65, 20 (the start place in the layout
    // tests) and the shape "3".
    const QStringList lines = sequenceLines(ObjectList::newSequence(), SequenceHeader{});
    EXPECT_EQ(lines.size(), 65);
    EXPECT_EQ(lines.mid(4, 8), (QStringList{"0", "30", "40", "65", "20", "", "3", "0"}));

    // The hand-written fixture must read back as that same single start object.
    const ObjectList read = parsed(loadLines(fixture("START.SEQ")));
    ASSERT_EQ(read.count(), 1);
    EXPECT_EQ(read.at(0).SHAPE_, "3");
    EXPECT_EQ(read.at(0).TOPLEFTX_, "30");
    EXPECT_EQ(read.at(0).TOPLEFTY_, "40");
}

TEST(SequenceFile, ReadsTheHandWrittenFixtures)
{
    SequenceHeader header;
    // The header's list line reads as comma text, so a quoted item keeps its space. The file name
    // comes from the header line, not from the "T.SEQ" passed in.
    ObjectList read = parsed(loadLines(fixture("CHAIN.SEQ")), &header);
    EXPECT_EQ(header.description, "Display the subscriber");
    EXPECT_EQ(header.list, (QStringList{"CHAIN", "two words"}));
    EXPECT_EQ(header.fileName, "CHAIN.SEQ");
    EXPECT_EQ(header.extra, "");
    ASSERT_EQ(read.count(), 4);
    EXPECT_EQ(read.at(1).GIVEN_COMMAND_, QStringList{"DISSUB:DIR=<param01>;"});
    EXPECT_EQ(read.at(1).FOBJECT_DESC_, QStringList{"Shows one subscriber"});
    EXPECT_EQ(read.at(1).SCRIPT_EXEC_, (QStringList{"begin", "  writeln('a, b');", "end;"}));
    EXPECT_EQ(read.at(2).GIVEN_COMMAND_, QStringList{"DISSUB: DIR=ALL;"});
    // A script of one empty line reads back as {""}, and a missing script as an empty list; the
    // two must stay apart.
    EXPECT_EQ(read.at(2).SCRIPT_EXEC_, QStringList{""});
    EXPECT_EQ(read.at(3).SCRIPT_EXEC_, QStringList{});
    // Connections are positions held as text: object 2 points to 3, and 3 records 2 as its source.
    EXPECT_EQ(read.at(2).CONNTO_, "3");
    EXPECT_EQ(read.at(3).CONNFROM_, "2");

    read = parsed(loadLines(fixture("ANALYZE.SEQ")), &header);
    EXPECT_EQ(header.description, QString::fromUtf8("Prüfe Teilnehmer – Übersicht"));
    EXPECT_EQ(header.list, QStringList{""});
    const SequenceObject& analyze = read.at(2);
    EXPECT_EQ(analyze.SHAPE_, "5");
    EXPECT_EQ(analyze.BOTTOMRIGHTX_, "64");
    // PARAM_ has 32 slots, index 31 being the last; each slot comes back split as its line was
    // stored.
    EXPECT_EQ(analyze.PARAM_[0], (QStringList{"FIND", "NUMBER:", "SKIP", "1", "GET"}));
    EXPECT_EQ(analyze.PARAM_[1], QStringList{"FIND \"STATE\""});
    EXPECT_EQ(analyze.PARAM_[31], QStringList{""});
    EXPECT_EQ(analyze.ANALYZE_RESULT_, (QStringList{"Ergebnis: <param01>", QString::fromUtf8("Größe")}));
    EXPECT_EQ(analyze.MACRO_EXEC_, (QStringList{"M1", "M2"}));
    // Script text keeps #13#10 and non-ASCII characters literally rather than turning them into
    // line breaks or bytes.
    EXPECT_EQ(read.at(1).SCRIPT_EXEC_,
        (QStringList{
            "s := 'line one'#13#10'line two';", QString::fromUtf8("if Pos('€', s) > 0 then setyes;")}));
    EXPECT_EQ(read.at(1).GIVEN_COMMAND_, QStringList{"ZCEC:LIST=ALL, MODE=\"LONG\";"});

    read = parsed(loadLines(fixture("LOOPS.SEQ")), &header);
    // An empty item in the middle of the header list is kept in place.
    EXPECT_EQ(header.list, (QStringList{"a", "b", "", "c"}));
    EXPECT_EQ(read.at(1).TABLE_NAME_OFF_OBJECT_, "CHAIN.SEQ");
    EXPECT_EQ(read.at(2).TABLE_NAME_TO_NEXT_TABLE_, "NEXT.SEQ");
    EXPECT_EQ(read.at(2).TABLE_NAME_TO_PRED_TABLE_, "PRED.SEQ");
    EXPECT_EQ(read.at(2).COLOR___, "255");
    EXPECT_EQ(read.at(3).FMAX_, "7");
    EXPECT_EQ(read.at(4).CONNTO_5_, "3");
    EXPECT_EQ(read.at(3).CONNFROM_5_, "4");
    // A stored item ", ," comes back as one line, so commas inside an item do not split it.
    EXPECT_EQ(read.at(4).SCRIPT_EXEC_, QStringList{", ,"});
}

// One case of the parameterised test: the script lines, and the exact text expected on the last
// line of the file.
struct Script {
    QStringList lines;
    QString stored;
};

class ScriptLine : public testing::TestWithParam<Script> { };

TEST_P(ScriptLine, IsStoredAsCommaTextOnTheLastLineOfTheBlock)
{
    ObjectList objects = chain({"2"});
    objects.at(1).SCRIPT_EXEC_ = GetParam().lines;
    const QStringList lines = sequenceLines(objects, {});
    // chain({"2"}) yields two objects, hence 4 + 2 * 61 lines; the script sits on the very last
    // line of the second block.
    ASSERT_EQ(lines.size(), 4 + 2 * 61);
    EXPECT_EQ(lines.back(), GetParam().stored);
    EXPECT_EQ(parsed(lines).at(1).SCRIPT_EXEC_, GetParam().lines);
}

// A line with a comma is quoted whole, an empty line becomes two quotes, and no lines store empty
// text. Reading must then tell {""} from {}.
INSTANTIATE_TEST_SUITE_P(Scripts, ScriptLine,
    testing::Values(Script{{"x := 'a, b';"}, "\"x := 'a, b';\""}, Script{{""}, "\"\""}, Script{{}, ""}));

// A text of 4 + 61 * n + k lines, k from 1 to 60, ends inside block n.
TEST(SequenceFile, ATextEndingInsideABlockFailsThereAndLeavesTheListEmpty)
{
    const QStringList whole = sequenceLines(chain({"2", "5", "3"}), {});
    ASSERT_EQ(whole.size(), 4 + 4 * 61);
    struct Cut {
        int lines;
        int block;
    };
    for (const Cut& c : {Cut{4 + 0 * 61 + 1, 0}, Cut{4 + 1 * 61 + 1, 1}, Cut{4 + 3 * 61 + 1, 3},
             Cut{4 + 2 * 61 + 60, 2}, Cut{4 + 4 * 61 + 1, 4}}) {
        SCOPED_TRACE(c.lines);
        QStringList lines = whole.mid(0, c.lines);
        // Pads with junk when the cut goes past the 248 lines of the whole text, as it does for
        // block 4.
        while (lines.size() < c.lines)
            lines.append("stray");
        // The list starts non-empty so that the test can see the failure clear it.
        ObjectList objects = chain({"2"});
        SequenceHeader header;
        header.description = "kept";
        try {
            parseSequence(lines, "CUT.SEQ", objects, header);
            FAIL() << "no error";
        } catch (const SequenceError& e) {
            // The message starts with the file name and the first missing line, one past the cut,
            // and it names the block the text ended in.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("CUT.SEQ: line %1: ").arg(c.lines + 1)))
                << e.what();
            EXPECT_TRUE(e.message().contains(QStringLiteral("inside object %1").arg(c.block))) << e.what();
        }
        EXPECT_TRUE(objects.isEmpty());
        EXPECT_EQ(header.description, "kept");
    }
}

TEST(SequenceFile, ATextShorterThanTheHeaderFails)
{
    // Zero to three lines, all fewer than the four header lines.
    for (int n = 0; n < 4; ++n) {
        ObjectList objects = chain({"2"});
        SequenceHeader header;
        EXPECT_THROW(parseSequence(QStringList(n, "x"), "H.SEQ", objects, header), SequenceError) << n;
        EXPECT_TRUE(objects.isEmpty());
    }
}

// Our own writer produces this for an empty list; reading it must not fail.
TEST(SequenceFile, TheHeaderAloneIsASequenceWithoutObjects)
{
    // The fields in order are description, list, file name and extra; equality below covers all
    // four.
    SequenceHeader written{"d", {"a", "b"}, "E.SEQ", "x"};
    SequenceHeader header;
    const QStringList lines = sequenceLines(ObjectList(), written);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(parsed(lines, &header).isEmpty());
    // With no objects, the header alone round-trips whole, extra included.
    EXPECT_EQ(header, written);
}

TEST(SequenceFile, TheReservedLineIsIgnoredAndWrittenEmpty)
{
    const ObjectList objects = chain({"2", "3"});
    QStringList lines = sequenceLines(objects, {});
    // lineOf maps a block index and a field to its line in the text. Each of the three blocks gets
    // its own junk on its reserved line.
    for (int i = 0; i < 3; ++i)
        lines[lineOf(i, block::reserved)] = QStringLiteral("anything, \"at all\" %1").arg(i);
    const ObjectList read = parsed(lines);
    // Reading ignores the junk and writing puts back the usual line, so the text equals a fresh
    // write.
    EXPECT_EQ(sequenceLines(read, {}), sequenceLines(objects, {}));
}

TEST(SequenceFile, FieldsThatAreNotStoredReadBackEmpty)
{
    ObjectList objects = chain({"2"});
    SequenceObject& o = objects.at(1);
    // None of these fields is written to the file, so each one comes back empty whatever it held.
    o.SELECTED__ = "1";
    o.PARAMETERS_ = {"p"};
    o.COMMAND_FILE_ = {"c"};
    o.LIST_OF_PROJECT_FILES_ = {"l"};
    o.SEQUENCE_DECRIPTION_ = {"s"};
    o.Counter_1_ = "5";
    o.PAR_VAL_[0] = "v1";
    o.PAR_VAL_[31] = "v32";
    const SequenceObject read = parsed(sequenceLines(objects, {})).at(1);
    EXPECT_EQ(read.SELECTED__, "");
    EXPECT_EQ(read.PARAMETERS_, QStringList{});
    EXPECT_EQ(read.COMMAND_FILE_, QStringList{});
    EXPECT_EQ(read.LIST_OF_PROJECT_FILES_, QStringList{});
    EXPECT_EQ(read.SEQUENCE_DECRIPTION_, QStringList{});
    EXPECT_EQ(read.Counter_1_, "");
    EXPECT_EQ(read.PAR_VAL_[0], "");
    EXPECT_EQ(read.PAR_VAL_[31], "");
}

TEST(SequenceFile, ALineBreakInAFieldIsRefusedBeforeAnythingIsWritten)
{
    // Each case pairs the field name the error must mention with a CR or LF placed in a plain
    // field, a connection, one script line or one PARAM_ slot.
    const std::pair<const char*, void (*)(SequenceObject&)> cases[] = {
        {"TOPLEFTX_", [](SequenceObject& o) { o.TOPLEFTX_ = "1\r\n2"; }},
        {"CONNTO_5_", [](SequenceObject& o) { o.CONNTO_5_ = "\n"; }},
        {"SCRIPT_EXEC_",
            [](SequenceObject& o) {
                o.SCRIPT_EXEC_ = {"a", "b\rc"};
            }},
        {"PARAM_", [](SequenceObject& o) { o.PARAM_[7] = {"x\ny"}; }},
    };
    for (const auto& [field, corrupt] : cases) {
        ObjectList objects = chain({"2"});
        corrupt(objects.at(1));
        try {
            sequenceLines(objects, {});
            ADD_FAILURE() << field << ": no error";
        } catch (const SequenceError& e) {
            // The message names the object position and the field, for example "object 1:
            // TOPLEFTX_".
            EXPECT_TRUE(e.message().contains(QStringLiteral("object 1: %1").arg(QLatin1String(field))))
                << e.what();
        }
    }
    SequenceHeader header;
    header.list = {"a\r\nb"};
    // A line break in a header list item is refused as well, even when chain({}) supplies the
    // objects.
    EXPECT_THROW(sequenceLines(chain({}), header), SequenceError);
}

TEST(SequenceFile, TheHeaderOfAClickKeepsLineOneRaw)
{
    const QStringList lines = loadLines(fixture("CHAIN.SEQ"));
    // parseHeaderOnly keeps the list line raw as one item, where parseSequence splits it. An empty
    // text gives a default header.
    const SequenceHeader header = parseHeaderOnly(lines);
    EXPECT_EQ(header.description, "Display the subscriber");
    EXPECT_EQ(header.list, QStringList{"CHAIN,\"two words\""});
    EXPECT_EQ(header.fileName, "CHAIN.SEQ");
    EXPECT_EQ(parseHeaderOnly({}), SequenceHeader{});
}

struct Split {
    std::string bytes;
    QStringList lines;
};

TEST(FileLines, SplitsAtEveryKindOfLineEnd)
{
    // A line ends at CRLF, LF or CR, with CR then LF counting once, and a final line end adds no
    // empty line. "a\n\r\nb" therefore yields "a", then an empty line, then "b". The last case
    // fixes how the high bytes and NUL map to characters.
    const Split cases[] = {
        {"", {}},
        {"\r\n", {""}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\n\r\n", {"a", ""}},
        {"a\n\r\nb", {"a", "", "b"}},
        {std::string("\x80\x96\xff\x00\x81", 5) + "\r\n",
            {QString::fromUtf8("€–ÿ") + QChar(0) + QChar(0x81)}},
    };
    for (const Split& c : cases)
        EXPECT_EQ(linesFromBytes(c.bytes), c.lines) << c.bytes;
    // Writing ends every line with CRLF and maps € back to the single byte 0x80.
    EXPECT_EQ(bytesFromLines({"a", "", QString::fromUtf8("€")}), "a\r\n\r\n\x80\r\n");
}

}  // namespace
