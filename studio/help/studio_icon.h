#pragma once

// The studio's icon: the one the icon theme gives for "mirabo-studio", as
// for the desktop entry. The tree's own share/icons (beside bin/, installed
// or the build tree) is searched first, so the icon is found wherever the
// tree was put, even in a folder the desktop's themes do not know.

#include <QIcon>

namespace mirabo::studio {

inline constexpr char studioIconName[] = "mirabo-studio";

// Needs a QGuiApplication.
QIcon studioIcon();

}  // namespace mirabo::studio
