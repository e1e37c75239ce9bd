/*
 * Reads and writes the remote control's settings as text under one per-user settings key, with the
 * flags stored as the words TRUE and FALSE. Reading starts from a default-built HttpSettings and
 * lets each stored value replace its field, so a missing value keeps the default, and the port
 * text goes through portOfText. Writing tries every value even after one fails and reports whether
 * all of them succeeded. exposureWarning judges a settings object without touching storage.
 */
#include "studio/http/http_settings.h"

#include <QHostAddress>

#include "platform/settings.h"

namespace mirabo::studio {

namespace {

using platform::Settings;

constexpr auto user = Settings::Scope::User;
const QString httpKey = QStringLiteral("Software\\Mirabo\\HTTP Server");

QString read(const char* name, const QString& fallback)
{
    return Settings::value(user, httpKey, QString::fromLatin1(name)).value_or(fallback);
}

bool readFlag(const char* name, bool fallback)
{
    const auto text = Settings::value(user, httpKey, QString::fromLatin1(name));
    // Only the exact text "TRUE" reads as on, so a stored "true" or "1" reads as off. The fallback
    // applies only when no value is stored.
    return text ? *text == QLatin1String("TRUE") : fallback;
}

QString flag(bool on)
{
    return on ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

}  // namespace

HttpSettings readHttpSettings()
{
    HttpSettings settings;
    // The default port is turned into text and parsed back, so a missing value gives 80. A stored
    // "abc" or "70000" also gives 80.
    settings.port = portOfText(read("Port", QString::number(settings.port)));
    settings.address = read("Binding", settings.address);
    settings.authenticate = readFlag("Authentication", settings.authenticate);
    settings.manageSessions = readFlag("ManageSessions", settings.manageSessions);
    settings.log = readFlag("EnableLog", settings.log);
    settings.user = read("UserName", settings.user);
    settings.password = read("Password", settings.password);
    return settings;
}

bool writeHttpSettings(const HttpSettings& settings)
{
    // Each later write stands before "&& ok", so one failure never skips the writes after it. ok
    // ends false when any write failed.
    bool ok = Settings::setValue(user, httpKey, QStringLiteral("Port"), QString::number(settings.port));
    ok = Settings::setValue(user, httpKey, QStringLiteral("Binding"), settings.address) && ok;
    ok = Settings::setValue(user, httpKey, QStringLiteral("Authentication"), flag(settings.authenticate))
        && ok;
    ok = Settings::setValue(user, httpKey, QStringLiteral("ManageSessions"), flag(settings.manageSessions))
        && ok;
    ok = Settings::setValue(user, httpKey, QStringLiteral("EnableLog"), flag(settings.log)) && ok;
    ok = Settings::setValue(user, httpKey, QStringLiteral("UserName"), settings.user) && ok;
    ok = Settings::setValue(user, httpKey, QStringLiteral("Password"), settings.password) && ok;
    return ok;
}

int portOfText(const QString& text)
{
    bool ok = false;
    const int port = text.toInt(&ok);
    // The range 0 to 65535 is inclusive: "8080" gives 8080, while "-1", "65536" or "" give 80.
    return ok && port >= 0 && port <= 65535 ? port : 80;
}

std::optional<QString> exposureWarning(const HttpSettings& settings)
{
    // QHostAddress does not parse the name "localhost", hence the separate text check. Loopback
    // addresses are reachable only from this machine, so they never warn, whatever the
    // credentials.
    if (QHostAddress(settings.address).isLoopback() || settings.address == QLatin1String("localhost"))
        return std::nullopt;
    if (!settings.authenticate)
        return QStringLiteral("Warning: listening on %1 with authentication off: anyone who reaches this "
                              "address can run sequences.")
            .arg(settings.address);
    // Only the unchanged pair of both defaults warns, so changing either one silences it.
    // Authentication off is tested first, so at most one warning comes back.
    if (settings.user == defaultHttpUser && settings.password == defaultHttpPassword)
        return QStringLiteral("Warning: listening on %1 with the default user name and password: change "
                              "them before others can reach this address.")
            .arg(settings.address);
    return std::nullopt;
}

}  // namespace mirabo::studio
