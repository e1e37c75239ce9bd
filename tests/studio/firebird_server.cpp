#include "tests/studio/firebird_server.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QRandomGenerator>

#include "tests/support/loopback.h"

namespace mirabo::studio::test {

namespace {

// Entries of this directory are linked or copied into the private root by start.
const QString libraryDir = QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");

bool writeText(const QString& path, const QString& text)
{
    QFile file(path);
    // A short write counts as failure: the byte count must equal the UTF-8 length.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(text.toUtf8()) == text.toUtf8().size();
}

}  // namespace

FirebirdServer::FirebirdServer()
{
    // A random 64-bit number written in base 36, so at most 13 characters of digits and lower-case
    // letters.
    password_ = QString::number(QRandomGenerator::global()->generate64(), 36);
    port_ = mirabo::test::startOnFreePort([this](uint16_t port) { return start(port); });
}

FirebirdServer::~FirebirdServer()
{
    // Polite stop first; kill only if the server is still running after 10 seconds.
    if (server_.state() != QProcess::NotRunning) {
        server_.terminate();
        if (!server_.waitForFinished(10000)) {
            server_.kill();
            server_.waitForFinished(5000);
        }
    }
}

bool FirebirdServer::start(uint16_t port)
{
    const QString root = QString::fromStdString(dir_.file("root"));
    QDir().mkpath(root);
    QDir().mkpath(QString::fromStdString(dir_.file("lock")));
    for (const char* entry : {"plugins", "intl", "lib", "UDF", "firebird.msg"})
        QFile::link(libraryDir + "/" + entry, root + "/" + entry);
    QFile::copy(libraryDir + "/plugins.conf", root + "/plugins.conf");

    const QString security = root + "/security3.fdb";
    if (!writeText(root + "/firebird.conf",
            QStringLiteral("RemoteBindAddress = 127.0.0.1\nRemoteServicePort = %1\nSecurityDatabase = %2\n")
                .arg(port)
                .arg(security))
        || !writeText(root + "/databases.conf", QStringLiteral("security.db = %1\n").arg(security))) {
        error_ = QStringLiteral("cannot write the server's configuration");
        return false;
    }
    // Removed so that, if start runs again in the same root, create database never meets an old
    // file.
    QFile::remove(security);
    // A fresh security database holding only our SYSDBA, made through the
    // embedded engine before the server runs.
    QString output;
    if (!isql(QStringLiteral("create database '%1' user 'SYSDBA';\ncommit;\n"
                             "create user SYSDBA password '%2' using plugin Srp;\ncommit;\n")
                  .arg(security, password_),
            &output)) {
        error_ = QStringLiteral("cannot make the security database: ") + output;
        return false;
    }

    // FIREBIRD makes the server read the root's firebird.conf and security database, not the
    // system's.
    server_.setProcessEnvironment([this, &root] {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("FIREBIRD", root);
        env.insert("FIREBIRD_LOCK", QString::fromStdString(dir_.file("lock")));
        env.insert("FIREBIRD_TMP", QString::fromStdString(dir_.file("lock")));
        return env;
    }());
    // Merged so that readAll below returns both output and errors for the failure message.
    server_.setProcessChannelMode(QProcess::MergedChannels);
    server_.start(QStringLiteral("/usr/sbin/firebird"), {});
    if (!server_.waitForStarted(10000)) {
        error_ = QStringLiteral("cannot start /usr/sbin/firebird: ") + server_.errorString();
        return false;
    }
    // The callback waits up to the given interval for the process to end and returns true once it
    // is no longer running.
    const bool listening = mirabo::test::waitUntilAnswering(port, [this](auto wait) {
        return server_.state() != QProcess::Running || server_.waitForFinished(int(wait.count()));
    });
    if (listening) {
        // Cleared because running() is true only while error_ is empty, and an earlier attempt may
        // have set it.
        error_.clear();
        return true;
    }
    error_ = QStringLiteral("the server did not listen on port %1: ").arg(port)
        + QString::fromUtf8(server_.readAll());
    // Killed so a server that never listened does not outlive this attempt.
    server_.kill();
    server_.waitForFinished(5000);
    return false;
}

QString FirebirdServer::databaseName(const QString& path) const
{
    return QStringLiteral("127.0.0.1/%1:%2").arg(port_).arg(path);
}

bool FirebirdServer::isql(const QString& input, QString* output) const
{
    QProcess isql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("FIREBIRD", QString::fromStdString(dir_.file("root")));
    env.insert("FIREBIRD_LOCK", QString::fromStdString(dir_.file("lock")));
    env.insert("FIREBIRD_TMP", QString::fromStdString(dir_.file("lock")));
    isql.setProcessEnvironment(env);
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q")});
    if (!isql.waitForStarted(10000))
        return false;
    isql.write(input.toUtf8());
    // Closing stdin gives isql end of input, so it exits after the last statement.
    isql.closeWriteChannel();
    // Success needs a normal exit with code 0 within 30 seconds; the output is still read on
    // failure so callers can report it.
    const bool ok
        = isql.waitForFinished(30000) && isql.exitStatus() == QProcess::NormalExit && isql.exitCode() == 0;
    if (output)
        *output = QString::fromUtf8(isql.readAll());
    return ok;
}

}  // namespace mirabo::studio::test
