/*
 * Serves a service's bus name through one virtual object registered at "/" with its sub-paths, so
 * Connect calls and every conversation's calls reach the same handleMessage. Each Connect creates
 * a numbered conversation in conversations_, holding its topic, the client's unique name and the
 * items it advised. The ServerHandler decides whether to accept a conversation and later hears its
 * pokes, executes and end. A service watcher ends all conversations of a client that leaves the
 * bus. start must succeed before conversations arrive; stop and the destructor end whatever is
 * left.
 */
#include "platform/dde_server.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QDBusVirtualObject>
#include <QSet>
#include <map>

#include "platform/dde_bus.h"

namespace mirabo::dde {

namespace {

const char* const kServiceXml = "<interface name=\"org.mirabo.dde.Service\">"
                                "<method name=\"Connect\"><arg name=\"topic\" type=\"s\" direction=\"in\"/>"
                                "<arg name=\"conversation\" type=\"o\" direction=\"out\"/></method>"
                                "</interface>";

const char* const kConversationXml
    = "<interface name=\"org.mirabo.dde.Conversation\">"
      "<method name=\"Poke\"><arg name=\"item\" type=\"s\" direction=\"in\"/>"
      "<arg name=\"text\" type=\"s\" direction=\"in\"/></method>"
      "<method name=\"Advise\"><arg name=\"item\" type=\"s\" direction=\"in\"/></method>"
      "<method name=\"Execute\"><arg name=\"command\" type=\"s\" direction=\"in\"/></method>"
      "<method name=\"Disconnect\"/>"
      "<signal name=\"Changed\"><arg name=\"item\" type=\"s\"/><arg name=\"text\" type=\"s\"/></signal>"
      "</interface>";

struct Conversation {
    QString topic;
    QString client;  // the unique bus name of the client that opened it
    // Items whose changes are sent to the client. Only Advise adds to it, and nothing removes from
    // it.
    QSet<QString> advised;
};

}  // namespace

class Server::Object : public QDBusVirtualObject {
public:
    explicit Object(ServerHandler handler)
        : handler_(std::move(handler))
    {
    }

    bool start(const QString& service, QString& error)
    {
        name_ = busName(service);
        if (name_.isEmpty()) {
            error = QStringLiteral("not a service name: ") + service;
            return false;
        }
        bus_ = sessionBus();
        if (!bus_.isConnected()) {
            error = QStringLiteral("no session bus: ") + bus_.lastError().message();
            return false;
        }
        // SubPath lets this one object take calls for "/conversation/N" as well as "/".
        if (!bus_.registerVirtualObject(servicePath, this, QDBusConnection::SubPath)) {
            error = QStringLiteral("cannot register the service object");
            return false;
        }
        // DontQueueService makes a second server fail at once rather than wait in line. On
        // failure, the object registered above is withdrawn.
        const auto reply = bus_.interface()->registerService(name_,
            QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
        if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
            error = name_ + QStringLiteral(" is served by another program");
            bus_.unregisterObject(servicePath, QDBusConnection::UnregisterTree);
            return false;
        }
        // Watches no service at first. Each client is added when it connects and removed when its
        // last conversation goes.
        watcher_ = std::make_unique<QDBusServiceWatcher>(
            QString(), bus_, QDBusServiceWatcher::WatchForUnregistration);
        QObject::connect(watcher_.get(), &QDBusServiceWatcher::serviceUnregistered, this,
            [this](const QString& client) { clientLeft(client); });
        started_ = true;
        return true;
    }

    void stop()
    {
        if (!started_)
            return;
        // Cleared first, so a second stop, including the one from the destructor, does nothing.
        started_ = false;
        watcher_.reset();
        bus_.unregisterObject(servicePath, QDBusConnection::UnregisterTree);
        bus_.interface()->unregisterService(name_);
        // Copied and cleared before the callbacks run. A handler that asks topicOf or
        // conversationsOn from inside disconnected already finds no conversations.
        const auto ids = conversations_;
        conversations_.clear();
        for (const auto& entry : ids)
            if (handler_.disconnected)
                handler_.disconnected(entry.first);
    }

    QString introspect(const QString& path) const override
    {
        if (path == servicePath)
            return QString::fromLatin1(kServiceXml);
        if (conversationId(path) != 0)
            return QString::fromLatin1(kConversationXml);
        return {};
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.type() != QDBusMessage::MethodCallMessage)
            return false;
        // Calls on "/" other than Service.Connect are left unhandled by this object.
        if (message.path() == servicePath) {
            if (message.interface() != serviceInterface || message.member() != QLatin1String("Connect"))
                return false;
            connectTopic(message, connection);
            return true;
        }
        const int id = conversationId(message.path());
        if (id == 0 || message.interface() != conversationInterface)
            return false;
        auto it = conversations_.find(id);
        if (it == conversations_.end())
            return false;
        // message.service() is the caller's unique name. Only the client that opened a
        // conversation may use it; any other caller gets AccessDenied.
        if (it->second.client != message.service()) {
            connection.send(
                message.createErrorReply(errorAccessDenied, QStringLiteral("not your conversation")));
            return true;
        }
        const QList<QVariant> args = message.arguments();
        const QString member = message.member();
        // Poke and Execute are acknowledged before the handler runs, so the client is not held for
        // the handler's work. A member with the wrong argument count is left unhandled.
        if (member == QLatin1String("Poke") && args.size() == 2) {
            connection.send(message.createReply());
            if (handler_.poke)
                handler_.poke(id, args.at(0).toString(), args.at(1).toString());
        } else if (member == QLatin1String("Advise") && args.size() == 1) {
            it->second.advised.insert(args.at(0).toString());
            connection.send(message.createReply());
        } else if (member == QLatin1String("Execute") && args.size() == 1) {
            connection.send(message.createReply());
            if (handler_.execute)
                handler_.execute(id, args.at(0).toString());
        } else if (member == QLatin1String("Disconnect") && args.isEmpty()) {
            connection.send(message.createReply());
            // The reply goes out before end, which tells the handler through disconnected.
            end(id);
        } else {
            return false;
        }
        return true;
    }

    void changeFor(int id, const QString& item, const QString& text)
    {
        const auto it = conversations_.find(id);
        // Nothing is sent for an unknown id or for an item the client never advised. For example,
        // a conversation that advised only "Status" gets no "Log" change.
        if (it == conversations_.end() || !it->second.advised.contains(item))
            return;
        // Sent to the one client only: the exchange's output is not for every
        // listener on the bus.
        QDBusMessage signal = QDBusMessage::createTargetedSignal(
            it->second.client, conversationPath(id), conversationInterface, QStringLiteral("Changed"));
        signal << item << text;
        bus_.send(signal);
    }

    void change(const QString& topic, const QString& item, const QString& text)
    {
        // Each conversation on the topic gets the change only if it advised that item.
        for (const auto& entry : conversations_)
            if (entry.second.topic == topic)
                changeFor(entry.first, item, text);
    }

    QString topicOf(int id) const
    {
        const auto it = conversations_.find(id);
        return it == conversations_.end() ? QString() : it->second.topic;
    }

    int conversationsOn(const QString& topic) const
    {
        int count = 0;
        for (const auto& entry : conversations_)
            count += entry.second.topic == topic ? 1 : 0;
        return count;
    }

    QDBusConnection bus() const { return bus_; }

private:
    static QString conversationPath(int id) { return conversationPathPrefix + QString::number(id); }

    // For example, "/conversation/7" gives 7, while "/conversation/x", "/conversation/-2" and
    // "/other" give 0. No conversation has id 0, because ids start at 1.
    static int conversationId(const QString& path)
    {
        if (!path.startsWith(conversationPathPrefix))
            return 0;
        bool ok = false;
        const int id = path.mid(conversationPathPrefix.size()).toInt(&ok);
        return ok && id > 0 ? id : 0;
    }

    void connectTopic(const QDBusMessage& message, const QDBusConnection& connection)
    {
        const QList<QVariant> args = message.arguments();
        if (args.size() != 1 || message.service().isEmpty()) {
            connection.send(
                message.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("Connect(topic)")));
            return;
        }
        const QString topic = args.first().toString();
        // Ids count up from 1 with each Connect, so 0 can stand for no conversation.
        const int id = ++lastId_;
        // The conversation exists while the handler decides, so the handler
        // can already name it (topicOf, changeFor); nothing is advised yet.
        conversations_[id] = Conversation{topic, message.service(), {}};
        // Watched before the handler decides, which may take a while: a
        // client that leaves meanwhile ends its conversation as any other.
        watcher_->addWatchedService(message.service());
        QString error = QStringLiteral("no such topic: ") + topic;
        // Without a connect handler, every topic is accepted. A refused conversation is erased
        // without a disconnected call, and the client's watch is dropped if this was its only
        // conversation.
        if (handler_.connect && !handler_.connect(id, topic, error)) {
            conversations_.erase(id);
            if (!hasConversations(message.service()))
                watcher_->removeWatchedService(message.service());
            connection.send(message.createErrorReply(errorNoSuchTopic, error));
            return;
        }
        // Gone already, perhaps before the watch began.
        if (!conversations_.count(id))
            return;
        // A client that left before the watch began sends no unregistration, so it is checked
        // here, and its conversations end as if it had left.
        if (!bus_.interface()->isServiceRegistered(message.service())) {
            clientLeft(message.service());
            return;
        }
        // The reply names the conversation's path, for example "/conversation/3" for id 3.
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(conversationPath(id)))));
    }

    void end(int id)
    {
        // disconnected runs only when the id was still present, so a conversation ends once even
        // if both Disconnect and the client's leaving arrive.
        if (conversations_.erase(id) && handler_.disconnected)
            handler_.disconnected(id);
    }

    bool hasConversations(const QString& client) const
    {
        for (const auto& entry : conversations_)
            if (entry.second.client == client)
                return true;
        return false;
    }

    void clientLeft(const QString& client)
    {
        // Ids are gathered first because end erases from the map being walked.
        std::vector<int> gone;
        for (const auto& entry : conversations_)
            if (entry.second.client == client)
                gone.push_back(entry.first);
        for (int id : gone)
            end(id);
        watcher_->removeWatchedService(client);
    }

    ServerHandler handler_;
    // Replaced by the session bus in start; bus() returns this one until then.
    QDBusConnection bus_{QString()};
    QString name_;
    std::unique_ptr<QDBusServiceWatcher> watcher_;
    std::map<int, Conversation> conversations_;
    // The last id handed out; 0 until the first Connect.
    int lastId_ = 0;
    bool started_ = false;
};

Server::Server(ServerHandler handler)
    : object_(std::make_unique<Object>(std::move(handler)))
{
}

// stop tells the handler about every conversation still open.
Server::~Server()
{
    object_->stop();
}

bool Server::start(const QString& service, QString& error)
{
    return object_->start(service, error);
}

void Server::stop()
{
    object_->stop();
}

// The connection the server registered on, for callers that send on the same bus.
QDBusConnection Server::bus() const
{
    return object_->bus();
}

void Server::change(const QString& topic, const QString& item, const QString& text)
{
    object_->change(topic, item, text);
}

void Server::changeFor(int conversation, const QString& item, const QString& text)
{
    object_->changeFor(conversation, item, text);
}

QString Server::topicOf(int conversation) const
{
    return object_->topicOf(conversation);
}

int Server::conversationsOn(const QString& topic) const
{
    return object_->conversationsOn(topic);
}

}  // namespace mirabo::dde
