// The main of the studio's widget tests: the shared main's private folders,
// plus a QApplication on the offscreen platform with the font and the pixel
// ratio pinned, so that what the tests click and read is laid out the same on
// every machine. Linked before the shared test library, it stands in for the
// shared main.
#include <QApplication>
#include <QFont>
#include <cstdlib>
#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    mirabo::test::TempDir home;
    mirabo::test::usePrivateFolders(home);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QT_SCALE_FACTOR", "1", 1);
    setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    return RUN_ALL_TESTS();
}
