#pragma once

// The remote control's settings, kept per user: where the server listens
// and the credentials a browser must give when authentication is on. The
// credentials start as "Pomo" / "wafer" and can be changed; the address
// starts as the loopback one, so a fresh studio is reachable only from its
// own machine.

#include <QString>
#include <optional>

namespace mirabo::studio {

inline const QString defaultHttpUser = QStringLiteral("Pomo");
inline const QString defaultHttpPassword = QStringLiteral("wafer");

struct HttpSettings {
    int port = 80;
    QString address = QStringLiteral("127.0.0.1");
    // The folder that must exist for the server to start.
    QString root;
    bool authenticate = false;
    bool manageSessions = false;
    bool log = true;
    QString user = defaultHttpUser;
    QString password = defaultHttpPassword;
};

HttpSettings readHttpSettings();
bool writeHttpSettings(const HttpSettings& settings);

// The port field's text as a port: 80 when it is no number in range.
int portOfText(const QString& text);

// The line the server's log shows when the address reaches beyond this
// machine while anyone may log in (authentication off, or the credentials
// everybody knows); nothing otherwise.
std::optional<QString> exposureWarning(const HttpSettings& settings);

}  // namespace mirabo::studio
