#include "tests/studio/dde_bus.h"

#include <QDBusConnectionInterface>
#include <cstdlib>
#include <stdexcept>

#include "platform/dde_bus.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace mirabo::test {

namespace {

// Qt makes its bus manager (a thread) once per process, with the first
// connection, and whether it is freed at exit depends on that thread's
// timing. It is Qt's, not ours: made here with the leak check looking away,
// so that a report means a leak of our own.
void makeQtBusManager()
{
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler notOurs;
#endif
    QDBusConnection byName(QStringLiteral("mirabo-test-unused"));
}

}  // namespace

PrivateBus::PrivateBus()
{
    makeQtBusManager();
    const std::string config = dir_.file("bus.conf");
    writeFile(config,
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig>\n"
        "  <type>session</type>\n"
        "  <listen>unix:dir="
            + dir_.path().string()
            + "</listen>\n"
              "  <auth>EXTERNAL</auth>\n"
              "  <policy context=\"default\">\n"
              "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
              "    <allow eavesdrop=\"true\"/>\n"
              "    <allow own=\"*\"/>\n"
              "  </policy>\n"
              "</busconfig>\n");
    daemon_ = std::make_unique<Process>(std::vector<std::string>{
        "/usr/bin/dbus-daemon", "--config-file=" + config, "--nofork", "--print-address"});
    const std::optional<std::string> line = daemon_->readLine();
    if (!line || line->empty())
        throw std::runtime_error("dbus-daemon did not start");
    address_ = *line;
    setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
}

std::optional<pid_t> PrivateBus::ownerPid(const QString& name) const
{
    QDBusConnectionInterface* daemon = dde::sessionBus().interface();
    if (!daemon)
        return std::nullopt;
    const auto reply = daemon->servicePid(name);
    if (!reply.isValid())
        return std::nullopt;
    return pid_t(reply.value());
}

}  // namespace mirabo::test
