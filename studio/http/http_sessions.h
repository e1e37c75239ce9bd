#pragma once

// The sessions of the remote control's browsers, kept by a cookie: how many
// pages each asked for, the user name of its last request, when it started,
// and the parameters stored on the session page. Passwords are never kept.
// Every call may come from any connection thread.

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <mutex>
#include <optional>

#include "studio/http/http_pages.h"

namespace mirabo::studio {

inline constexpr char sessionCookie[] = "MiraboSessionID";

class HttpSessions {
public:
    // The session of the cookie's identifier, or a new one when it names
    // none; its page count goes up by one and the user name is kept.
    // `started` says whether the session is new.
    QString touch(const QString& id, const QString& user, bool& started);
    std::optional<SessionView> view(const QString& id) const;
    // Stores a parameter; the names the session keeps itself are refused.
    bool setValue(const QString& id, const QString& name, const QString& value);
    // Ends a session: how many seconds it lasted, nullopt when there was
    // none.
    std::optional<qint64> end(const QString& id);
    QStringList ids() const;
    void clear();

private:
    struct Session {
        int numViews = 0;
        QString userName;
        QDateTime startTime;
        QList<QPair<QString, QString>> values;
    };
    mutable std::mutex mutex_;
    QMap<QString, Session> sessions_;
};

// A fresh session identifier: 128 random bits from the system's source.
QString newSessionId();

}  // namespace mirabo::studio
