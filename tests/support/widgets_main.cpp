// The main of the test programs that show dialogs: as the common main
// (test_main.cpp), but the application is a QApplication, which widgets
// need. A test program lists this file among its sources; its main then
// takes the place of the common one.
#include <QApplication>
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
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
