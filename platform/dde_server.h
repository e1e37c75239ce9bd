#pragma once

// The server end of terminal conversations: owns the service's bus name,
// opens a conversation per Connect(topic) the handler accepts, hands pokes and
// executes to the handler and sends item changes to the conversations that
// advised them. Only the client that opened a conversation may use it; its
// conversations end when it leaves the bus.

#include <QDBusConnection>
#include <QString>
#include <functional>
#include <memory>

#include "platform/export.h"

namespace mirabo::dde {

struct ServerHandler {
    // Accept the topic (true) or refuse it with the reason in `error`.
    std::function<bool(int conversation, const QString& topic, QString& error)> connect;
    std::function<void(int conversation, const QString& item, const QString& text)> poke;
    std::function<void(int conversation, const QString& command)> execute;
    // The conversation ended: Disconnect, or its client left the bus.
    std::function<void(int conversation)> disconnected;
};

class MIRABO_PLATFORM_API Server {
public:
    explicit Server(ServerHandler handler);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Takes the service's bus name; fails when another program holds it.
    bool start(const QString& service, QString& error);
    void stop();
    QDBusConnection bus() const;

    // Sends the item's new text to every conversation on the topic that
    // advised the item.
    void change(const QString& topic, const QString& item, const QString& text);
    // The same, to one conversation.
    void changeFor(int conversation, const QString& item, const QString& text);
    QString topicOf(int conversation) const;
    int conversationsOn(const QString& topic) const;

private:
    class Object;
    std::unique_ptr<Object> object_;
};

}  // namespace mirabo::dde
