// Which program a conversation client starts for a service nobody serves.

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "platform/dde_bus.h"
#include "platform/dde_client.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Creates a shell script at file with read, write and execute rights for the owner only, so the
// lookup finds a runnable program.
void makeProgram(const fs::path& file)
{
    ASSERT_TRUE(mirabo::test::writeFile(file.string(), "#!/bin/sh\n"));
    fs::permissions(file, fs::perms::owner_all);
}

TEST(DdeServerProgram, IsTheServiceInLowerCaseFoundOnAbsolutePathEntries)
{
    mirabo::test::TempDir dir;
    const fs::path onPath = dir.path() / "bin";
    const fs::path here = dir.path() / "here";
    fs::create_directories(onPath);
    fs::create_directories(here);
    makeProgram(onPath / "corvane");
    makeProgram(here / "termx");
    // PATH and the working directory are saved here and restored at the end, because every case
    // rewrites PATH and the process then runs inside here.
    const std::string oldPath = qEnvironmentVariable("PATH").toStdString();
    const fs::path oldDir = fs::current_path();
    fs::current_path(here);

    struct Case {
        const char* service;
        const char* path;
        std::string expected;
    };
    const Case cases[] = {
        {"CORVANE", "bin", (onPath / "corvane").string()},
        // A relative entry would run what lies in the working directory.
        {"TERMX", ".", ""},
        {"TERMX", "", ""},
        // Not a bus name element: no program at all.
        {"../bin/corvane", "bin", ""},
        {"CORVANE;x", "bin", ""},
    };
    for (const Case& c : cases) {
        // The entry "bin" stands for the absolute onPath directory; other entries are used
        // literally, with /usr/bin and /bin appended after them.
        const std::string path = std::string(c.path) == "bin" ? onPath.string() : std::string(c.path);
        setenv("PATH", (path + ":/usr/bin:/bin").c_str(), 1);
        EXPECT_EQ(mirabo::dde::serverProgram(QString::fromLatin1(c.service)).toStdString(), c.expected)
            << c.service << " with PATH " << c.path;
    }
    setenv("PATH", oldPath.c_str(), 1);
    fs::current_path(oldDir);
}

// Valid services get the prefix org.mirabo.dde.; a service that starts with a digit, contains a
// dot or is empty gives an empty name.
TEST(DdeBusName, CarriesTheServiceText)
{
    const std::pair<const char*, const char*> cases[] = {
        {"CORVANE", "org.mirabo.dde.CORVANE"},
        {"Term_2", "org.mirabo.dde.Term_2"},
        {"2TERM", ""},
        {"A.B", ""},
        {"", ""},
    };
    for (const auto& [service, name] : cases)
        EXPECT_EQ(mirabo::dde::busName(QString::fromLatin1(service)), QString::fromLatin1(name)) << service;
}

}  // namespace
