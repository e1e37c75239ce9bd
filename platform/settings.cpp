#include "platform/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace mirabo::platform {

namespace {

// QSettings reads '/' (and on some platforms '\') as a group separator and
// keeps no empty key, so every key component and value name is escaped
// before it reaches QSettings. '@' is escaped too: a bare "@" stands for the
// unnamed value, as in exported registry files.
const QString kUnnamed = QStringLiteral("@");

QString encode(const QString& name)
{
    QString out;
    out.reserve(name.size());
    for (QChar c : name) {
        switch (c.unicode()) {
        case '%':
            out += QLatin1String("%25");
            break;
        case '/':
            out += QLatin1String("%2F");
            break;
        case '\\':
            out += QLatin1String("%5C");
            break;
        case '@':
            out += QLatin1String("%40");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString decode(const QString& stored)
{
    if (stored == kUnnamed)
        return QString();
    QString out;
    out.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        bool ok = false;
        if (stored[i] == u'%' && i + 2 < stored.size()) {
            const char16_t c = static_cast<char16_t>(stored.mid(i + 1, 2).toUShort(&ok, 16));
            if (ok) {
                out += QChar(c);
                i += 2;
                continue;
            }
        }
        out += stored[i];
    }
    return out;
}

// "Software\\Mirabo\\" -> "Software/Mirabo"
QString groupPath(const QString& key)
{
    QStringList parts;
    for (const QString& part : key.split(u'\\', Qt::SkipEmptyParts))
        parts << encode(part);
    return parts.join(u'/');
}

QString valuePath(const QString& key, const QString& name)
{
    const QString group = groupPath(key);
    const QString leaf = name.isEmpty() ? kUnnamed : encode(name);
    return group.isEmpty() ? leaf : group + u'/' + leaf;
}

bool writeThrough(QSettings& settings)
{
    settings.sync();
    return settings.status() == QSettings::NoError;
}

// The per-user file holds secrets (the channel set-up's log-on lines): the
// folder is made private when it is made, and the file is private from its
// first byte (the settings' writer keeps the mode of the file it replaces).
bool prepareFile(Settings::Scope scope)
{
    const QString folder = Settings::configDirectory();
    if (!QFileInfo(folder).isDir()
        && !(QDir().mkpath(folder)
            && QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)))
        return false;
    if (scope != Settings::Scope::User)
        return true;
    const QByteArray file = QFile::encodeName(Settings::fileName(scope));
    const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
    return fd >= 0 || errno == EEXIST;
}

QStringList decodedSorted(const QStringList& stored)
{
    QStringList names;
    for (const QString& s : stored)
        names << decode(s);
    names.sort();
    return names;
}

}  // namespace

QString Settings::configDirectory()
{
    const QString own = qEnvironmentVariable("MIRABO_CONFIG_DIR");
    if (!own.isEmpty())
        return own;
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!xdg.isEmpty())
        return xdg + QLatin1String("/mirabo");
    return QDir::homePath() + QLatin1String("/.config/mirabo");
}

QString Settings::fileName(Scope scope)
{
    return configDirectory()
        + (scope == Scope::Machine ? QLatin1String("/machine.ini") : QLatin1String("/user.ini"));
}

std::optional<QString> Settings::value(Scope scope, const QString& key, const QString& name)
{
    QSettings settings(fileName(scope), QSettings::IniFormat);
    const QVariant v = settings.value(valuePath(key, name));
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

bool Settings::setValue(Scope scope, const QString& key, const QString& name, const QString& value)
{
    if (!prepareFile(scope))
        return false;
    QSettings settings(fileName(scope), QSettings::IniFormat);
    settings.setValue(valuePath(key, name), value);
    return writeThrough(settings);
}

bool Settings::removeValue(Scope scope, const QString& key, const QString& name)
{
    QSettings settings(fileName(scope), QSettings::IniFormat);
    if (!settings.contains(valuePath(key, name)))
        return true;
    settings.remove(valuePath(key, name));
    return writeThrough(settings);
}

bool Settings::removeKey(Scope scope, const QString& key)
{
    const QString group = groupPath(key);
    if (group.isEmpty())
        return false;
    QSettings settings(fileName(scope), QSettings::IniFormat);
    // QSettings::remove(group) would also drop a value of the parent that
    // carries the key's name, so only what lies inside the group goes.
    settings.beginGroup(group);
    const QStringList inside = settings.allKeys();
    for (const QString& k : inside)
        settings.remove(k);
    settings.endGroup();
    return inside.isEmpty() || writeThrough(settings);
}

QStringList Settings::valueNames(Scope scope, const QString& key)
{
    QSettings settings(fileName(scope), QSettings::IniFormat);
    const QString group = groupPath(key);
    if (!group.isEmpty())
        settings.beginGroup(group);
    return decodedSorted(settings.childKeys());
}

QStringList Settings::subkeys(Scope scope, const QString& key)
{
    QSettings settings(fileName(scope), QSettings::IniFormat);
    const QString group = groupPath(key);
    if (!group.isEmpty())
        settings.beginGroup(group);
    return decodedSorted(settings.childGroups());
}

}  // namespace mirabo::platform
