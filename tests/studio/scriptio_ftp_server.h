#pragma once

// A real FTP server for the tests: pyftpdlib on 127.0.0.1 and a free port,
// serving a fresh directory to one user with write access. Stopped with the
// object.

#include <QProcess>
#include <QString>
#include <cstdint>

#include "tests/support/temp_dir.h"

namespace mirabo::studio::test {

class FtpServer {
public:
    static constexpr const char* user = "scripter";
    static constexpr const char* password = "s3cret-pass";

    FtpServer();
    ~FtpServer();

    bool running() const { return running_; }
    int port() const { return port_; }
    // A path inside the served directory.
    std::string file(const std::string& name) const { return root.file(name); }

    mirabo::test::TempDir root;

private:
    QProcess process_;
    int port_ = 0;
    bool running_ = false;
};

// Waits until the started process accepts connections on the port; when it
// ends first (it lost the port) or the time is up, it is stopped and the
// answer is false.
bool waitUntilListening(QProcess& process, uint16_t port);

}  // namespace mirabo::studio::test
