/*
 * Runs mml-sim as a child process with --quiet and the given options. The constructor reads the
 * listening port from the process's first output line and throws if the process doesn't start or
 * gives no usable port. The destructor ends the process.
 */
#pragma once

// mml-sim started by a test on a free loopback port, ended with the test.

#include <QProcess>
#include <QStringList>
#include <stdexcept>

namespace mml::test {

class Simulator {
public:
    explicit Simulator(const QStringList& options = {})
    {
        process_.setProgram(QString(MIRABO_BINARY_DIR) + "/bin/mml-sim");
        process_.setArguments(QStringList{"--quiet"} + options);
        process_.start();
        if (!process_.waitForStarted(10000) || !process_.waitForReadyRead(10000))
            throw std::runtime_error("mml-sim did not start");
        const QString line = QString::fromUtf8(process_.readLine()).trimmed();
        // The port is the text after the last colon, so a line ending in ":40123" gives 40123.
        // Text that isn't a number gives 0, and the constructor throws.
        port_ = line.section(':', -1).toInt();
        if (port_ <= 0)
            throw std::runtime_error("mml-sim gave no port: " + line.toStdString());
    }
    ~Simulator()
    {
        process_.terminate();
        // terminate() asks the process to end. If it is still running after 5 seconds, it is
        // killed.
        if (!process_.waitForFinished(5000))
            process_.kill();
    }
    int port() const { return port_; }

private:
    QProcess process_;
    int port_ = 0;
};

}  // namespace mml::test
