#include "tests/studio/scriptio_ftp_server.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace mirabo::studio::test {

int freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

FtpServer::FtpServer()
{
    port_ = freePort();
    process_.setStandardErrorFile(QProcess::nullDevice());
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.start(QStringLiteral("/usr/bin/python3"),
        {"-m", "pyftpdlib", "-i", "127.0.0.1", "-p", QString::number(port_), "-d",
            QString::fromStdString(root.path().string()), "-u", user, "-P", password, "-w"});
    running_ = waitUntilListening(process_, port_);
}

bool waitUntilListening(QProcess& process, int port)
{
    if (!process.waitForStarted(10000))
        return false;
    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired() && process.state() == QProcess::Running) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
        if (probe.waitForConnected(500))
            return true;
        QThread::msleep(50);
    }
    return false;
}

FtpServer::~FtpServer()
{
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

}  // namespace mirabo::studio::test
