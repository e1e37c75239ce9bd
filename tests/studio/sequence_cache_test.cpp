/*
 * Tests SequenceCache and the load and save functions around it against real files in temporary
 * directories. The tests cover scanning order, which of two same-named files is found, how putText
 * keys entries, saving into the cache, failed reads and writes, and whether the threaded load
 * matches a plain one-by-one read. Test files come from sequenceBytes, a one-command chain whose
 * header description tells them apart. descriptionOf reads that description back as the first
 * cached line. Some tests change process-wide state before the calls that read it: the
 * machine-scope scan setting, the file size limit and the SIGXFSZ handler.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <csignal>
#include <filesystem>
#include <sys/resource.h>

#include "platform/codepage.h"
#include "platform/settings.h"
#include "studio/sequence/file_lines.h"
#include "studio/sequence/sequence_cache.h"
#include "studio/sequence/sequence_commands.h"
#include "studio/sequence/sequence_error.h"
#include "studio/sequence/sequence_file.h"
#include "tests/studio/sequence_builder.h"
#include "tests/support/temp_dir.h"

using namespace mirabo::studio;
using mirabo::platform::Settings;
using mirabo::test::readFile;
using mirabo::test::TempDir;
using mirabo::test::writeFile;
namespace fs = std::filesystem;

namespace {

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

// Distinct sequences whose description tells them apart.
std::string sequenceBytes(const QString& description)
{
    SequenceHeader header;
    header.description = description;
    return bytesFromLines(sequenceLines(mirabo::studio::test::chain({"2"}), header));
}

QString descriptionOf(const SequenceCache& cache, const QString& name)
{
    // value(0) returns an empty string when the name is not cached, so a missing entry reads as an
    // empty description.
    return cache.getText(name).value(0);
}

void setScanSubDir(const char* value)
{
    // ASSERT in a void helper ends only this helper, not the calling test.
    ASSERT_TRUE(mirabo::platform::Settings::setValue(
        mirabo::platform::Settings::Scope::Machine, studioSettingsKey, scanSubDirValue, value));
}

TEST(SeqLoader, ScanListsADirectorysFilesBeforeDescendingDepthFirst)
{
    TempDir dir;
    fs::create_directories(dir.path() / "sub" / "deeper");
    fs::create_directories(dir.path() / "other");
    // notes.txt and the file named SEQ must not match. b.seq checks that the pattern ignores case.
    for (const char* name :
        {"A.SEQ", "b.seq", "notes.txt", "SEQ", "sub/S.SEQ", "sub/deeper/D.SEQ", "other/O.SEQ"})
        ASSERT_TRUE(writeFile(dir.file(name), "x\r\n"));
    // A directory named like a sequence and a symlink looping back to the root must not be listed
    // or followed.
    fs::create_directory(dir.path() / "dir.SEQ");
    fs::create_directory_symlink(dir.path(), dir.path() / "sub" / "loop");

    QStringList flat;
    SequenceCache::scanFiles(q(dir.path()), "*.SEQ", false, flat);
    flat.sort();
    EXPECT_EQ(flat, (QStringList{q(dir.file("A.SEQ")), q(dir.file("b.seq"))}));

    QStringList all;
    SequenceCache::scanFiles(q(dir.path()), "*.SEQ", true, all);
    // Five means the two top files plus S, D and O. The dir.SEQ directory or a followed loop would
    // add more.
    ASSERT_EQ(all.size(), 5) << all.join(" ").toStdString();
    const auto at = [&](const char* name) { return all.indexOf(q(dir.file(name))); };
    // Every top-level file precedes every subdirectory file, and D directly follows S, so deeper
    // is read before the next directory under sub.
    EXPECT_LT(std::max(at("A.SEQ"), at("b.seq")), std::min(at("sub/S.SEQ"), at("other/O.SEQ")));
    EXPECT_EQ(at("sub/deeper/D.SEQ"), at("sub/S.SEQ") + 1);
}

TEST(SeqLoader, TwoFilesOfOneNameWithAndWithoutSubdirectoryScanning)
{
    TempDir dir;
    fs::create_directories(dir.path() / "nested" / "more");
    ASSERT_TRUE(writeFile(dir.file("A.SEQ"), sequenceBytes("top")));
    ASSERT_TRUE(writeFile(dir.file("nested/more/A.SEQ"), sequenceBytes("nested")));

    struct Case {
        const char* setting;
        QStringList rows;
    };
    // The setting persists between iterations. Only the exact value TRUE enables subdirectories:
    // unset, FALSE and lowercase true list just the top file.
    for (const Case& c : {Case{nullptr, {"A.SEQ"}}, Case{"FALSE", {"A.SEQ"}}, Case{"true", {"A.SEQ"}},
             Case{"TRUE", {"A.SEQ", "A.SEQ"}}}) {
        SCOPED_TRACE(c.setting ? c.setting : "unset");
        if (c.setting)
            setScanSubDir(c.setting);
        SequenceCache cache;
        EXPECT_EQ(updateSequenceList(cache, q(dir.path())), c.rows);
        // Lookup ignores case, and with both files listed the top directory's own copy is the one
        // found.
        EXPECT_EQ(descriptionOf(cache, "a.seq"), "top") << "the directory's own file is found first";
        ObjectList objects;
        SequenceHeader header;
        readSequence(cache, "A.SEQ", objects, header);
        EXPECT_EQ(header.description, "top");
        // The first cache entry holds the top file's full path.
        EXPECT_EQ(cache.Sequences.front().second->Filename, q(dir.file("A.SEQ")));
    }
    SequenceCache cache;
    // An empty directory yields no rows.
    EXPECT_TRUE(updateSequenceList(cache, QString()).isEmpty());
}

TEST(SeqLoader, PutTextReplacesTheFirstEntryOrAddsOneUnderTheBareName)
{
    SequenceCache cache;
    // A new entry is keyed and named by the bare file name. A later put with another case and
    // directory replaces it instead of adding one.
    cache.putText("/somewhere/NEW.SEQ", {"one"});
    ASSERT_EQ(cache.Sequences.size(), 1u);
    EXPECT_EQ(cache.Sequences[0].first, "NEW.SEQ");
    EXPECT_EQ(cache.Sequences[0].second->Filename, "NEW.SEQ");
    cache.putText("/elsewhere/new.seq", {"two"});
    ASSERT_EQ(cache.Sequences.size(), 1u);
    EXPECT_EQ(cache.getText("New.Seq"), QStringList{"two"});
    EXPECT_EQ(cache.getText("OTHER.SEQ"), QStringList{});
    // freeAll reports success and leaves no entries.
    EXPECT_TRUE(cache.freeAll());
    EXPECT_TRUE(cache.Sequences.empty());
}

TEST(SeqLoader, ASavedSequenceIsCachedAndListedOnceAfterAnUpdate)
{
    TempDir dir;
    ASSERT_TRUE(writeFile(dir.file("OLD.SEQ"), sequenceBytes("old")));
    SequenceCache cache;
    updateSequenceList(cache, q(dir.path()));
    SequenceHeader header;
    header.description = "new";
    // writeSequence also caches the lines under the bare name, so Filename is NEW.SEQ until a
    // rescan stores the full path.
    writeSequence(mirabo::studio::test::chain({"2", "3"}), header, q(dir.file("NEW.SEQ")), cache);
    const CachedSequence* saved = cache.find("NEW.SEQ");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->Filename, "NEW.SEQ");
    EXPECT_EQ(saved->lines(), loadLines(q(dir.file("NEW.SEQ"))));

    // The rescan lists NEW.SEQ once, not once for the saved entry and again for the file.
    QStringList rows = updateSequenceList(cache, q(dir.path()));
    rows.sort();
    EXPECT_EQ(rows, (QStringList{"NEW.SEQ", "OLD.SEQ"}));
    EXPECT_EQ(cache.find("NEW.SEQ")->Filename, q(dir.file("NEW.SEQ")));
}

TEST(SeqLoader, AFileThatCannotBeReadStopsTheLoadKeepingWhatWasRead)
{
    TempDir dir;
    for (const char* name : {"A.SEQ", "B.SEQ", "C.SEQ", "D.SEQ"})
        ASSERT_TRUE(writeFile(dir.file(name), sequenceBytes(name)));
    // A regular file by its type whose reading fails with an I/O error.
    fs::create_symlink("/proc/self/mem", dir.path() / "BAD.SEQ");
    QStringList order;
    SequenceCache::scanFiles(q(dir.path()), "*.SEQ", false, order);
    // Scan order tells at which index the unreadable file is met.
    const qsizetype bad = order.indexOf(q(dir.file("BAD.SEQ")));
    ASSERT_GE(bad, 0);

    SequenceCache cache;
    try {
        // loadAll throws at BAD.SEQ with a message naming it.
        cache.loadAll(q(dir.path()), "*.SEQ", false);
        FAIL() << "no error";
    } catch (const SequenceError& e) {
        EXPECT_TRUE(e.message().startsWith(q(dir.file("BAD.SEQ")) + ": cannot read")) << e.what();
    }
    // The cache holds exactly the files scanned before BAD.SEQ, in scan order, and none after.
    ASSERT_EQ(cache.Sequences.size(), static_cast<size_t>(bad));
    for (qsizetype i = 0; i < bad; ++i)
        EXPECT_EQ(cache.Sequences[static_cast<size_t>(i)].second->Filename, order[i]);
}

TEST(SeqLoader, AWriteIntoAMissingDirectoryFailsAndLeavesTheCache)
{
    TempDir dir;
    SequenceCache cache;
    // A cached entry under the same name, which the failed write must not replace.
    cache.putText("X.SEQ", {"cached"});
    try {
        writeSequence(mirabo::studio::test::chain({"2"}), {}, q(dir.file("missing/X.SEQ")), cache);
        FAIL() << "no error";
    } catch (const SequenceError& e) {
        EXPECT_TRUE(e.message().contains("missing/X.SEQ: cannot write")) << e.what();
    }
    EXPECT_EQ(cache.getText("X.SEQ"), QStringList{"cached"});
}

// A real failure half-way through the write: the file size limit stops it
// after the first kilobyte. The old sequence must survive untouched.
TEST(SeqLoader, AWriteThatFailsHalfWayLeavesTheExistingFileWhole)
{
    TempDir dir;
    const std::string old = sequenceBytes("old");
    ASSERT_TRUE(writeFile(dir.file("KEEP.SEQ"), old));
    // Eight commands with 20 script lines each make the file well over the 1024-byte limit set
    // below.
    ObjectList big = mirabo::studio::test::chain({"2", "2", "2", "2", "2", "2", "2", "2"});
    for (int i = 0; i < big.count(); ++i)
        big.at(i).SCRIPT_EXEC_ = QStringList(20, QStringLiteral("writeln('a line of some length');"));
    SequenceCache cache;
    cache.putText("KEEP.SEQ", {"cached"});

    // With SIGXFSZ ignored, a write past the limit fails with "File too large" instead of ending
    // the process.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit is lowered, so the saved limit can be set again afterwards.
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool failed = false;
    try {
        writeSequence(big, {}, q(dir.file("KEEP.SEQ")), cache);
    } catch (const SequenceError& e) {
        failed = true;
        EXPECT_TRUE(e.message().contains("KEEP.SEQ: cannot write: File too large")) << e.what();
    }
    // The limit is restored right after the write, so the rest of this test and later tests write
    // without it.
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_TRUE(failed);
    // The old bytes, the cached entry and a directory holding one file show the failed write
    // touched nothing and left no temporary file.
    EXPECT_EQ(readFile(dir.file("KEEP.SEQ")), old);
    EXPECT_EQ(cache.getText("KEEP.SEQ"), QStringList{"cached"});
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1) << "temporary file left";

    // Without the limit the same write succeeds and the file holds exactly the cached lines'
    // bytes.
    writeSequence(big, {}, q(dir.file("KEEP.SEQ")), cache);
    EXPECT_EQ(readFile(dir.file("KEEP.SEQ")), bytesFromLines(cache.getText("KEEP.SEQ")));
}

TEST(SeqLoader, ReplacingAFileKeepsItsPermissions)
{
    TempDir dir;
    ASSERT_TRUE(writeFile(dir.file("P.SEQ"), sequenceBytes("p")));
    // Owner read-write plus group read, which saveBytes must keep when it replaces the file.
    fs::permissions(
        dir.path() / "P.SEQ", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    saveBytes(q(dir.file("P.SEQ")), sequenceBytes("q"));
    EXPECT_EQ(fs::status(dir.path() / "P.SEQ").permissions(),
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// The cache read one file after another, line by line, as the load did
// before it read on several threads and kept the bytes.
struct Entry {
    // Key, full file name and decoded lines of one entry. The defaulted == compares all three.
    QString key;
    QString filename;
    QStringList lines;
    bool operator==(const Entry&) const = default;
};

// Reference load: scanFiles order, then loadLines on each file in turn, keyed by sequenceKey.
std::vector<Entry> readOneByOne(const QString& directory, bool recursive)
{
    QStringList files;
    SequenceCache::scanFiles(directory, "*.SEQ", recursive, files);
    std::vector<Entry> entries;
    for (const QString& file : files)
        entries.push_back({sequenceKey(file), file, loadLines(file)});
    return entries;
}

// Entries in the cache's own order, for comparison with the reference load.
std::vector<Entry> cached(const SequenceCache& cache)
{
    std::vector<Entry> entries;
    for (const auto& [key, sequence] : cache.Sequences)
        entries.push_back({key, sequence->Filename, sequence->lines()});
    return entries;
}

// Line ends of every kind, bytes where Windows-1252 and Latin-1 differ, files
// without a final break, empty files, and enough files that the reading is
// shared between threads, in a directory tree with names that repeat.
TEST(SeqLoader, TheLoadGivesTheEntriesOfReadingEveryFileInTurn)
{
    TempDir dir;
    fs::create_directories(dir.path() / "sub" / "deeper");
    struct Case {
        std::string bytes;
        QStringList lines;
    };
    // The characters for bytes 0x80 and 0x9F come from the codepage table. 0xE9 and 0xFF map to é
    // and ÿ in both encodings.
    const QString euro(QChar(mirabo::platform::codepage::ansiToUnicode(0x80)));
    const QString yDiaeresis(QChar(mirabo::platform::codepage::ansiToUnicode(0x9F)));
    // Lone CR and LF each end a line. A last line without a break is kept. A trailing lone CR adds
    // one empty line, so "x\r\n\r" gives "x" and "".
    const std::vector<Case> cases{
        {"", {}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\rc", {"a", "b", "c"}},
        {"\r\n\r\n\r\n", {"", "", ""}},
        {"x\r\n\r", {"x", ""}},
        {"\x80 \x9f\r\n\xe9\xff\r\n", {euro + " " + yDiaeresis, QStringLiteral(u"\u00e9\u00ff")}},
        {"plain \xe9 only\r\n", {QStringLiteral(u"plain \u00e9 only")}},
        {sequenceBytes("whole"), sequenceLines(mirabo::studio::test::chain({"2"}), {"whole", {}, {}, {}})},
    };
    // i%3 picks the directory and i%8 the case, so F7 lies in sub/ and holds the whole-sequence
    // bytes.
    for (int i = 0; i < 300; ++i) {
        const std::string where = i % 3 == 0 ? "" : i % 3 == 1 ? "sub/" : "sub/deeper/";
        ASSERT_TRUE(writeFile(dir.file(where + "F" + std::to_string(i) + ".SEQ"),
            cases[static_cast<size_t>(i) % cases.size()].bytes));
    }

    for (bool recursive : {false, true}) {
        SCOPED_TRACE(recursive ? "recursive" : "flat");
        SequenceCache cache;
        cache.loadAll(q(dir.path()), "*.SEQ", recursive);
        // Only every third file sits at the top, so a flat load finds 100.
        ASSERT_EQ(cache.Sequences.size(), recursive ? 300u : 100u);
        const std::vector<Entry> entries = cached(cache);
        // Same keys, names, lines and order as the sequential read, so the threaded load keeps
        // scan order.
        EXPECT_TRUE(entries == readOneByOne(q(dir.path()), recursive));
        for (const Entry& entry : entries) {
            // mid(1) drops the F and chopped(4) drops .SEQ. F12.SEQ gives 12, and 12%8 = 4 selects
            // "x\r\n\r".
            const auto i = static_cast<size_t>(QStringView(entry.key).mid(1).chopped(4).toInt());
            EXPECT_EQ(entry.lines, cases[i % cases.size()].lines) << entry.key.toStdString();
        }
    }
}

}  // namespace
