// The library itself with the LDAP client library made unloadable: the
// module starts and serves channel files, and directory objects fail with
// error 7.
#include <gtest/gtest.h>

#include <cstdlib>

#include "norvel.h"
#include "tests/norvel/channel_files.h"
#include "tests/support/loopback.h"
#include "tests/support/temp_dir.h"

using mirabo::test::TempDir;

namespace {

TEST(WithoutLdapLibrary, ModuleWorksWithoutDirectorySupport)
{
    TempDir dir;
    // A configured server, so that only the library decides.
    const std::string port = std::to_string(mirabo::test::freePort());
    ASSERT_TRUE(mirabo::test::writeFile(
        dir.file("nc.cnf"), "DIRSERVER=127.0.0.1 DIRPORT=" + port + " SEARCHBASE=\"o=Lab\"\n"));
    setenv("MIRABO_NC_CNF", dir.file("nc.cnf").c_str(), 1);
    const std::string file = dir.file("alpha.chn");
    const std::string object = "o=Lab,ne=Alpha;127.0.0.1;" + port;
    ASSERT_TRUE(mirabo::norvel::test::writeChannelFile(file, file, "Alpha"));

    const std::string libraries[] = {
        dir.file("missing/libldap.so"),
        // Loads, but lacks the directory operations.
        "liblber-2.5.so.0",
    };
    for (const std::string& library : libraries) {
        setenv("MIRABO_LDAP_LIBRARY", library.c_str(), 1);
        ASSERT_EQ(NCStartup(NC_API_VERSION, nullptr), 1) << library;
        EXPECT_EQ(NCSelectChannelDirectly(object.c_str(), NCSEL_NO_TABLE), 0u) << library;
        EXPECT_EQ(NCGetLastError(0), static_cast<uint32_t>(NCERR_NO_DIRECTORY)) << library;

        const NCCHANNEL channel = NCSelectChannelDirectly((file + ";" + object).c_str(), NCSEL_NO_TABLE);
        ASSERT_NE(channel, 0u) << library;
        char name[16] = {};
        EXPECT_EQ(NCGetProp(channel, &NCPROP_NAME, 0, name, sizeof name), 6u) << library;
        EXPECT_EQ(NCDeselectChannel(channel), 1) << library;
        NCShutDown();
    }

    // The real library: the server is asked (and not found), no error 7.
    unsetenv("MIRABO_LDAP_LIBRARY");
    ASSERT_EQ(NCStartup(NC_API_VERSION, nullptr), 1);
    EXPECT_EQ(NCSelectChannelDirectly(object.c_str(), NCSEL_NO_TABLE), 0u);
    EXPECT_EQ(NCGetLastError(0), 0u);
    NCShutDown();
    unsetenv("MIRABO_NC_CNF");
}

}  // namespace
