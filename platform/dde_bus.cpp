/*
 * Derives bus names from service texts and hands out the session bus connection that both
 * conversation ends use.
 */
#include "platform/dde_bus.h"

#include <QRegularExpression>

namespace mirabo::dde {

QString busName(const QString& service)
{
    // For example, "Norvel" matches, while "9x" or "a.b" do not.
    static const QRegularExpression element(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!element.match(service).hasMatch())
        return {};
    return QStringLiteral("org.mirabo.dde.") + service;
}

QDBusConnection sessionBus()
{
    const QString address = QString::fromLocal8Bit(qgetenv("DBUS_SESSION_BUS_ADDRESS"));
    if (address.isEmpty())
        return QDBusConnection::sessionBus();
    const QString name = QStringLiteral("mirabo-dde:") + address;
    // Reused while it is still connected, so repeated calls share one connection per address.
    QDBusConnection existing(name);
    if (existing.isConnected())
        return existing;
    // A connection whose bus went away stays registered under its name.
    QDBusConnection::disconnectFromBus(name);
    return QDBusConnection::connectToBus(address, name);
}

}  // namespace mirabo::dde
