/*
 * Decides what the favourites dialogs and the main window do: each function computes a result or a
 * plan from its arguments. The file system is touched only to test whether a path exists, except
 * in createFavouriteDirectory, which creates the planned directory.
 */
#include "studio/settings/favourites.h"

#include <QDir>
#include <QFileInfo>

namespace mirabo::studio {

QString aliasOf(const QString& directory)
{
    QString path = directory;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A lone "/" is kept, so the root gives an empty alias. Example: "C:\Seqs\Lab\" becomes
    // "C:/Seqs/Lab" and yields "Lab"; a path without separators is returned whole.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

int favouriteOf(const QList<NamedDirectory>& favourites, const QString& directory)
{
    // After cleaning, the comparison is case-sensitive.
    const QString wanted = QDir::cleanPath(directory);
    for (int i = 0; i < favourites.size(); ++i) {
        if (QDir::cleanPath(favourites[i].directory) == wanted)
            return i;
    }
    return -1;
}

int aliasIndex(const QList<NamedDirectory>& favourites, const QString& alias)
{
    for (int i = 0; i < favourites.size(); ++i) {
        if (favourites[i].alias.toUpper() == alias.toUpper())
            return i;
    }
    return -1;
}

FavouriteAddition addFavourite(const QList<NamedDirectory>& favourites, const QString& directory,
    const QString& alias, const QString& workingDirectory)
{
    FavouriteAddition addition;
    // This check comes first: a directory named like the alias in the working directory refuses
    // the addition before an empty alias or directory is considered, and no switch happens.
    if (!alias.isEmpty() && QFileInfo(QDir(workingDirectory).filePath(alias)).isDir()) {
        addition.caption = directoryExistsCaption;
        addition.message = directoryExistsText;
        return addition;
    }
    // An empty alias or directory leaves every field empty or false.
    if (alias.isEmpty() || directory.isEmpty())
        return addition;
    // From here on the directory is switched even when the alias is refused: an alias matching an
    // existing one in any case, say "lab" against "LAB", switches but stores nothing.
    addition.switchDirectory = true;
    if (aliasIndex(favourites, alias) >= 0) {
        addition.caption = aliasExistsCaption;
        addition.message = aliasExistsText;
        return addition;
    }
    addition.store = true;
    return addition;
}

DirectoryCreation planFavouriteDirectory(const QString& parent, const QString& name)
{
    DirectoryCreation plan;
    if (name.isEmpty())
        return plan;
    const QString path = QDir(parent).filePath(name);
    // QFileInfo::exists is also true for a file, so a file of that name refuses too.
    if (QFileInfo::exists(path)) {
        plan.caption = directoryExistsCaption;
        plan.message = directoryExistsText;
        return plan;
    }
    plan.path = path;
    return plan;
}

bool createFavouriteDirectory(const DirectoryCreation& plan)
{
    // mkpath also creates missing parent directories, and it returns true when the directory
    // already exists.
    return !plan.path.isEmpty() && QDir().mkpath(plan.path);
}

StudioSettings switchedTo(StudioSettings settings, const QString& directory)
{
    settings.sequencePath = directory;
    // The settings are taken by value, so the caller's copy is unchanged.
    settings.scanSubDir = false;
    return settings;
}

QString builtInSequenceSet(const QString& programDirectory, const QString& name)
{
    return QDir(programDirectory).filePath(QStringLiteral("Basicseqs/") + name);
}

QString sequenceCountText(int count)
{
    // Zero or a negative count gives an empty label.
    return count > 0 ? QStringLiteral("Seqs:%1").arg(count) : QString();
}

QString studioCaption(const QString& sequenceName)
{
    return sequenceName.isEmpty() ? studioTitle : sequenceName;
}

}  // namespace mirabo::studio
