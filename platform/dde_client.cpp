/*
 * Implements the client end of a conversation as blocking calls on the session bus. open asks the
 * service's Connect for a conversation path and subscribes to that path's Changed signal. When the
 * name has no owner, open launches the serving program detached, polls until the name is
 * registered, and asks once more. poke and advise go through call, which needs an open
 * conversation; execute and close only send. error_ keeps the reason of the last failure.
 */
#include "platform/dde_client.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include "platform/dde_bus.h"
#include "platform/module.h"
#include "platform/process.h"

namespace mirabo::dde {

namespace {

// Calls that open a conversation or set it up are answered at once by a
// live server; a hung one must not hold the caller for the bus's 25 s.
constexpr int kCallTimeoutMs = 5000;
// The pause between checks while a started server comes up; with the default 10000 ms start
// timeout that is up to about 500 checks.
constexpr int kStartPollMs = 20;

}  // namespace

QString serverProgram(const QString& service)
{
    if (busName(service).isEmpty())
        return {};
    const QString name = service.toLower();
    // Only absolute entries of PATH: an empty or relative one would pick up a
    // program of whatever directory we happen to run in.
    QStringList dirs;
    for (const QString& dir : QString::fromLocal8Bit(qgetenv("PATH")).split(u':', Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(dir))
            dirs << dir;
    // Searched after PATH. findExecutable takes the first directory that holds the program, so
    // PATH entries win over the program's own directory and the installation's bin.
    if (QCoreApplication::instance())
        dirs << QCoreApplication::applicationDirPath();
    const std::string libraryDir = platform::moduleDirectory(reinterpret_cast<const void*>(&serverProgram));
    if (!libraryDir.empty())
        dirs << QDir(QString::fromStdString(libraryDir) + QStringLiteral("/../bin")).absolutePath();
    return QStandardPaths::findExecutable(name, dirs);
}

Client::Client(QObject* parent)
    : QObject(parent)
    , bus_(sessionBus())
{
}

Client::~Client()
{
    // Tells the server the conversation ends, so a destroyed client leaves none open behind it.
    close();
}

bool Client::open(const QString& service, const QString& topic)
{
    close();
    error_.clear();
    name_ = busName(service);
    if (name_.isEmpty()) {
        error_ = QStringLiteral("not a service name: ") + service;
        return false;
    }
    if (!bus_.isConnected()) {
        error_ = QStringLiteral("no session bus: ") + bus_.lastError().message();
        return false;
    }
    Attempt attempt = tryOpen(topic);
    // Only a missing owner leads to starting a program; any other failure ends the open. The retry
    // happens once, and its error replaces that of the first try.
    if (attempt == Attempt::NoServer && startServer(service, topic))
        attempt = tryOpen(topic);
    return attempt == Attempt::Opened;
}

Client::Attempt Client::tryOpen(const QString& topic)
{
    QDBusMessage message
        = QDBusMessage::createMethodCall(name_, servicePath, serviceInterface, QStringLiteral("Connect"));
    // Starting a server is ours to do, with the topic as its argument.
    message.setAutoStartService(false);
    message << topic;
    // Blocks for up to kCallTimeoutMs. A timeout comes back as an error reply and counts as
    // Failed.
    const QDBusMessage reply = bus_.call(message, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        error_ = reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
        const bool noServer = reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")
            || reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner");
        return noServer ? Attempt::NoServer : Attempt::Failed;
    }
    const QList<QVariant> args = reply.arguments();
    const QString path = args.isEmpty() ? QString() : args.first().value<QDBusObjectPath>().path();
    if (!path.startsWith(conversationPathPrefix)) {
        error_ = QStringLiteral("the server gave no conversation");
        return Attempt::Failed;
    }
    // Changes are heard only from the owner of the service's name.
    if (!bus_.connect(name_, path, conversationInterface, QStringLiteral("Changed"), this,
            SLOT(changed(QString, QString)))) {
        error_ = QStringLiteral("cannot listen to the conversation");
        // The server has already made the conversation, so it is told to end it; the message is
        // sent without waiting for an answer.
        QDBusMessage bye = QDBusMessage::createMethodCall(
            name_, path, conversationInterface, QStringLiteral("Disconnect"));
        bus_.send(bye);
        return Attempt::Failed;
    }
    // path_ is set only after the signal is subscribed, so isOpen is true only for a conversation
    // that can deliver changes.
    path_ = path;
    return Attempt::Opened;
}

bool Client::startServer(const QString& service, const QString& topic)
{
    const QString program = serverProgram(service);
    if (program.isEmpty()) {
        error_
            = QStringLiteral("nobody serves %1 and there is no program %2").arg(service, service.toLower());
        return false;
    }
    // A program and a list of arguments: the topic never passes a shell.
    // Its announcements on standard output are not the caller's output.
    QProcess process;
    process.setProgram(program);
    process.setArguments({topic});
    process.setStandardOutputFile(QProcess::nullDevice());
    qint64 pid = 0;
    // Detached, so the server runs on after this client. The pid is kept to notice whether the
    // process dies before it registers.
    if (!process.startDetached(&pid)) {
        error_ = QStringLiteral("cannot start ") + program;
        return false;
    }
    QDBusConnectionInterface* daemon = bus_.interface();
    const QDeadlineTimer deadline(startTimeoutMs);
    // Each round checks three things: the name is owned (success), the started process is gone
    // (stop waiting), or the deadline has passed.
    while (!deadline.hasExpired()) {
        if (daemon && daemon->isServiceRegistered(name_).value())
            return true;
        if (!platform::processExists(pid_t(pid)))
            break;
        QThread::msleep(kStartPollMs);
    }
    // One last look after the loop, since the name may have been taken just before the process
    // ended or the deadline passed.
    if (daemon && daemon->isServiceRegistered(name_).value())
        return true;
    error_ = program + QStringLiteral(" did not come up on the bus");
    return false;
}

void Client::close()
{
    if (path_.isEmpty())
        return;
    // Unsubscribed before Disconnect is sent, so no Changed signal of the ending conversation
    // reaches onChanged.
    bus_.disconnect(name_, path_, conversationInterface, QStringLiteral("Changed"), this,
        SLOT(changed(QString, QString)));
    bus_.send(
        QDBusMessage::createMethodCall(name_, path_, conversationInterface, QStringLiteral("Disconnect")));
    path_.clear();
}

bool Client::call(const QString& method, const QList<QVariant>& args)
{
    if (path_.isEmpty()) {
        error_ = QStringLiteral("no conversation");
        return false;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(name_, path_, conversationInterface, method);
    message.setArguments(args);
    const QDBusMessage reply = bus_.call(message, QDBus::Block, kCallTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    error_ = reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
    return false;
}

bool Client::poke(const QString& item, const QString& text)
{
    return call(QStringLiteral("Poke"), {item, text});
}

bool Client::advise(const QString& item)
{
    return call(QStringLiteral("Advise"), {item});
}

bool Client::execute(const QString& command)
{
    // Unlike poke and advise, a missing conversation or a failed send leaves error_ as it was.
    if (path_.isEmpty())
        return false;
    QDBusMessage message
        = QDBusMessage::createMethodCall(name_, path_, conversationInterface, QStringLiteral("Execute"));
    message << command;
    // Returns whether the message was queued; the server's answer is never read.
    return bus_.send(message);
}

void Client::changed(const QString& item, const QString& text)
{
    if (onChanged)
        onChanged(item, text);
}

}  // namespace mirabo::dde
