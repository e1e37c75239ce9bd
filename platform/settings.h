#pragma once

// The stand-in for the registry: machine-wide and per-user keys kept in two
// INI files under the configuration folder.
//
// Key paths are written as on the original platform, components separated by
// backslashes ("Software\\Arkenor\\Corvane Tools\\ChnFiles"); empty components
// are ignored. A value name of "" is the key's unnamed (default) value. Names
// and values may hold any text: they are escaped on the way into the file and
// come back unchanged. Names are compared with their case as given.
//
// Every call opens the file afresh and every change is written through before
// the call returns, so other processes see it at once. The folder is taken
// from the environment at each call: $MIRABO_CONFIG_DIR, else
// $XDG_CONFIG_HOME/mirabo, else ~/.config/mirabo.
//
// A key exists only while it or one of its subkeys holds a value.

#include <QString>
#include <QStringList>
#include <optional>

#include "platform/export.h"

namespace mirabo::platform {

class MIRABO_PLATFORM_API Settings {
public:
    enum class Scope { Machine, User };

    static QString configDirectory();
    // machine.ini or user.ini inside configDirectory().
    static QString fileName(Scope scope);

    // No value when the key or the value is absent; an empty string is a value.
    static std::optional<QString> value(Scope scope, const QString& key, const QString& name);
    // False when the file cannot be written.
    static bool setValue(Scope scope, const QString& key, const QString& name, const QString& value);
    // Removing what is absent succeeds.
    static bool removeValue(Scope scope, const QString& key, const QString& name);
    // Removes the key's values and all its subkeys; the parent's values stay.
    static bool removeKey(Scope scope, const QString& key);

    // Names of the key's values ("" for the unnamed value when set), sorted.
    static QStringList valueNames(Scope scope, const QString& key);
    // Names of the key's immediate subkeys, sorted.
    static QStringList subkeys(Scope scope, const QString& key);
};

}  // namespace mirabo::platform
