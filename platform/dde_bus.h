#pragma once

// Names shared by both ends of a terminal conversation on the session bus.
// A service text S is served under the bus name org.mirabo.dde.S; its object
// "/" opens conversations, each an object of its own below "/conversation".

#include <QDBusConnection>
#include <QString>

#include "platform/export.h"

namespace mirabo::dde {

inline const QString serviceInterface = QStringLiteral("org.mirabo.dde.Service");
inline const QString conversationInterface = QStringLiteral("org.mirabo.dde.Conversation");
inline const QString servicePath = QStringLiteral("/");
inline const QString conversationPathPrefix = QStringLiteral("/conversation/");
inline const QString errorNoSuchTopic = QStringLiteral("org.mirabo.dde.Error.NoSuchTopic");
inline const QString errorAccessDenied = QStringLiteral("org.mirabo.dde.Error.AccessDenied");

// The bus name of a service text; empty when the text cannot be part of a bus
// name (letters, digits and "_" only, not starting with a digit).
MIRABO_PLATFORM_API QString busName(const QString& service);

// The session bus named by DBUS_SESSION_BUS_ADDRESS when this is called. The
// connection is named after the address, so a process that is pointed at
// another bus later gets a connection to that one.
MIRABO_PLATFORM_API QDBusConnection sessionBus();

}  // namespace mirabo::dde
