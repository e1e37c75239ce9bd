/*
 * Keeps the remote control's sessions in one map behind a mutex, so connection threads may call
 * any method at the same time. touch finds or creates the session for each request and counts its
 * views. view builds the fixed entries plus the client's own values for display, setValue stores
 * those values, and end removes a session and reports how long it lasted.
 */
#include "studio/http/http_sessions.h"

#include <QRandomGenerator>

namespace mirabo::studio {

namespace {

bool keptBySession(const QString& name)
{
    // Reserved names are refused in any case, so a client cannot add a second NumViews beside the
    // real one.
    for (const char* own : {"NumViews", "UserName", "Password", "StartTime"})
        if (name.compare(QLatin1String(own), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

}  // namespace

QString newSessionId()
{
    quint32 words[4];
    // Four words from the system random source, each written as eight zero-padded hex digits: 0x1a
    // gives "0000001a", so an id has 32 digits.
    QRandomGenerator::system()->fillRange(words);
    QString id;
    for (const quint32 word : words)
        id += QStringLiteral("%1").arg(word, 8, 16, QLatin1Char('0'));
    return id;
}

QString HttpSessions::touch(const QString& id, const QString& user, bool& started)
{
    const std::lock_guard lock(mutex_);
    auto it = sessions_.find(id);
    // An unknown or empty id starts a session under a new id, never under the one the client sent.
    started = it == sessions_.end();
    if (started) {
        Session session;
        session.startTime = QDateTime::currentDateTime();
        it = sessions_.insert(newSessionId(), session);
    }
    ++it->numViews;
    // The latest request's user replaces the stored one.
    it->userName = user;
    return it.key();
}

std::optional<SessionView> HttpSessions::view(const QString& id) const
{
    const std::lock_guard lock(mutex_);
    const auto it = sessions_.find(id);
    if (it == sessions_.end())
        return std::nullopt;
    SessionView view;
    view.id = id;
    view.numViews = it->numViews;
    view.data = {{QStringLiteral("NumViews"), QString::number(it->numViews)},
        {QStringLiteral("UserName"), it->userName},
        {QStringLiteral("StartTime"), it->startTime.toString(Qt::ISODate)}};
    // The client's values follow the three fixed entries, in the order they were first set.
    view.data += it->values;
    return view;
}

bool HttpSessions::setValue(const QString& id, const QString& name, const QString& value)
{
    if (name.isEmpty() || keptBySession(name))
        return false;
    const std::lock_guard lock(mutex_);
    const auto it = sessions_.find(id);
    if (it == sessions_.end())
        return false;
    // An existing name with the same case is overwritten in place and keeps its position.
    for (auto& [key, kept] : it->values) {
        if (key == name) {
            kept = value;
            return true;
        }
    }
    it->values.append({name, value});
    return true;
}

std::optional<qint64> HttpSessions::end(const QString& id)
{
    const std::lock_guard lock(mutex_);
    const auto it = sessions_.find(id);
    if (it == sessions_.end())
        return std::nullopt;
    // Measured from the stored start time before the session is erased.
    const qint64 seconds = it->startTime.secsTo(QDateTime::currentDateTime());
    sessions_.erase(it);
    return seconds;
}

QStringList HttpSessions::ids() const
{
    const std::lock_guard lock(mutex_);
    return sessions_.keys();
}

void HttpSessions::clear()
{
    const std::lock_guard lock(mutex_);
    sessions_.clear();
}

}  // namespace mirabo::studio
