/*
 * Table-driven checks of the path helpers. DirPlusFile joins a directory and a file name into a
 * caller's buffer, GetFilePart finds the name after the last backslash, and FileExists and
 * DirExists test real entries under a temporary directory. Each case pairs an input with its
 * expected result, and a failure prints the input.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"
#include "vireo.h"

using mirabo::test::TempDir;
using mirabo::test::writeFile;

TEST(DirPlusFile, Joins)
{
    struct Case {
        const char* directory;
        const char* file;
        uint32_t bufferSize;
        const char* expected;  // nullptr: does not fit
    };
    // After "C:" or a trailing backslash the name follows directly, while "abc", "." and ".." gain
    // a backslash; a null file acts like an empty one. The buffer must also hold the NUL: "abc\x"
    // needs 6, and a size of 5 gives nullptr.
    const Case cases[] = {
        {"C:", "x", 64, "C:x"},
        {"C:\\", "x", 64, "C:\\x"},
        {"C:\\chn", "x.chn", 64, "C:\\chn\\x.chn"},
        {"C:\\chn\\", "x.chn", 64, "C:\\chn\\x.chn"},
        {"abc", "x", 64, "abc\\x"},
        {"ab", "x", 64, "abx"},
        {".", "x", 64, ".\\x"},
        {"..", "x", 64, "..\\x"},
        {"...", "x", 64, "...\\x"},
        {"", "x", 64, "x"},
        {"abc", "", 64, "abc\\"},
        {"abc", nullptr, 64, "abc\\"},
        {"abc", "x", 6, "abc\\x"},  // 5 characters and the NUL
        {"abc", "x", 5, nullptr},   // no room for the NUL
        {"C:", "x", 3, nullptr},
        {"", "", 1, ""},
        {"", "", 0, nullptr},
    };
    for (const auto& c : cases) {
        char buf[64];
        const char* result = DirPlusFile(buf, c.bufferSize, c.directory, c.file);
        if (c.expected) {
            ASSERT_EQ(result, buf) << c.directory << " + " << (c.file ? c.file : "(none)");
            EXPECT_STREQ(result, c.expected);
        } else {
            EXPECT_EQ(result, nullptr) << c.directory << " size " << c.bufferSize;
        }
    }
}

TEST(GetFilePart, AfterTheLastBackslash)
{
    struct Case {
        const char* path;
        const char* expected;
    };
    // A path with no backslash, forward-slash paths included, gives nullptr, while a trailing
    // backslash gives an empty name.
    const Case cases[] = {
        {"C:\\chn\\x.chn", "x.chn"},
        {"x\\", ""},
        {"\\x", "x"},
        {"/unix/path/x.chn", nullptr},
        {"", nullptr},
        {nullptr, nullptr},
    };
    for (const auto& c : cases) {
        const char* part = GetFilePart(c.path);
        if (c.expected)
            EXPECT_STREQ(part, c.expected) << c.path;
        else
            EXPECT_EQ(part, nullptr) << (c.path ? c.path : "(null)");
    }
}

TEST(FileAndDirExists, OnThisFileSystem)
{
    TempDir dir;
    ASSERT_TRUE(writeFile(dir.file("f"), "x"));
    std::filesystem::create_directory(dir.file("d"));
    std::filesystem::create_symlink(dir.file("f"), dir.file("link-to-f"));
    std::filesystem::create_symlink(dir.file("d"), dir.file("link-to-d"));
    std::filesystem::create_symlink(dir.file("gone"), dir.file("dangling"));
    struct Case {
        std::string name;
        int file;
        int directory;
    };
    // Links are followed, so a dangling link counts as neither; /dev/null counts as a file, and an
    // empty name counts as neither.
    const Case cases[] = {
        {dir.file("f"), 1, 0},
        {dir.file("d"), 0, 1},
        {dir.file("link-to-f"), 1, 0},
        {dir.file("link-to-d"), 0, 1},
        {dir.file("dangling"), 0, 0},
        {dir.file("missing"), 0, 0},
        {"", 0, 0},
        {"/dev/null", 1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileExists(c.name.c_str()), c.file) << c.name;
        EXPECT_EQ(DirExists(c.name.c_str()), c.directory) << c.name;
    }
    EXPECT_EQ(FileExists(nullptr), 0);
    EXPECT_EQ(DirExists(nullptr), 0);
}
