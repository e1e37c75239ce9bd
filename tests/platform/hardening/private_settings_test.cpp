// The per-user settings hold the channel set-up's log-on lines: a fresh
// configuration folder is private, and so is user.ini from its first write.

#include <gtest/gtest.h>

#include <QString>
#include <cstdlib>
#include <sys/stat.h>

#include "platform/settings.h"
#include "tests/support/temp_dir.h"

namespace mirabo::platform {
namespace {

mode_t modeOf(const std::string& path)
{
    struct stat st { };
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(PrivateSettings, UserFileAndFolderAreMadePrivate)
{
    mirabo::test::TempDir home;
    const std::string saved = std::getenv("MIRABO_CONFIG_DIR");
    const std::string folder = home.file("config");
    setenv("MIRABO_CONFIG_DIR", folder.c_str(), 1);
    const mode_t previous = ::umask(022);
    EXPECT_TRUE(Settings::setValue(Settings::Scope::User, QStringLiteral("Software\\Test"),
        QStringLiteral("LogonPassword"), QStringLiteral("secret")));
    ::umask(previous);
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(Settings::fileName(Settings::Scope::User).toStdString()), 0600u);
    setenv("MIRABO_CONFIG_DIR", saved.c_str(), 1);
}

}  // namespace
}  // namespace mirabo::platform
