#pragma once

// The function directories the settings know: one value per alias under the
// "Software\Mirabo\Procedures" key whose data is the directory, and the
// value "FunctionPath" under "Software\Mirabo" naming the current alias.

#include <QList>
#include <QString>

#include "studio/mousecode/function_index.h"
#include "studio/settings/favourites.h"
#include "studio/settings/studio_settings.h"

namespace mirabo::mousecode {

inline const QString functionPathValue = QStringLiteral("FunctionPath");
// The directory list's status while it is shown.
inline const QString selectByDblClickText = QStringLiteral("Select by DblClick...");

// The aliases and their directories, sorted by alias.
QList<studio::NamedDirectory> functionDirectories();
// The alias "FunctionPath" names; empty when unset.
QString currentFunctionAlias();
// False when the store cannot be written.
bool setCurrentFunctionAlias(const QString& alias);
bool registerFunctionDirectory(const studio::NamedDirectory& directory);

// Rem FuncDir: removes the alias from the Procedures key; the directory and
// its files stay. The alias "FunctionPath" names is refused with
// selectedAliasText(); gives the refusal or the store's failure, empty when
// removed.
QString removeFunctionDirectory(const QString& alias);
QString selectedAliasText(const QString& alias);

// A function directory opened for the palette.
struct OpenDirectory {
    QString alias;
    QString directory;
    FunctionIndex index;
    // Empty when it opened; else says which alias or file failed, and the
    // caller keeps the directory it had.
    QString error;
};
// The alias's directory and its index; an unknown alias or a missing index
// is an error.
OpenDirectory openFunctionDirectory(const QString& alias);
// Start-up: the directory "FunctionPath" names. With no "FunctionPath" set
// the result is empty and not an error (the palette offers only the
// built-in entry).
OpenDirectory openCurrentFunctionDirectory();
// A double-click in the directory list: opens the alias's directory and,
// when it opened, makes it the current one ("FunctionPath").
OpenDirectory switchFunctionDirectory(const QString& alias);

// "Create a New FuncDir": the main window's creation of a favourite
// directory, a subdirectory named as given in the chosen parent; refused
// ("Directory exists") when it exists, nothing for an empty name.
studio::DirectoryCreation createFunctionDirectory(const QString& parent, const QString& name);

}  // namespace mirabo::mousecode
