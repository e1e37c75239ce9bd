// The main of the test programs that show dialogs: as the common main
// (test_main.cpp), but the application is a QApplication, which widgets
// need. A test program lists this file among its sources; its main then
// takes the place of the common one.
#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    mirabo::test::TempDir home;
    mirabo::test::usePrivateFolders(home);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
