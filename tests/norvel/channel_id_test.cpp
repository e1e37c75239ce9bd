#include <gtest/gtest.h>

#include <filesystem>

#include "norvel/channel_id.h"
#include "tests/support/temp_dir.h"

using mirabo::norvel::channelIdsMatch;
using mirabo::norvel::splitChannelId;
using mirabo::test::TempDir;
using mirabo::test::writeFile;

namespace {

class ChannelId : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(writeFile(file, "x"));
        ASSERT_TRUE(writeFile(other, "x"));
    }
    TempDir dir;
    const std::string file = dir.file("Alpha.chn");
    const std::string other = dir.file("Beta.chn");
};

TEST_F(ChannelId, FindsTheFirstTokenOfEachKind)
{
    struct Row {
        std::string text;
        std::optional<std::string> object, host, port, file;
    };
    const std::string upper = dir.path().string() + "/ALPHA.chn";
    const std::string longHost(300, 'h');
    const Row rows[] = {
        {file + ";NE=Alpha,EQ=Term1;ldap.example.org;389", "NE=Alpha,EQ=Term1", "ldap.example.org", "389",
            file},
        {";;" + file + ";;", std::nullopt, std::nullopt, std::nullopt, file},
        // Only the first of a kind counts; a digit-only word is a port, not a host.
        {"389;1234;h1;h2;a=b;c=d", "a=b", "h1", "389", std::nullopt},
        {"10.0.0.7;636", std::nullopt, "10.0.0.7", "636", std::nullopt},
        // A drive path parses as a list but is no object.
        {"C:\\a=b", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        // Missing files and directories are no file tokens.
        {upper + ";" + dir.path().string(), std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"my-host;x.y", std::nullopt, "x.y", std::nullopt, std::nullopt},
        // Tokens are cut to 255 characters.
        {longHost, std::nullopt, std::string(255, 'h'), std::nullopt, std::nullopt},
    };
    for (const Row& row : rows) {
        const auto tokens = splitChannelId(row.text);
        EXPECT_EQ(tokens.object, row.object) << row.text;
        EXPECT_EQ(tokens.host, row.host) << row.text;
        EXPECT_EQ(tokens.port, row.port) << row.text;
        EXPECT_EQ(tokens.file, row.file) << row.text;
    }
}

TEST_F(ChannelId, MatchRule)
{
    // Letter case of a path counts on disk, so the second spelling must exist
    // for it to be a file token at all.
    const std::string lower = dir.file("gamma.chn");
    const std::string upper = dir.file("GAMMA.chn");
    ASSERT_TRUE(writeFile(lower, "x"));
    ASSERT_TRUE(writeFile(upper, "x"));
    struct Row {
        std::string a, b;
        bool match;
    };
    const Row rows[] = {
        {lower, upper, true},
        {file, file + ";", true},
        {file, other, false},
        // Object, host and port decide, whatever the files.
        {file + ";NE=A,EQ=T;h.org;389", other + ";ne=a,eq=t;H.ORG;389", true},
        {file + ";NE=A,EQ=T;h.org;389", file + ";NE=A,EQ=T;other.org;389", false},
        {file + ";NE=A,EQ=T;h.org;389", file + ";NE=A,EQ=T;h.org;636", false},
        {file + ";NE=A,EQ=T;h.org;389", file + ";NE=B,EQ=T;h.org;389", false},
        // Only one side complete: the files decide.
        {file + ";NE=A,EQ=T;h.org;389", file, true},
        {file + ";NE=A,EQ=T;h.org", other + ";NE=A,EQ=T;h.org", false},
        // Without file tokens and without the full set nothing matches.
        {"NE=A;h.org", "NE=A;h.org", false},
        {"", "", false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(channelIdsMatch(row.a.c_str(), row.b.c_str()), row.match) << row.a << " / " << row.b;
        EXPECT_EQ(channelIdsMatch(row.b.c_str(), row.a.c_str()), row.match) << row.b << " / " << row.a;
    }
    EXPECT_FALSE(channelIdsMatch(nullptr, nullptr));
    EXPECT_FALSE(channelIdsMatch(file.c_str(), nullptr));
}

}  // namespace
