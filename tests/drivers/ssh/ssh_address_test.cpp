// Where ssh.prt connects and as whom: parameters, channel ID tokens, defaults.

#include <gtest/gtest.h>

#include "drivers/ssh/ssh_address.h"

namespace {

// Answers false for every token, so no token of the channel ID counts as an existing file and none
// is skipped on that ground.
bool noFiles(const std::string&)
{
    return false;
}

TEST(SshAddress, ParametersThenChannelIdThenDefaults)
{
    struct Row {
        const char* id;
        const char* params;
        const char* user;
        const char* host;
        uint16_t port;
    };
    // Row by row: user, host and port all come from the ID; with no user@ the local user "local"
    // is taken and the port defaults to 22; the three parameters override all of the ID; ssh.port
    // alone overrides only the port.
    const Row rows[] = {
        {"x.chn;;opr@ne1.example;2222", "", "opr", "ne1.example", 2222},
        {"x.chn;;ne1.example", "", "local", "ne1.example", 22},
        {"x.chn;;opr@ne1.example;2222", "ssh.host=\"10.0.0.5\",ssh.port=\"22\",ssh.user=\"adm\"", "adm",
            "10.0.0.5", 22},
        {"x.chn;;opr@ne1.example", "ssh.port=\"2022\"", "opr", "ne1.example", 2022},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        const auto result = mirabo::ssh::resolveAddress(row.id, row.params, "local", noFiles);
        // ASSERT ends the row before the empty address is dereferenced, and prints the problem
        // text that explains why.
        ASSERT_TRUE(result.address) << result.problem;
        EXPECT_EQ(result.address->user, row.user);
        EXPECT_EQ(result.address->host, row.host);
        EXPECT_EQ(result.address->port, row.port);
    }
}

TEST(SshAddress, ProblemsAreNamed)
{
    struct Row {
        const char* id;
        const char* params;
        const char* localUser;
        const char* problem;
    };
    // The first ID has no host token, the second's port is above 65535, and the third has no
    // ssh.user, no user@ and an empty local user, so each yields no address and its own problem
    // text.
    const Row rows[] = {
        {"x.chn", "", "local",
            "No host: give ssh.host in the protocol parameters or a host in the channel ID"},
        {"x.chn;;ne1", "ssh.port=\"70000\"", "local", "The port \"70000\" is not a number from 1 to 65535"},
        {"x.chn;;ne1", "", "",
            "No user: give ssh.user in the protocol parameters or user@host in the channel ID"},
    };
    for (const Row& row : rows) {
        const auto result = mirabo::ssh::resolveAddress(row.id, row.params, row.localUser, noFiles);
        EXPECT_FALSE(result.address);
        EXPECT_EQ(result.problem, row.problem);
    }
}

}  // namespace
