// Which file of the manual's folder a request below /htmlhelp/ gets: the
// contents page for the left page's link, the manual's own files by name,
// and nothing outside the folder or of a kind the manual is not made of.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "studio/http/manual_files.h"
#include "tests/support/temp_dir.h"

namespace {

using mirabo::studio::manualFile;
using mirabo::test::TempDir;
using mirabo::test::writeFile;

TEST(ManualFiles, ARequestNamesOneFileOfTheManualsFolder)
{
    TempDir dir;
    const std::filesystem::path manual = dir.path() / "manual";
    std::filesystem::create_directories(manual / "sub");
    for (const char* name :
        {"index.html", "functions.html", "style.css", "notes.txt", ".hidden.html", "sub/page.html"})
        ASSERT_TRUE(writeFile((manual / name).string(), "x"));
    // A file beside the folder, which a path could try to reach.
    ASSERT_TRUE(writeFile(dir.file("secret.html"), "x"));

    struct Case {
        const char* path;
        // Empty: nothing is served.
        const char* file;
        const char* type;
    };
    const Case cases[] = {
        {"/htmlhelp/helpindex.html", "index.html", "text/html; charset=utf-8"},
        {"/htmlhelp/index.html", "index.html", "text/html; charset=utf-8"},
        {"/htmlhelp/functions.html", "functions.html", "text/html; charset=utf-8"},
        {"/htmlhelp/style.css", "style.css", "text/css; charset=utf-8"},
        {"/htmlhelp/notes.txt", "", ""},
        {"/htmlhelp/missing.html", "", ""},
        {"/htmlhelp/", "", ""},
        {"/htmlhelp/sub", "", ""},
        {"/htmlhelp/sub/page.html", "", ""},
        {"/htmlhelp/.hidden.html", "", ""},
        {"/htmlhelp/../secret.html", "", ""},
        {"/htmlhelp/..", "", ""},
        {"/htmlhelp/..\\secret.html", "", ""},
        {"/miraboseqpage.html", "", ""},
    };
    const QString folder = QString::fromStdString(manual.string());
    for (const Case& c : cases) {
        const auto file = manualFile(QString::fromLatin1(c.path), folder);
        if (!*c.file) {
            EXPECT_FALSE(file) << c.path << " gives " << file->path.toStdString();
            continue;
        }
        ASSERT_TRUE(file) << c.path;
        EXPECT_TRUE(std::filesystem::equivalent(file->path.toStdString(), manual / c.file)) << c.path;
        EXPECT_EQ(file->contentType.toStdString(), c.type) << c.path;
    }
}

}  // namespace
