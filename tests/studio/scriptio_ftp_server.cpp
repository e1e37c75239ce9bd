/*
 * Runs pyftpdlib as a child process on a free loopback port, serving root to the fixed user with
 * write access, and stops it when the object is destroyed. startOnFreePort hands the lambda
 * candidate ports, waitUntilListening decides whether the process took one, and a zero port_ marks
 * failure.
 */
#include "tests/studio/scriptio_ftp_server.h"

#include "tests/support/loopback.h"

namespace mirabo::studio::test {

FtpServer::FtpServer()
{
    process_.setStandardErrorFile(QProcess::nullDevice());
    process_.setStandardOutputFile(QProcess::nullDevice());
    port_ = mirabo::test::startOnFreePort([this](uint16_t port) {
        process_.start(QStringLiteral("/usr/bin/python3"),
            {"-m", "pyftpdlib", "-i", "127.0.0.1", "-p", QString::number(port), "-d",
                QString::fromStdString(root.path().string()), "-u", user, "-P", password, "-w"});
        return waitUntilListening(process_, port);
    });
    running_ = port_ != 0;
}

bool waitUntilListening(QProcess& process, uint16_t port)
{
    const bool listening
        = process.waitForStarted(10000) && mirabo::test::waitUntilAnswering(port, [&process](auto wait) {
              return process.state() != QProcess::Running || process.waitForFinished(int(wait.count()));
          });
    if (!listening) {
        process.kill();
        process.waitForFinished(5000);
    }
    return listening;
}

FtpServer::~FtpServer()
{
    // Asks the server to stop first and kills it only if it is still running after five seconds.
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

}  // namespace mirabo::studio::test
