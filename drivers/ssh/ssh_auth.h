#pragma once

// Logging in on a connected server whose host key was accepted, in the
// order users expect: the SSH agent, the identity files, then the password
// (for the password method or keyboard-interactive).

#include <libssh/libssh.h>
#include <optional>
#include <string>
#include <vector>

#include "drivers/common/driver_error.h"

namespace mirabo::ssh {

struct Credentials {
    bool useAgent = false;                // SSH_AUTH_SOCK names an agent
    std::vector<std::string> identities;  // private key files to offer
    bool identityRequired = false;        // the identity was asked for by name: unreadable is an error
    std::optional<std::string> password;  // from the owner-only password file
};

// `where` is "user@host:port" for the messages. False with the error set.
bool authenticate(ssh_session session, const Credentials& credentials, const std::string& where,
    mirabo::drivers::DriverError& error);

}  // namespace mirabo::ssh
