// The main of every test program. Each program gets a private configuration
// folder and private names for shared memory, so tests never touch the user's
// own settings and can run side by side.
#include <QCoreApplication>
#include <cstdlib>
#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    mirabo::test::TempDir home;
    mirabo::test::usePrivateFolders(home);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
