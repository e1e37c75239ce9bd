// The function index: its columns, the palette's titles, the searches of a
// choice and of Delete Function, and the index file on disk.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "studio/mousecode/function_files.h"
#include "studio/mousecode/function_index.h"
#include "tests/studio/mousecode/mousecode_fixture.h"
#include "tests/support/qt_printers.h"

namespace mirabo::mousecode {
namespace {

using test::bytesOf;
using test::MouseCodeTest;

// The title starts at column 0, the file at column 199 and the header at column 399, with blanks
// between; this 32-character header makes a 431-character line, and entryOf reads the three fields
// back.
TEST(IndexLine, FieldsStandInTheirColumns)
{
    const QString line = indexLine({"Function Foo", "Foo.pas", "function Foo(a: string): string;"});
    EXPECT_EQ(line.size(), 399 + QString("function Foo(a: string): string;").size());
    EXPECT_EQ(line.left(12), "Function Foo");
    // The padding after the title is blanks only.
    EXPECT_EQ(line.mid(12, 199 - 12).trimmed(), QString());
    EXPECT_EQ(line.mid(199, 7), "Foo.pas");
    EXPECT_EQ(line.mid(399), "function Foo(a: string): string;");
    EXPECT_EQ(entryOf(line), (IndexEntry{"Function Foo", "Foo.pas", "function Foo(a: string): string;"}));
}

TEST(IndexLine, ATitleLongerThanItsColumnIsCutSoTheOtherFieldsStay)
{
    // The title is 259 characters long, 9 for "Function " plus 250.
    const QString name = QString(250, u'N');
    const IndexEntry entry{"Function " + name, "Short.pas", "function " + name + ";"};
    const IndexEntry back = entryOf(indexLine(entry));
    // It comes back cut to 199 characters, while the file and the open-ended header column are
    // read back whole.
    EXPECT_EQ(back.title, entry.title.left(199));
    EXPECT_EQ(back.file, "Short.pas");
    EXPECT_EQ(back.header, entry.header);
    // fitsColumns accepts an over-long title, but a 201-character file name (197 plus ".pas") does
    // not fit the 200 columns from 199 to 398.
    EXPECT_TRUE(fitsColumns(entry));
    EXPECT_FALSE(fitsColumns({"Function X", QString(197, u'x') + ".pas", "function X;"}));
}

TEST(IndexLine, AShortLineGivesEmptyFields)
{
    // A line ending inside the title column gives only the title; an empty line gives an all-empty
    // entry.
    EXPECT_EQ(entryOf("Procedure Short"), (IndexEntry{"Procedure Short", {}, {}}));
    EXPECT_EQ(entryOf(QString()), IndexEntry{});
}

// Titles share the "Show" prefix to tell exact and partial matches apart, and the blank fourth
// line must be passed over.
FunctionIndex sample()
{
    return {{indexLine({"Function GetValue", "GetValue.pas", "function GetValue(a: string): string;"}),
        indexLine({"Procedure ShowAll", "ShowAll.pas", "procedure ShowAll;"}),
        indexLine({"Procedure Show", "Show.pas", "procedure Show;"}), QString(),
        indexLine({"Procedure ShowAllAgain", "ShowAllAgain.pas", "procedure ShowAllAgain;"})}};
}

TEST(Palette, SendCommandIsAlwaysOfferedFirstAndOnce)
{
    // An empty index still offers "*Send Command"; the blank line yields no title, so five lines
    // give four titles after it.
    EXPECT_EQ(paletteTitles({}), QStringList{"*Send Command"});
    EXPECT_EQ(paletteTitles(sample()),
        (QStringList{"*Send Command", "Function GetValue", "Procedure ShowAll", "Procedure Show",
            "Procedure ShowAllAgain"}));
    FunctionIndex stored = sample();
    // A "*Send Command" line already stored in the index is not offered a second time.
    stored.lines.prepend(indexLine({"*Send Command", {}, {}}));
    EXPECT_EQ(paletteTitles(stored), paletteTitles(sample()));
}

// chosenFile is what findFunction picks, deletedFile what takeFunction removes; nullopt means no
// match.
struct SearchCase {
    const char* name;
    QString title;
    std::optional<QString> chosenFile;
    std::optional<QString> deletedFile;
};

class Search : public testing::TestWithParam<SearchCase> { };

// A choice takes the last line holding the title; Delete Function the
// first line whose title holds it; a title met exactly wins in both.
TEST_P(Search, ChoiceTakesTheLastLineAndDeletionTheFirstTitle)
{
    const SearchCase& c = GetParam();
    const std::optional<IndexEntry> chosen = findFunction(sample(), c.title);
    EXPECT_EQ(chosen ? std::optional<QString>(chosen->file) : std::nullopt, c.chosenFile);
    FunctionIndex index = sample();
    const std::optional<IndexEntry> taken = takeFunction(index, c.title);
    EXPECT_EQ(taken ? std::optional<QString>(taken->file) : std::nullopt, c.deletedFile);
    // takeFunction removes exactly one line when it finds one and none otherwise.
    EXPECT_EQ(index.lines.size(), sample().lines.size() - (taken ? 1 : 0));
    if (taken) {
        EXPECT_FALSE(index.lines.contains(indexLine(*taken)));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Search,
    testing::Values(SearchCase{"Exact", "Function GetValue", "GetValue.pas", "GetValue.pas"},
        SearchCase{"ExactBeforeLongerTitles", "Procedure Show", "Show.pas", "Show.pas"},
        SearchCase{"PartOfSeveral", "ShowAll", "ShowAllAgain.pas", "ShowAll.pas"},
        // A choice searches the whole line, a deletion only the title.
        SearchCase{"InHeaderOnly", "procedure Show;", "Show.pas", std::nullopt},
        SearchCase{"Unknown", "Function Missing", std::nullopt, std::nullopt},
        SearchCase{"Empty", "", std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlainFileName, OnlyANameInsideTheDirectoryPasses)
{
    // Spaces, several dots and letters beyond ASCII are allowed.
    for (const QString& name : QStringList{"Foo.pas", "Get Value.pas", "a.b.pas", "Größe.pas"})
        EXPECT_TRUE(isPlainFileName(name)) << name.toStdString();
    // Refused: empty, either slash, "..", a leading dot, ".." inside the name and a line break.
    for (const QString& name : QStringList{"", "../Foo.pas", "sub/Foo.pas", "/etc/passwd", "..",
             ".hidden.pas", "a\\b.pas", "x..y.pas", QString("a\nb.pas")})
        EXPECT_FALSE(isPlainFileName(name)) << name.toStdString();
}

using IndexFile = MouseCodeTest;

TEST_F(IndexFile, AnIndexReadAndWrittenBackKeepsEveryByte)
{
    const QString dir = copyFixture("index", "index");
    const std::string before = bytesOf(indexPath(dir));
    const IndexRead read = readIndex(dir);
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    // The fixture holds five lines, the second of them blank, with UTF-8 text beyond ASCII in the
    // first.
    ASSERT_EQ(read.index.lines.size(), 5);
    EXPECT_EQ(entryOf(read.index.lines.at(0)).title, QString::fromUtf8("Function Größe"));
    EXPECT_EQ(entryOf(read.index.lines.at(0)).header,
        QString::fromUtf8("function Größe(Wert: integer): string; // € and ß"));
    EXPECT_TRUE(read.index.lines.at(1).isEmpty());
    // Writing the parsed lines back reproduces the file byte for byte.
    ASSERT_TRUE(writeIndex(dir, read.index).isEmpty());
    EXPECT_EQ(bytesOf(indexPath(dir)), before);
}

TEST_F(IndexFile, AMissingIndexIsAnErrorNamingTheFile)
{
    const QString dir = copyFixture("", "empty");
    const IndexRead read = readIndex(dir);
    // A missing index gives no lines and an error with the full index path.
    EXPECT_TRUE(read.index.lines.isEmpty());
    EXPECT_TRUE(read.error.contains(indexPath(dir))) << read.error.toStdString();
}

TEST_F(IndexFile, AFailedWriteLeavesTheOldIndexWhole)
{
    const QString dir = copyFixture("funcs", "funcs");
    const std::string before = bytesOf(indexPath(dir));
    FunctionIndex bigger;
    // One hundred lines of at least 410 characters each (399 plus "function F;"), far above the
    // 4096-byte limit, so the write must fail.
    for (int i = 0; i < 100; ++i)
        bigger.lines.append(
            indexLine({QString("Function F%1").arg(i), QString("F%1.pas").arg(i), "function F;"}));
    QString error;
    {
        // The limit lasts only for this block, so the reads below are not limited.
        const test::FileSizeLimit full(4096);
        error = writeIndex(dir, bigger);
    }
    EXPECT_TRUE(error.contains(indexPath(dir))) << error.toStdString();
    EXPECT_EQ(bytesOf(indexPath(dir)), before);
    // No temporary file is left beside it.
    EXPECT_EQ(test::filesIn(dir), (QStringList{"Beep.pas", "FuncProp.txt", "GetValue.pas", "ShowList.pas"}));
}

TEST_F(IndexFile, AReadOnlyFolderKeepsItsIndex)
{
    const QString dir = copyFixture("funcs", "funcs");
    const std::string before = bytesOf(indexPath(dir));
    // The folder loses its write bit, so creating any file in it should fail.
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner);
    // Whoever may write anyway (root) cannot show the refusal here.
    const bool writable = mirabo::test::writeFile((dir + "/probe").toStdString(), "x");
    QString error;
    if (!writable)
        error = writeIndex(dir, sample());
    QFile::remove(dir + "/probe");
    // Permissions are restored before the skip so the temporary directory can still be removed.
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (writable)
        GTEST_SKIP() << "the folder's permissions do not stop this user";
    EXPECT_TRUE(error.contains(indexPath(dir))) << error.toStdString();
    EXPECT_EQ(bytesOf(indexPath(dir)), before);
}

TEST_F(IndexFile, AnIndexInAFolderThatIsGoneIsNotWritten)
{
    const QString dir = path("gone");
    const QString error = writeIndex(dir, sample());
    // writeIndex does not create the missing folder; it reports the index path instead.
    EXPECT_TRUE(error.contains(indexPath(dir))) << error.toStdString();
    EXPECT_FALSE(QFile::exists(indexPath(dir)));
}

}  // namespace
}  // namespace mirabo::mousecode
