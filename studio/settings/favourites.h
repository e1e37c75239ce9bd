#pragma once

// The rules around the favourite directories and the sequence directory that
// the main window follows: what an alias is, what adding or creating a
// favourite does and which message refuses it, what switching does to the
// settings, and the texts the window shows for the directory it has.

#include <QList>
#include <QString>

#include "studio/settings/studio_settings.h"

namespace mirabo::studio {

inline const QString directoryExistsText = QStringLiteral("Directory exists");
inline const QString directoryExistsCaption = QStringLiteral("I/O Error");
inline const QString aliasExistsText = QStringLiteral("AliasName exist Please try other aliasname");
inline const QString aliasExistsCaption = QStringLiteral("Error");
inline const QString studioTitle = QStringLiteral("Mirabo Studio");

// The last component of a directory path, a trailing separator ignored; both
// '/' and '\' separate.
QString aliasOf(const QString& directory);

// The favourite that names the directory (paths compared cleaned), or -1.
int favouriteOf(const QList<NamedDirectory>& favourites, const QString& directory);
// The favourite with that alias without regard to case, or -1.
int aliasIndex(const QList<NamedDirectory>& favourites, const QString& alias);

// What "Add Favourite Directory" does once the directory and the alias are
// chosen.
struct FavouriteAddition {
    // Refused with a message box (caption and text); nothing else happens.
    QString caption;
    QString message;
    // The sequence directory becomes the chosen one.
    bool switchDirectory = false;
    // The alias → directory pair is stored.
    bool store = false;
};
// workingDirectory: where a directory named like the alias is looked for.
FavouriteAddition addFavourite(const QList<NamedDirectory>& favourites, const QString& directory,
    const QString& alias, const QString& workingDirectory);

// "Create New Favourite Directory": the new subdirectory's path, or the
// refusal (a directory of that name exists already; an empty name makes
// nothing). The directory is created only by createFavouriteDirectory.
struct DirectoryCreation {
    QString path;
    QString caption;
    QString message;
};
DirectoryCreation planFavouriteDirectory(const QString& parent, const QString& name);
bool createFavouriteDirectory(const DirectoryCreation& plan);

// A double-click on a favourite: its directory becomes the sequence
// directory and the scan stops descending into subdirectories.
StudioSettings switchedTo(StudioSettings settings, const QString& directory);
// A built-in sequence set under the program's directory.
QString builtInSequenceSet(const QString& programDirectory, const QString& name);

// The count label: "Seqs:" and the count, nothing for an empty list.
QString sequenceCountText(int count);
// The main window's caption: the open sequence's file name, or the product's
// name when none is open.
QString studioCaption(const QString& sequenceName);

}  // namespace mirabo::studio
