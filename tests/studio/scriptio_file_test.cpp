// The local file functions as scripts call them: their 0/-1 results, the
// directory listing into a numbered list and the ways of writing a line.
#include <gtest/gtest.h>

#include <QDir>
#include <filesystem>
#include <optional>

#include "tests/studio/scriptio_script.h"
#include "tests/support/qt_printers.h"

using namespace mirabo::studio::test;
using mirabo::test::readFile;
using mirabo::test::TempDir;
using mirabo::test::writeFile;

namespace {

// Turns a std::string path into a QString so it can fill a %1 marker in the script text.
QString q(const std::string& path)
{
    return QString::fromStdString(path);
}

// Puts the program back in the directory it started in, whatever the test did.
class KeepCurrentDirectory {
public:
    // Runs at the end of the test's scope even when an ASSERT returns early.
    ~KeepCurrentDirectory() { QDir::setCurrent(saved_); }

private:
    // Read when the object is built, so it must be declared before anything changes the directory.
    QString saved_ = QDir::currentPath();
};

TEST(FileFunctions, ExistsDeleteAndChangeDirectory)
{
    // Needed because the script's chdir changes the current directory of the whole process.
    KeepCurrentDirectory keep;
    Studio s;
    TempDir t;
    ASSERT_TRUE(writeFile(t.file("here.txt"), "x"));
    ASSERT_TRUE(writeFile(t.file("gone.txt"), "x"));
    std::filesystem::create_directory(t.path() / "sub");
    const QString out = runScript(s,
        QStringLiteral("begin\n"
                       "  writeln(fileexists('%1/here.txt'), ' ', fileexists('%1/none.txt'), ' ',"
                       " fileexists('%1/sub'));\n"
                       "  writeln(deletefile('%1/gone.txt'), ' ', deletefile('%1/gone.txt'), ' ',"
                       " deletefile('%1/sub'));\n"
                       "  writeln(chdir('%1/none'), ' ', chdir('%1/sub'));\n"
                       "  writeln(fileexists('../here.txt'));\n"
                       "end.")
            .arg(q(t.path().string())));
    // fileexists gives 0 for here.txt and -1 both for a missing name and for the directory;
    // deletefile gives 0 once, then -1 on the second try and -1 for a directory; chdir gives -1
    // for a missing directory and 0 for sub, after which ../here.txt is found relative to sub.
    EXPECT_EQ(out, "0 -1 -1\n0 -1 -1\n-1 0\n0\n");
    EXPECT_FALSE(std::filesystem::exists(t.path() / "gone.txt"));
    EXPECT_TRUE(std::filesystem::is_directory(t.path() / "sub"));
    // canonical resolves the temporary path the way current_path reports the process's directory,
    // so the two compare equal after the script's chdir.
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(t.path() / "sub"));
}

// One dir call: mask is put after the temporary directory, result is what dir returns and list is
// what list 3 must hold afterwards.
struct DirCase {
    const char* name;
    const char* mask;  // relative to the test's directory
    int result;
    QStringList list;
};

class Dir : public ::testing::TestWithParam<DirCase> { };

TEST_P(Dir, ListsMatchesWithTheirSizes)
{
    const DirCase& c = GetParam();
    Studio s;
    TempDir t;
    ASSERT_TRUE(writeFile(t.file("a.log"), "abc"));
    ASSERT_TRUE(writeFile(t.file("b.log"), ""));
    ASSERT_TRUE(writeFile(t.file(".hidden.log"), "12345"));
    ASSERT_TRUE(writeFile(t.file("notes"), "1234567"));
    std::filesystem::create_directory(t.path() / "sub.log");
    // Seeded so the failing cases can show that dir leaves the list untouched when it returns -1.
    s.state.data.lists.at(3) = QStringList{"before"};
    const QString out = runScript(
        s, QStringLiteral("begin writeln(dir(3, '%1/%2')); end.").arg(q(t.path().string()), c.mask));
    EXPECT_EQ(out, QString::number(c.result) + u'\n');
    EXPECT_EQ(s.state.data.lists.at(3), c.list);
}

// Ten blanks separate a name from its size in every entry, e.g. "a.log" + gap + "3" for the
// three-byte file.
const QString gap(10, u' ');

// *.log also matches the hidden file and the directory sub.log, which is listed with size 0; *.*
// matches notes too, though it has no dot; entries come in name order; no match and a missing
// directory both give -1 and keep "before".
INSTANTIATE_TEST_SUITE_P(Cases, Dir,
    ::testing::Values(
        DirCase{"pattern", "*.log", 0,
            {".hidden.log" + gap + "5", "a.log" + gap + "3", "b.log" + gap + "0", "sub.log" + gap + "0"}},
        DirCase{"every_entry", "*.*", 0,
            {".hidden.log" + gap + "5", "a.log" + gap + "3", "b.log" + gap + "0", "notes" + gap + "7",
                "sub.log" + gap + "0"}},
        DirCase{"one_name", "a.log", 0, {"a.log" + gap + "3"}}, DirCase{"no_match", "*.txt", -1, {"before"}},
        DirCase{"missing_directory", "nope/*.*", -1, {"before"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FileFunctions, DirWithoutAPathSearchesTheCurrentDirectory)
{
    KeepCurrentDirectory keep;
    Studio s;
    TempDir t;
    ASSERT_TRUE(writeFile(t.file("x.seq"), "ab"));
    // dir gets only a mask, so it searches wherever the process currently is; keep puts the
    // directory back.
    ASSERT_TRUE(QDir::setCurrent(q(t.path().string())));
    EXPECT_EQ(runScript(s, "begin writeln(dir(0, '*.seq')); end."), "0\n");
    EXPECT_EQ(s.state.data.lists.at(0), QStringList{"x.seq" + gap + "2"});
}

// One run of savetofile calls on log.txt: results is each call's result followed by a blank, after
// is the file's bytes at the end.
struct SaveCase {
    const char* name;
    std::optional<std::string> before;  // nothing: the file does not exist
    QStringList calls;                  // savetofile(data, file, mode) argument texts, the file left out
    const char* results;
    std::string after;
};

class Save : public ::testing::TestWithParam<SaveCase> { };

TEST_P(Save, WritesLinesByMode)
{
    const SaveCase& c = GetParam();
    Studio s;
    TempDir t;
    const std::string file = t.file("log.txt");
    if (c.before) {
        ASSERT_TRUE(writeFile(file, *c.before));
    }
    QString body;
    for (const QString& call : c.calls) {
        // Each call text is "data|mode"; the file path goes between the two when the script line
        // is built.
        const QStringList args = call.split(u'|');
        body += QStringLiteral("  write(savetofile('%1', '%2', %3), ' ');\n").arg(args[0], q(file), args[1]);
    }
    EXPECT_EQ(runScript(s, "begin\n" + body + "end."), c.results);
    EXPECT_EQ(readFile(file), c.after);
}

// A missing file is created whatever the mode; on an existing file mode 0 replaces, mode 1 appends
// and any other mode returns -1 and leaves the file alone; each line ends in CRLF, and the last
// case expects each of its two characters as one byte of the code page it is named for.
INSTANTIATE_TEST_SUITE_P(Cases, Save,
    ::testing::Values(SaveCase{"new_file_any_mode", std::nullopt, {"x|7"}, "0 ", "x\r\n"},
        SaveCase{"new_file_replace", std::nullopt, {"x|0"}, "0 ", "x\r\n"},
        SaveCase{"append_twice", std::nullopt, {"a|1", "a|1"}, "0 0 ", "a\r\na\r\n"},
        SaveCase{"replace_twice", std::nullopt, {"a|0", "b|0"}, "0 0 ", "b\r\n"},
        SaveCase{"replace_existing", "old\r\nlines\r\n", {"a|0"}, "0 ", "a\r\n"},
        SaveCase{"append_existing", "old\r\n", {"a|1"}, "0 ", "old\r\na\r\n"},
        SaveCase{"other_mode_on_existing", "old\r\n", {"a|7"}, "-1 ", "old\r\n"},
        SaveCase{"windows_1252", std::nullopt, {"\xc3\xa4\xe2\x82\xac|0"}, "0 ", "\xe4\x80\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FileFunctions, AFileThatCannotBeCreatedEndsTheScript)
{
    Studio s;
    TempDir t;
    try {
        runScript(s,
            QStringLiteral("begin\n  savetofile('x', '%1/nope/log.txt', 1);\nend.")
                .arg(q(t.path().string())));
        ADD_FAILURE() << "no error";
    } catch (const mirabo::script::Error& e) {
        EXPECT_EQ(e.kind, mirabo::script::Error::Kind::Runtime);
        EXPECT_EQ(e.line, 2);
    }
}

}  // namespace
