/*
 * Checks how the telnet resolveAddress picks host and port: telnet.host and telnet.port override
 * the channel ID, and the port defaults to 23. The callback marks only "chn/site" as an existing
 * file, so that token is skipped while the similar "site" becomes the host. Rows with a null host
 * expect no address and a non-empty problem: a lone port, an empty host, port 0 and a port with
 * trailing letters.
 */
#include <gtest/gtest.h>

#include "drivers/telnet/telnet_address.h"

namespace {

bool onlyChannelFileExists(const std::string& token)
{
    return token == "chn/site";
}

TEST(TelnetAddress, FromParametersOrChannelId)
{
    struct Row {
        const char* id;
        const char* params;
        const char* host;  // nullptr: no address
        uint16_t port;
    };
    // The second ID has an NE=...,EQ=... token before the host, and resolution still finds the
    // host and port after it.
    const Row rows[] = {
        {"x.chn;127.0.0.1;2323", "", "127.0.0.1", 2323},
        {"/srv/chn/a.chn;NE=Alpha,EQ=T1;exchange-1.example;2323", "", "exchange-1.example", 2323},
        {"/srv/chn/a.chn;router7", "", "router7", 23},
        // An existing file is never a host, whatever its name.
        {"chn/site;10.1.1.1", "", "10.1.1.1", 23},
        {"site;10.1.1.1", "", "site", 23},
        {"x.chn;127.0.0.1;2323", "telnet.host=\"10.0.0.9\"", "10.0.0.9", 2323},
        {"x.chn;127.0.0.1;2323", "telnet.port=\"24\"", "127.0.0.1", 24},
        {"x.chn", "telnet.host=\"h\",telnet.port=\"65535\"", "h", 65535},
        {"x.chn;2323", "", nullptr, 0},
        {"", "telnet.host=\"\"", nullptr, 0},
        {"h", "telnet.port=\"0\"", nullptr, 0},
        {"h", "telnet.port=\"23x\"", nullptr, 0},
    };
    for (const Row& row : rows) {
        const mirabo::telnet::AddressResult result
            = mirabo::telnet::resolveAddress(row.id, row.params, onlyChannelFileExists);
        if (!row.host) {
            EXPECT_FALSE(result.address) << row.id << " " << row.params;
            EXPECT_FALSE(result.problem.empty());
            continue;
        }
        ASSERT_TRUE(result.address) << row.id << " " << row.params << ": " << result.problem;
        EXPECT_EQ(result.address->host, row.host) << row.id;
        EXPECT_EQ(result.address->port, row.port) << row.id;
    }
}

}  // namespace
