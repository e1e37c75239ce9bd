// A client that leaves the bus while the terminal still decides on its
// Connect: its conversation ends like that of any client that leaves.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QEventLoop>

#include "platform/dde_bus.h"
#include "platform/dde_server.h"
#include "tests/studio/dde_bus.h"

namespace {

bool serveUntil(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done();
}

TEST(DdeConnect, AClientThatLeavesDuringConnectEndsItsConversation)
{
    mirabo::test::PrivateBus bus;
    const QString clientName = QStringLiteral("leaving-client");
    std::vector<int> ended;
    bool connecting = false;
    mirabo::dde::ServerHandler handler;
    handler.connect = [&](int, const QString&, QString&) {
        // The client is gone before the terminal has made up its mind.
        connecting = true;
        QDBusConnection::disconnectFromBus(clientName);
        return true;
    };
    handler.disconnected = [&](int conversation) { ended.push_back(conversation); };
    mirabo::dde::Server server(handler);
    QString error;
    ASSERT_TRUE(server.start(QStringLiteral("LEAVETEST"), error)) << error.toStdString();

    {
        // The handler's disconnect closes the connection once this last
        // other reference to it is gone.
        QDBusConnection client
            = QDBusConnection::connectToBus(QString::fromStdString(bus.address()), clientName);
        ASSERT_TRUE(client.isConnected());
        QDBusMessage connect
            = QDBusMessage::createMethodCall(mirabo::dde::busName(QStringLiteral("LEAVETEST")),
                mirabo::dde::servicePath, mirabo::dde::serviceInterface, QStringLiteral("Connect"));
        connect << QStringLiteral("Channel #1");
        ASSERT_TRUE(client.send(connect));
    }
    ASSERT_TRUE(serveUntil([&] { return connecting; }));
    EXPECT_TRUE(serveUntil([&] { return !ended.empty(); })) << "the conversation outlived its client";
    EXPECT_EQ(server.conversationsOn(QStringLiteral("Channel #1")), 0);
}

}  // namespace
