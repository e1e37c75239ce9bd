#pragma once

// The studio's persistent settings: the sequence directory and its scan, the
// default script author, the favourite directories and the procedure
// directories, kept under "Software\Mirabo" in the machine store (the same
// place the sequence list reads "ScanSubDir" from). The window's geometry and
// splitter position are the user's own and live in the user store.
//
// A store that cannot be read gives empty settings: the studio then starts
// with no sequence directory and an empty list.

#include <QByteArray>
#include <QList>
#include <QString>

namespace mirabo::studio {

inline constexpr char favouritesKey[] = "Software\\Mirabo\\Favourite Dirs";
inline constexpr char proceduresKey[] = "Software\\Mirabo\\Procedures";

struct StudioSettings {
    QString sequencePath;
    bool scanSubDir = false;
    // Read at start-up for compatibility; nothing depends on it.
    QString xpMenu;
    QString defUser;
};

// An alias and the directory it names.
struct NamedDirectory {
    QString alias;
    QString directory;

    bool operator==(const NamedDirectory&) const = default;
};

// Reads the settings, creating the key with empty values when it is missing
// so that the next start finds it.
StudioSettings readStudioSettings();
// False when the store cannot be written.
bool writeStudioSettings(const StudioSettings& settings);

// The favourites and the procedure directories, sorted by alias.
QList<NamedDirectory> readFavourites();
QList<NamedDirectory> readProcedures();
bool storeFavourite(const NamedDirectory& favourite);
// Removes the favourite whose alias equals the given one without regard to
// case; false when the store cannot be written.
bool removeFavourite(const QString& alias);

// The main window's geometry and splitter state, as Qt saves them.
struct WindowState {
    QByteArray geometry;
    QByteArray splitter;
};
WindowState readWindowState();
bool writeWindowState(const WindowState& state);

}  // namespace mirabo::studio
