#pragma once

// The server's host key checked against a known_hosts file before anything
// is sent that a wrong server must not get (the user's keys, a password).

#include <libssh/libssh.h>

#include "drivers/common/driver_error.h"

namespace mirabo::ssh {

// A key the file lacks is stored when acceptNew is set and refused, with its
// fingerprint and the line to add, when not; a key that differs from the
// stored one is always refused. False with the error set when refused.
bool verifyHostKey(ssh_session session, bool acceptNew, mirabo::drivers::DriverError& error);

}  // namespace mirabo::ssh
