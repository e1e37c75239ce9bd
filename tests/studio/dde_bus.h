#pragma once

// A session bus of the test's own: a dbus-daemon with a configuration in a
// temporary folder, named in DBUS_SESSION_BUS_ADDRESS for this process and
// the programs it starts. It ends with the object.

#include <QString>
#include <memory>
#include <optional>
#include <sys/types.h>

#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace mirabo::test {

class PrivateBus {
public:
    PrivateBus();
    const std::string& address() const { return address_; }
    // The process that owns a bus name, if any.
    std::optional<pid_t> ownerPid(const QString& name) const;

private:
    TempDir dir_;
    std::unique_ptr<Process> daemon_;
    std::string address_;
};

}  // namespace mirabo::test
