// The studio's icon as its windows get it: from the desktop's icon theme,
// which finds it in the tree's own share/icons beside bin/ (here the build
// tree's), and from those files themselves where no theme is in use.
#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QStringList>
#include <filesystem>

#include "studio/help/studio_icon.h"
#include "tests/support/temp_dir.h"

namespace {

using mirabo::studio::studioIcon;

QImage treeIcon(int size)
{
    return QImage(
        QStringLiteral(MIRABO_BINARY_DIR "/share/icons/hicolor/%1x%1/apps/mirabo-studio.png").arg(size))
        .convertToFormat(QImage::Format_ARGB32);
}

TEST(StudioIcon, IsTheTreesOwnIconWithOrWithoutADesktopTheme)
{
    // A desktop's themes: a hicolor index naming the folders of the sizes,
    // in a folder of its own, apart from the tree's icons.
    mirabo::test::TempDir themes;
    std::filesystem::create_directory(themes.path() / "hicolor");
    ASSERT_TRUE(mirabo::test::writeFile(themes.file("hicolor/index.theme"),
        "[Icon Theme]\nName=Hicolor\nDirectories=16x16/apps,48x48/apps,256x256/apps\n\n"
        "[16x16/apps]\nSize=16\nType=Threshold\n\n[48x48/apps]\nSize=48\nType=Threshold\n\n"
        "[256x256/apps]\nSize=256\nType=Threshold\n"));
    const QString savedTheme = QIcon::themeName();
    const QStringList savedPaths = QIcon::themeSearchPaths();
    struct Case {
        const char* what;
        QString theme;
        QStringList searchPaths;
        bool fromTheme;
    };
    const Case cases[] = {
        {"a desktop with the hicolor theme", QStringLiteral("hicolor"),
            {QString::fromStdString(themes.path().string())}, true},
        {"no theme in use", QString(), {}, false},
    };
    for (const Case& c : cases) {
        QIcon::setThemeName(c.theme);
        QIcon::setThemeSearchPaths(c.searchPaths);
        const QIcon icon = studioIcon();
        ASSERT_FALSE(icon.isNull()) << c.what;
        EXPECT_EQ(icon.name() == QLatin1String("mirabo-studio"), c.fromTheme) << c.what;
        for (const int size : {16, 48, 256}) {
            const QImage expected = treeIcon(size);
            ASSERT_FALSE(expected.isNull()) << size;
            EXPECT_EQ(icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32), expected)
                << c.what << ", " << size;
        }
    }
    QIcon::setThemeName(savedTheme);
    QIcon::setThemeSearchPaths(savedPaths);
}

}  // namespace
