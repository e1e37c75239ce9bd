/*
 * Reads and writes the studio's settings through the platform settings store: the main values and
 * the named directory lists in the machine scope, the window state in the user scope. Each reader
 * falls back to an empty value when a value is missing. Each multi-value writer chains its writes
 * with &&, so it returns false at the first write that fails and keeps the writes made before it.
 */
#include "studio/settings/studio_settings.h"

#include "platform/settings.h"
#include "studio/sequence/sequence_commands.h"

namespace mirabo::studio {

namespace {

using platform::Settings;

constexpr auto machine = Settings::Scope::Machine;
constexpr char windowKey[] = "Software\\Mirabo\\Window";

QString key(const char* text)
{
    return QString::fromLatin1(text);
}

QString read(const char* name)
{
    // A missing value reads as an empty string, so callers cannot tell an absent value from one
    // stored empty.
    return Settings::value(machine, key(studioSettingsKey), QString::fromLatin1(name)).value_or(QString());
}

QList<NamedDirectory> readNamed(const char* subkey)
{
    QList<NamedDirectory> named;
    // Every value name under the subkey is an alias whose value is its directory; a value with an
    // empty name is skipped.
    for (const QString& alias : Settings::valueNames(machine, key(subkey))) {
        if (alias.isEmpty())
            continue;
        named.append({alias, Settings::value(machine, key(subkey), alias).value_or(QString())});
    }
    return named;
}

QByteArray readBytes(const char* name)
{
    const auto text = Settings::value(Settings::Scope::User, key(windowKey), QString::fromLatin1(name));
    // The arrays are stored as Base64 text. A missing value gives an empty array, which
    // restoreWindowState takes as nothing to restore.
    return text ? QByteArray::fromBase64(text->toLatin1()) : QByteArray();
}

}  // namespace

StudioSettings readStudioSettings()
{
    // A key exists only while it holds a value: an empty path marks it
    // present for the next start.
    if (!Settings::value(machine, key(studioSettingsKey), QStringLiteral("SequencePath")))
        Settings::setValue(machine, key(studioSettingsKey), QStringLiteral("SequencePath"), QString());
    StudioSettings settings;
    settings.sequencePath = read("SequencePath");
    // Only the exact text TRUE counts as true; an empty, lower-case or other text reads as false.
    settings.scanSubDir = read("ScanSubDir") == QLatin1String("TRUE");
    settings.xpMenu = read("XPMenu");
    settings.defUser = read("DefUser");
    return settings;
}

bool writeStudioSettings(const StudioSettings& settings)
{
    const QString k = key(studioSettingsKey);
    // XPMenu is read but not written back here.
    return Settings::setValue(machine, k, QStringLiteral("SequencePath"), settings.sequencePath)
        && Settings::setValue(machine, k, QStringLiteral("ScanSubDir"),
            settings.scanSubDir ? QStringLiteral("TRUE") : QStringLiteral("FALSE"))
        && Settings::setValue(machine, k, QStringLiteral("DefUser"), settings.defUser);
}

QList<NamedDirectory> readFavourites()
{
    return readNamed(favouritesKey);
}

QList<NamedDirectory> readProcedures()
{
    return readNamed(proceduresKey);
}

bool storeFavourite(const NamedDirectory& favourite)
{
    return Settings::setValue(machine, key(favouritesKey), favourite.alias, favourite.directory);
}

bool removeFavourite(const QString& alias)
{
    // Upper-cased aliases are compared so that the stored spelling is the one passed to
    // removeValue. Every stored alias that matches is removed. An alias that is not stored matches
    // nothing and gives true.
    for (const NamedDirectory& favourite : readFavourites()) {
        if (favourite.alias.toUpper() == alias.toUpper()
            && !Settings::removeValue(machine, key(favouritesKey), favourite.alias))
            return false;
    }
    return true;
}

WindowState readWindowState()
{
    return {readBytes("Geometry"), readBytes("Splitter")};
}

bool writeWindowState(const WindowState& state)
{
    const auto user = Settings::Scope::User;
    // Both arrays are written as Base64 text, the form readBytes decodes.
    return Settings::setValue(user, key(windowKey), QStringLiteral("Geometry"),
               QString::fromLatin1(state.geometry.toBase64()))
        && Settings::setValue(
            user, key(windowKey), QStringLiteral("Splitter"), QString::fromLatin1(state.splitter.toBase64()));
}

}  // namespace mirabo::studio
