// mirabo-seq run as a real process on real files.

#include <gtest/gtest.h>

#include <QProcess>
#include <filesystem>

#include "studio/sequence/file_lines.h"
#include "studio/sequence/sequence_file.h"
#include "tests/studio/sequence_builder.h"
#include "tests/support/temp_dir.h"

using namespace mirabo::studio;
using mirabo::test::readFile;
using mirabo::test::TempDir;
using mirabo::test::writeFile;

namespace {

// The tool's path inside the build tree, taken from the MIRABO_BINARY_DIR compile definition.
const QString tool = QStringLiteral(MIRABO_BINARY_DIR "/bin/mirabo-seq");

std::string fixture(const char* name)
{
    return std::string(MIRABO_TEST_DATA_DIR "/fixtures/") + name;
}

// An exit of -1 marks a run that did not finish normally; out and err are then left empty.
struct Outcome {
    int exit = -1;
    QString out;
    QString err;
};

// Waits up to 30000 ms. On a timeout or a crash it returns the default Outcome, so exit-code
// checks fail instead of the test hanging. Both streams are read and decoded as UTF-8 only after
// the process has finished.
Outcome run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    Outcome r;
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.exit = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

Outcome seq(const QStringList& args)
{
    return run(tool, args);
}

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

TEST(MiraboSeqCheck, SoundFilesListTheirObjectsAndConnections)
{
    // Both files are passed to a single run, and each gets its own summary.
    const Outcome r = seq({"check", q(fixture("LOOPS.SEQ")), q(fixture("START.SEQ"))});
    EXPECT_EQ(r.exit, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    // The summary gives the object count followed by a count of each kind.
    EXPECT_TRUE(
        r.out.contains("LOOPS.SEQ: 6 object(s) (1 analyze-printout, 1 command, 1 sequence, 1 start, 1 stop, "
                       "1 transmit-file)"))
        << r.out.toStdString();
    // Each connection is written as "from->to", its kind and a number.
    for (const char* c :
        {"0->1 basic", "1->3 loop 1", "2->1 loop 2", "3->2 loop 3", "4->3 loop 4", "4->3 slot 5"})
        EXPECT_TRUE(r.out.contains(c)) << c;
    // A file holding only a start object reports "connections: none", followed by a "sound" line.
    EXPECT_TRUE(r.out.contains("START.SEQ: 1 object(s) (1 start)\n  connections: none\n  sound"))
        << r.out.toStdString();
}

// One line edit of CHAIN.SEQ and the report expected right after the file path.
struct Breakage {
    const char* what;
    int line;  // from 0; -1 appends a line
    QString value;
    QString message;
};

// Makes googletest print only the case label when it shows a parameter.
void PrintTo(const Breakage& b, std::ostream* os)
{
    *os << b.what;
}

class MiraboSeqBroken : public testing::TestWithParam<Breakage> { };

// CHAIN.SEQ with one line changed: object i's field at offset f is line
// 4 + 61 * i + f; the report counts lines from 1.
TEST_P(MiraboSeqBroken, ReportsTheRuleWithFileObjectAndLineAndFails)
{
    const Breakage& b = GetParam();
    QStringList lines = loadLines(q(fixture("CHAIN.SEQ")));
    // A negative line appends the value; any other line replaces that line.
    if (b.line < 0)
        lines.append(b.value);
    else
        lines[b.line] = b.value;
    TempDir dir;
    const std::string file = dir.file("BROKEN.SEQ");
    ASSERT_TRUE(writeFile(file, bytesFromLines(lines)));

    // The intact CHAIN.SEQ comes first, so the run shows that checking goes on past a good file
    // and that its summary is still written.
    const Outcome r = seq({"check", q(fixture("CHAIN.SEQ")), q(file)});
    EXPECT_EQ(r.exit, 1);
    // The message must follow the path directly, as in "path:76: object 1: ...".
    EXPECT_TRUE(r.err.contains(q(file) + b.message)) << r.err.toStdString();
    // Exactly one line on stderr: each broken file yields a single report.
    EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("CHAIN.SEQ: 4 object(s)")) << "every file is checked";
    EXPECT_TRUE(r.out.contains("  1 problem(s)"));
}

INSTANTIATE_TEST_SUITE_P(Rules, MiraboSeqBroken,
    testing::Values(
        Breakage{"missing object", 75, "9", ":76: object 1: CONNTO_1_ names object 9, which does not exist"},
        Breakage{
            "number out of order", 126, "5", ":127: object 2: object at position 2 carries the number \"5\""},
        Breakage{"one side only", 196, "",
            ":135: object 2: CONNTO_ names object 3, but its CONNFROM_ is \"\": the connection is stored on "
            "one side only"},
        Breakage{"stray line", -1, "x", ":249: 1 stray line(s) after the last whole object"},
        Breakage{"corrupt number", 66, "8o", ":67: object 1: TOPLEFTX_ \"8o\" is not a valid integer"},
        Breakage{"unknown kind", 71, "9", ":72: object 1: unknown kind \"9\""}));

TEST(MiraboSeqCheck, ReportsLineEndsAndFilesItCannotRead)
{
    TempDir dir;
    // Every CR is stripped from the fixture, so each line ends in LF alone.
    std::string bytes = readFile(fixture("CHAIN.SEQ"));
    std::string unix;
    for (char c : bytes)
        if (c != '\r')
            unix += c;
    ASSERT_TRUE(writeFile(dir.file("LF.SEQ"), unix));
    QStringList lines = loadLines(q(fixture("CHAIN.SEQ")));
    lines.last() = "end.";
    const std::string last = bytesFromLines(lines);
    // Dropping the last two bytes removes the final CR LF, as the expected message at :248 shows.
    ASSERT_TRUE(writeFile(dir.file("END.SEQ"), last.substr(0, last.size() - 2)));
    // Three files in one run: the unreadable one in the middle is reported, and the file after it
    // is still checked.
    const Outcome r
        = seq({"check", q(dir.file("LF.SEQ")), q(dir.file("MISSING.SEQ")), q(dir.file("END.SEQ"))});
    EXPECT_EQ(r.exit, 1);
    EXPECT_TRUE(r.err.contains(q(dir.file("LF.SEQ")) + ":1: 248 line(s) end in LF alone"))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(q(dir.file("MISSING.SEQ")) + ": cannot open: No such file or directory"))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(q(dir.file("END.SEQ")) + ":248: the last line has no CR LF"))
        << r.err.toStdString();
}

// Bytes of a broken file reach the messages; terminal controls among them
// (a screen clear, a title change, a bell) are written escaped, not sent to
// the terminal.
TEST(MiraboSeqCheck, ControlBytesOfTheFileAreShownEscaped)
{
    TempDir dir;
    QStringList lines = loadLines(q(fixture("CHAIN.SEQ")));
    // Object 1's left edge and kind.
    lines[66] = QStringLiteral("3\x1b]0;owned\x07") + QStringLiteral("0");
    lines[71] = QStringLiteral("\x1b[2J\x07");
    ASSERT_TRUE(writeFile(dir.file("CTL.SEQ"), bytesFromLines(lines)));
    const Outcome r = seq({"check", q(dir.file("CTL.SEQ"))});
    EXPECT_EQ(r.exit, 1);
    // Neither stream may hold an ESC or BEL byte; they appear only in escaped form.
    for (const QString& text : {r.out, r.err}) {
        EXPECT_FALSE(text.contains(QChar(0x1b))) << text.toStdString();
        EXPECT_FALSE(text.contains(QChar(0x07))) << text.toStdString();
    }
    // The escaped form writes each control byte as "\x" with two uppercase hex digits.
    EXPECT_TRUE(r.err.contains(QStringLiteral(":72: object 1: unknown kind \"\\x1B[2J\\x07\"")))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral(":67: object 1: TOPLEFTX_ \"3\\x1B]0;owned\\x070\"")))
        << r.err.toStdString();
}

TEST(MiraboSeqDump, ListsObjectsCommandsScriptsAndConnections)
{
    const Outcome r = seq({"dump", q(fixture("CHAIN.SEQ"))});
    EXPECT_EQ(r.exit, 0) << r.err.toStdString();
    // Sections are indented two spaces, and each line of a multi-line text is written after "    |
    // ".
    for (const char* part : {
             "description: Display the subscriber\n  header list:\n    | CHAIN\n    | two words\n",
             "Object 1: command at (30,80)-(65,60)\n",
             "  basic: to 2, from 0\n  note:\n    | Shows one subscriber\n  command:\n    | "
             "DISSUB:DIR=<param01>;\n",
             "  script:\n    | begin\n    |   writeln('a, b');\n    | end;\n",
             "Object 3: stop at (30,160)-(65,140)\n  colour: 0\n  basic: from 2\n",
         })
        EXPECT_TRUE(r.out.contains(part)) << part << "\n---\n" << r.out.toStdString();

    const Outcome analyze = seq({"dump", q(fixture("ANALYZE.SEQ"))});
    // Text that is not ASCII comes out as UTF-8.
    EXPECT_TRUE(analyze.out.contains(
        QString::fromUtf8("  analyze result:\n    | Ergebnis: <param01>\n    | Größe\n")))
        << analyze.out.toStdString();
    EXPECT_TRUE(analyze.out.contains("  parameter 2:\n    | FIND \"STATE\"\n"));
}

TEST(MiraboSeqDump, AFileCutShortIsAnErrorNamingTheLine)
{
    TempDir dir;
    QStringList lines = loadLines(q(fixture("CHAIN.SEQ")));
    // Removing the last line leaves object 3 incomplete.
    lines.removeLast();
    ASSERT_TRUE(writeFile(dir.file("CUT.SEQ"), bytesFromLines(lines)));
    const Outcome r = seq({"dump", q(dir.file("CUT.SEQ"))});
    EXPECT_EQ(r.exit, 1);
    EXPECT_TRUE(r.err.contains(q(dir.file("CUT.SEQ")) + ": line 248: the text ends inside object 3"))
        << r.err.toStdString();
    // When the dump fails, nothing is written to stdout.
    EXPECT_TRUE(r.out.isEmpty());
}

TEST(MiraboSeqCopy, AFileTheStudioWroteComesOutByteForByte)
{
    TempDir dir;
    // Each fixture copied through the tool must come out byte for byte as it went in.
    for (const char* name : {"START.SEQ", "CHAIN.SEQ", "ANALYZE.SEQ", "LOOPS.SEQ"}) {
        const std::string out = dir.file(name);
        const Outcome r = seq({"copy", q(fixture(name)), q(out)});
        EXPECT_EQ(r.exit, 0) << name << r.err.toStdString();
        EXPECT_EQ(readFile(out), readFile(fixture(name))) << name;
    }
}

TEST(MiraboSeqCopy, NormalisesWhatTheStudioWouldRewrite)
{
    TempDir dir;
    QStringList lines = loadLines(q(fixture("CHAIN.SEQ")));
    const QStringList canonical = lines;
    // The copy is given a changed reserved field in object 1, a command in object 2 written as
    // quoted comma-separated parts, and line ends with their CRs removed.
    lines[lineOf(1, block::reserved)] = "ignored";
    lines[lineOf(2, block::command)] = "\"DISSUB:\",\"DIR=ALL;\"";
    std::string unix = bytesFromLines(lines);
    std::erase(unix, '\r');
    ASSERT_TRUE(writeFile(dir.file("IN.SEQ"), unix));
    EXPECT_EQ(seq({"copy", q(dir.file("IN.SEQ")), q(dir.file("OUT.SEQ"))}).exit, 0);
    // The output is the canonical file with only the command unquoted: the reserved field and the
    // CR LF line ends are restored.
    QStringList expected = canonical;
    expected[lineOf(2, block::command)] = "DISSUB:,DIR=ALL;";
    EXPECT_EQ(readFile(dir.file("OUT.SEQ")), bytesFromLines(expected));
}

// The output is written beside itself and renamed: a copy that fails, here
// at the file size limit, leaves an existing output file as it was.
TEST(MiraboSeqCopy, AFailedWriteLeavesTheOutputFileAlone)
{
    TempDir dir;
    // Six chain objects with 40 script lines each make BIG.SEQ too big for the limit set below.
    ObjectList big = mirabo::studio::test::chain({"2", "2", "2", "2", "2", "2"});
    for (int i = 0; i < big.count(); ++i)
        big.at(i).SCRIPT_EXEC_ = QStringList(40, QStringLiteral("writeln('a line of some length');"));
    ASSERT_TRUE(writeFile(dir.file("BIG.SEQ"), bytesFromLines(sequenceLines(big, {}))));
    const std::string old = readFile(fixture("CHAIN.SEQ"));
    ASSERT_TRUE(writeFile(dir.file("OUT.SEQ"), old));

    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of killing the
    // process. exec replaces the shell, so the exit code is the tool's own; $0 is the tool, and $1
    // and $2 are the two files.
    const Outcome r = run("/bin/sh",
        {"-c", "trap '' XFSZ; ulimit -f 4; exec \"$0\" copy \"$1\" \"$2\"", tool, q(dir.file("BIG.SEQ")),
            q(dir.file("OUT.SEQ"))});
    EXPECT_EQ(r.exit, 1);
    EXPECT_TRUE(r.err.contains(q(dir.file("OUT.SEQ")) + ": cannot write: File too large"))
        << r.err.toStdString();
    EXPECT_EQ(readFile(dir.file("OUT.SEQ")), old);
    // Only BIG.SEQ and OUT.SEQ may remain, so the temporary written beside the output is gone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2) << "temporary file left";

    // An input that cannot be read fails the copy and creates no output file.
    const Outcome broken = seq({"copy", q(fixture("CHAIN.SEQ")) + ".missing", q(dir.file("NEW.SEQ"))});
    EXPECT_EQ(broken.exit, 1);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "NEW.SEQ"));
}

TEST(MiraboSeqLayout, APileOfObjectsIsWarnedAboutThenLaidOutInColumns)
{
    TempDir dir;
    ObjectList piled;
    // Object 0 is a start/stop object and the others are commands, linked 0 to 1, 1 to 2 and 2 to
    // 3.
    for (int i = 0; i < 4; ++i)
        mirabo::studio::test::add(piled, i == 0 ? kind::startStop : kind::command);
    for (int i = 0; i < 3; ++i)
        mirabo::studio::test::connect(piled, i, i + 1);
    const std::string file = dir.file("PILE.SEQ");
    ASSERT_TRUE(writeFile(file, bytesFromLines(sequenceLines(piled, {}))));

    const Outcome before = seq({"check", q(file)});
    // Overlaps are warnings: they go to stderr and leave the exit code at 0.
    EXPECT_EQ(before.exit, 0) << "a warning does not fail the check";
    EXPECT_TRUE(before.err.contains(q(file) + ": warning: objects 0 and 1 overlap"))
        << before.err.toStdString();
    EXPECT_TRUE(before.err.contains(q(file) + ": warning: objects 2 and 3 overlap"))
        << before.err.toStdString();

    // With three rows per column, object 2 ends the first column at y 120, and object 3 opens a
    // second column at (85,40).
    const Outcome laid = seq({"layout", "--rows", "3", q(file)});
    EXPECT_EQ(laid.exit, 0) << laid.err.toStdString();
    EXPECT_TRUE(laid.out.contains(q(file) + ": 4 object(s) laid out"));
    ObjectList objects;
    SequenceHeader header;
    parseSequence(loadLines(q(file)), q(file), objects, header);
    EXPECT_EQ(objects.at(2).TOPLEFTY_, QStringLiteral("120"));
    EXPECT_EQ(objects.at(3).TOPLEFTX_, QStringLiteral("85"));
    EXPECT_EQ(objects.at(3).TOPLEFTY_, QStringLiteral("40"));

    // After the layout, the check passes with no warnings.
    const Outcome after = seq({"check", q(file)});
    EXPECT_EQ(after.exit, 0);
    EXPECT_FALSE(after.err.contains("warning")) << after.err.toStdString();
}

TEST(MiraboSeqLayout, AFileThatCannotBeReadIsLeftAndFails)
{
    TempDir dir;
    const Outcome r = seq({"layout", q(dir.file("NONE.SEQ"))});
    EXPECT_EQ(r.exit, 1);
    EXPECT_TRUE(r.err.contains(q(dir.file("NONE.SEQ")))) << r.err.toStdString();
    // The failing layout does not create the missing file.
    EXPECT_FALSE(std::filesystem::exists(dir.file("NONE.SEQ")));
}

TEST(MiraboSeq, UsageErrorsExitWithTwoAndHelpWithZero)
{
    // Missing or extra arguments, an unknown command, and a --rows value that is zero, not a
    // number, or given without a file.
    const QStringList bad[] = {{}, {"frob"}, {"check"}, {"dump"}, {"dump", "a", "b"}, {"copy", "a"},
        {"layout"}, {"layout", "--rows", "0", "A.SEQ"}, {"layout", "--rows", "x", "A.SEQ"},
        {"layout", "--rows", "3"}};
    // Each one exits with 2, prints the usage text on stderr and writes nothing on stdout.
    for (const QStringList& args : bad) {
        const Outcome r = seq(args);
        EXPECT_EQ(r.exit, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("Usage:")) << args.join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    // Help goes to stdout and exits with 0.
    const Outcome help = seq({"--help"});
    EXPECT_EQ(help.exit, 0);
    EXPECT_TRUE(help.out.contains("mirabo-seq check FILE..."));
    EXPECT_TRUE(help.err.isEmpty());
}

}  // namespace
