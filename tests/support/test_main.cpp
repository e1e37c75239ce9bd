// The main of every test program. Each program gets a private configuration
// folder and private names for shared memory, so tests never touch the user's
// own settings and can run side by side.
#include <QCoreApplication>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "tests/support/temp_dir.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    mirabo::test::TempDir home;
    const std::string config = home.file("config");
    const std::string data = home.file("data");
    setenv("MIRABO_CONFIG_DIR", config.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    const std::string shm = "mirabo-test-" + std::to_string(getpid()) + "-";
    setenv("MIRABO_SHM_PREFIX", shm.c_str(), 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
