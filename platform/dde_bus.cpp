#include "platform/dde_bus.h"

#include <QRegularExpression>

namespace mirabo::dde {

QString busName(const QString& service)
{
    static const QRegularExpression element(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!element.match(service).hasMatch())
        return {};
    return QStringLiteral("org.mirabo.dde.") + service;
}

namespace {

QString connectionName(const QString& address)
{
    return QStringLiteral("mirabo-dde:") + address;
}

QString currentAddress()
{
    return QString::fromLocal8Bit(qgetenv("DBUS_SESSION_BUS_ADDRESS"));
}

}  // namespace

QDBusConnection sessionBus()
{
    const QString address = currentAddress();
    if (address.isEmpty())
        return QDBusConnection::sessionBus();
    const QString name = connectionName(address);
    QDBusConnection existing(name);
    if (existing.isConnected())
        return existing;
    // A connection whose bus went away stays registered under its name.
    QDBusConnection::disconnectFromBus(name);
    return QDBusConnection::connectToBus(address, name);
}

void closeSessionBus()
{
    const QString address = currentAddress();
    if (!address.isEmpty())
        QDBusConnection::disconnectFromBus(connectionName(address));
}

}  // namespace mirabo::dde
