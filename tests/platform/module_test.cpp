/*
 * Exercises the platform's dynamic module loader and directory helpers. A Module loads the test
 * library, binds an exported function and can be moved, while failed loads and missing symbols
 * leave an error string naming the cause. moduleDirectory maps an address to the directory of the
 * binary containing it, and listFiles returns sorted names of matching entries in a folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "platform/module.h"
#include "tests/support/temp_dir.h"

using mirabo::platform::Module;

namespace {

using TwicePlusOne = int (*)(int);

// Resolves symlinks and relative parts, giving the same form as the directory moduleDirectory is
// expected to return.
std::string parentOf(const std::string& file)
{
    return std::filesystem::canonical(file).parent_path().string();
}

}  // namespace

TEST(Module, LoadsAndBindsAnEntryPoint)
{
    mirabo::platform::Module module(TEST_MODULE_FILE);
    ASSERT_TRUE(module.isLoaded()) << module.errorString();
    auto fn = module.function<TwicePlusOne>("mirabo_test_twice_plus_one");
    ASSERT_NE(fn, nullptr) << module.errorString();
    // The library function doubles and adds one: 20 gives 41 here, and 1 gives 3 below.
    EXPECT_EQ(fn(20), 41);
    EXPECT_TRUE(module.errorString().empty());

    // The driver's own directory, found from an address inside it.
    EXPECT_EQ(
        mirabo::platform::moduleDirectory(reinterpret_cast<const void*>(fn)), parentOf(TEST_MODULE_FILE));

    mirabo::platform::Module moved(std::move(module));
    // After the move the source no longer holds the library, while the new object still resolves
    // symbols.
    EXPECT_FALSE(module.isLoaded());
    EXPECT_EQ(moved.function<TwicePlusOne>("mirabo_test_twice_plus_one")(1), 3);
}

TEST(Module, ReportsLoaderErrors)
{
    mirabo::test::TempDir dir;
    ASSERT_TRUE(mirabo::test::writeFile(dir.file("broken.trg"), "this is not an ELF object\n"));
    struct Case {
        std::string file;
        std::string errorMentions;
    };
    const Case cases[] = {
        {dir.file("missing.trg"), "No such file"},
        {dir.file("broken.trg"), "broken.trg"},
        {dir.path().string(), "directory"},
    };
    for (const Case& c : cases) {
        mirabo::platform::Module module(c.file);
        EXPECT_FALSE(module.isLoaded()) << c.file;
        EXPECT_NE(module.errorString().find(c.errorMentions), std::string::npos) << module.errorString();
        // A Module that failed to load still answers symbol lookups, with null.
        EXPECT_EQ(module.symbol("anything"), nullptr);
    }

    mirabo::platform::Module module(TEST_MODULE_FILE);
    ASSERT_TRUE(module.isLoaded());
    EXPECT_EQ(module.symbol("no_such_entry_point"), nullptr);
    EXPECT_NE(module.errorString().find("no_such_entry_point"), std::string::npos) << module.errorString();
}

TEST(Module, DirectoryOfLibraryAndProgram)
{
    // The platform library itself and the test program.
    EXPECT_EQ(mirabo::platform::moduleDirectory(reinterpret_cast<const void*>(&mirabo::platform::listFiles)),
        std::string(MIRABO_BINARY_DIR) + "/lib");
    static int inProgram = 0;
    EXPECT_EQ(mirabo::platform::moduleDirectory(&inProgram), std::string(MIRABO_BINARY_DIR) + "/tests");
    // A null address has no containing binary and gives an empty string.
    EXPECT_EQ(mirabo::platform::moduleDirectory(nullptr), "");
}

TEST(Module, ListsMatchingRegularFilesSorted)
{
    mirabo::test::TempDir dir;
    for (const char* name : {"b.trg", "a.trg", "UPPER.TRG", "c.trg.bak", "d.prt", ".hidden.trg", "a b.trg"})
        ASSERT_TRUE(mirabo::test::writeFile(dir.file(name), "x"));
    ASSERT_EQ(mkdir(dir.file("folder.trg").c_str(), 0700), 0);
    std::filesystem::create_symlink(dir.file("b.trg"), dir.file("link.trg"));
    std::filesystem::create_symlink(dir.file("gone"), dir.file("dangling.trg"));

    using Names = std::vector<std::string>;
    // Matching ignores case (UPPER.TRG matches *.trg) and accepts hidden names, names with blanks
    // and a symlink to a regular file. Directories, dangling links and names with a further suffix
    // are left out. Results are sorted by byte value, so uppercase comes before lowercase.
    EXPECT_EQ(mirabo::platform::listFiles(dir.path().string(), "*.trg"),
        (Names{".hidden.trg", "UPPER.TRG", "a b.trg", "a.trg", "b.trg", "link.trg"}));
    EXPECT_EQ(mirabo::platform::listFiles(dir.path().string(), "?.prt"), Names{"d.prt"});
    EXPECT_EQ(mirabo::platform::listFiles(dir.path().string(), "login.so"), Names{});
    EXPECT_EQ(mirabo::platform::listFiles(dir.file("no-such-folder"), "*"), Names{});
}
