/*
 * Keeps the list of function directories and the current one in the machine-scope settings, and
 * opens a directory with its index for the palette. Aliases are read through
 * studio::readProcedures and written or removed as values under studio::proceduresKey. The current
 * alias is the functionPathValue value under studio::studioSettingsKey. openFunctionDirectory
 * resolves an alias to its directory and reads its index. switchFunctionDirectory builds on it and
 * stores the alias as current only after the open succeeded, so a failed switch leaves the stored
 * choice as it was.
 */
#include "studio/mousecode/function_directories.h"

#include "platform/settings.h"
#include "studio/mousecode/function_files.h"
#include "studio/sequence/sequence_commands.h"

namespace mirabo::mousecode {

namespace {

using platform::Settings;

// Every settings read and write in this file goes through this one scope, so a read sees exactly
// what the writes here stored.
constexpr auto machine = Settings::Scope::Machine;

// The message for a failed settings write names the settings file of that scope, so the user can
// find the store that refused.
QString storeFailure()
{
    return QStringLiteral("%1: cannot write the settings").arg(Settings::fileName(machine));
}

}  // namespace

QList<studio::NamedDirectory> functionDirectories()
{
    return studio::readProcedures();
}

QString currentFunctionAlias()
{
    // value_or turns an absent value into an empty string, which callers read as no current
    // directory.
    return Settings::value(machine, QString::fromLatin1(studio::studioSettingsKey), functionPathValue)
        .value_or(QString());
}

bool setCurrentFunctionAlias(const QString& alias)
{
    return Settings::setValue(
        machine, QString::fromLatin1(studio::studioSettingsKey), functionPathValue, alias);
}

bool registerFunctionDirectory(const studio::NamedDirectory& directory)
{
    // An empty alias is refused before the store is touched, so no nameless value is ever written.
    return !directory.alias.isEmpty()
        && Settings::setValue(
            machine, QString::fromLatin1(studio::proceduresKey), directory.alias, directory.directory);
}

QString selectedAliasText(const QString& alias)
{
    return alias
        + QStringLiteral(" is selected (default) FuncDir which can not deleted.\n"
                         "Please Select an other FuncDir to default by DblClick\n"
                         "and try delete again");
}

QString removeFunctionDirectory(const QString& alias)
{
    const QString current = currentFunctionAlias();
    // The comparison ignores case, so removing "Lib" is refused while "LIB" is current. With no
    // current alias, nothing is protected.
    if (!current.isEmpty() && alias.compare(current, Qt::CaseInsensitive) == 0)
        return selectedAliasText(alias);
    // Only the alias's value is removed; the directory on disk is not touched.
    if (!Settings::removeValue(machine, QString::fromLatin1(studio::proceduresKey), alias))
        return storeFailure();
    return {};
}

OpenDirectory openFunctionDirectory(const QString& alias)
{
    OpenDirectory open;
    const QList<studio::NamedDirectory> known = functionDirectories();
    // Two passes: an exact match anywhere wins over a case-insensitive one. With aliases "Lib" and
    // "LIB", asking for "LIB" opens "LIB" even when "Lib" comes first.
    qsizetype found = -1;
    for (qsizetype i = 0; i < known.size() && found < 0; ++i) {
        if (known.at(i).alias == alias)
            found = i;
    }
    // "FunctionPath" may have been written with another case than the key.
    for (qsizetype i = 0; i < known.size() && found < 0; ++i) {
        if (known.at(i).alias.compare(alias, Qt::CaseInsensitive) == 0)
            found = i;
    }
    if (found < 0) {
        open.error = QStringLiteral("No function directory is known by the alias \"%1\"").arg(alias);
        return open;
    }
    // The stored spelling of the alias is returned, not the one asked for, so
    // switchFunctionDirectory saves the alias as the settings list it.
    open.alias = known.at(found).alias;
    open.directory = known.at(found).directory;
    // Alias and directory are filled even when the index fails to read; callers decide by the
    // error field alone.
    IndexRead read = readIndex(open.directory);
    open.index = read.index;
    open.error = read.error;
    return open;
}

OpenDirectory openCurrentFunctionDirectory()
{
    const QString alias = currentFunctionAlias();
    // No current alias gives a default OpenDirectory with an empty error, which callers take as
    // opened with nothing.
    return alias.isEmpty() ? OpenDirectory{} : openFunctionDirectory(alias);
}

OpenDirectory switchFunctionDirectory(const QString& alias)
{
    OpenDirectory open = openFunctionDirectory(alias);
    // The alias is stored only when the open worked, so an unknown alias or unreadable index never
    // becomes current.
    if (open.error.isEmpty() && !setCurrentFunctionAlias(open.alias))
        open.error = storeFailure();
    return open;
}

studio::DirectoryCreation createFunctionDirectory(const QString& parent, const QString& name)
{
    studio::DirectoryCreation plan = studio::planFavouriteDirectory(parent, name);
    // An empty planned path means nothing is to be created, and the plan's own caption and message
    // pass through unchanged.
    if (!plan.path.isEmpty() && !studio::createFavouriteDirectory(plan)) {
        // A failed creation reuses the exists caption, names the path, and clears it so callers
        // see that no directory was made.
        plan.caption = studio::directoryExistsCaption;
        plan.message = QStringLiteral("%1: cannot create the directory").arg(plan.path);
        plan.path.clear();
    }
    return plan;
}

}  // namespace mirabo::mousecode
