#pragma once

// The client end of a terminal conversation: open a service's topic, poke
// items, ask to hear about items (advise), execute command texts without
// waiting, close. When nobody serves the service, the program named by the
// service in lower case is started with the topic as its argument, and the
// open is tried once more.

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <functional>

#include "platform/export.h"

namespace mirabo::dde {

class MIRABO_PLATFORM_API Client : public QObject {
    Q_OBJECT
public:
    explicit Client(QObject* parent = nullptr);
    ~Client() override;

    bool open(const QString& service, const QString& topic);
    void close();
    bool isOpen() const { return !path_.isEmpty(); }
    // The conversation's object on the server; empty when none is open.
    QString conversationPath() const { return path_; }

    bool poke(const QString& item, const QString& text);
    bool advise(const QString& item);
    // Queued for the server; no answer is awaited.
    bool execute(const QString& command);

    // Why the last open, poke or advise failed.
    QString lastError() const { return error_; }

    // Each change of an advised item, in the order the server made them.
    std::function<void(const QString& item, const QString& text)> onChanged;

    // How long an open waits for a program it started to serve the service.
    int startTimeoutMs = 10000;

private Q_SLOTS:
    void changed(const QString& item, const QString& text);

private:
    enum class Attempt { Opened, NoServer, Failed };
    Attempt tryOpen(const QString& topic);
    bool startServer(const QString& service, const QString& topic);
    bool call(const QString& method, const QList<QVariant>& args);

    QDBusConnection bus_;
    QString name_;
    QString path_;
    QString error_;
};

// The program that serves a service: its name in lower case, found in the
// absolute directories of PATH, else beside the running program or in the
// installation's bin directory; empty when there is none.
MIRABO_PLATFORM_API QString serverProgram(const QString& service);

}  // namespace mirabo::dde
