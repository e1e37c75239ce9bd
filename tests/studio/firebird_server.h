#pragma once

// A private Firebird server on a free loopback port: its own configuration
// root, security database, lock directory and SYSDBA password, so it never
// touches the system's server or its users.

#include <QProcess>
#include <QString>
#include <cstdint>

#include "tests/support/temp_dir.h"

namespace mirabo::studio::test {

class FirebirdServer {
public:
    FirebirdServer();
    ~FirebirdServer();
    FirebirdServer(const FirebirdServer&) = delete;
    FirebirdServer& operator=(const FirebirdServer&) = delete;

    // Empty when the server could not be started; the reason is in error().
    bool running() const { return error_.isEmpty(); }
    const QString& error() const { return error_; }

    // "127.0.0.1/PORT:" + path, the form scripts name a server's database by.
    QString databaseName(const QString& path) const;
    const QString& password() const { return password_; }
    // Runs isql-fb with the server's environment; false with the reason.
    bool isql(const QString& input, QString* output = nullptr) const;

private:
    bool start(uint16_t port);

    mirabo::test::TempDir dir_;
    QProcess server_;
    QString password_;
    QString error_;
    int port_ = 0;
};

}  // namespace mirabo::studio::test
