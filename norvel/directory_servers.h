#pragma once

// The module-wide server list shared by the connection worker and the
// searches. The worker changes states and flags under the state lock;
// searches run on the caller's thread and use the handles of connected
// servers without a lock (the worker never touches a server once it is
// final).

#include <cstddef>
#include <vector>

#include "norvel/directory.h"
#include "norvel/directory_ldap.h"

namespace mirabo::norvel {

// The library, the handle of each server and which of them are connected,
// for one search; empty (api null) without directory support.
struct SearchView {
    const LdapApi* api = nullptr;
    std::vector<DirectoryServer> servers;
    std::vector<LDAP*> handles;
    std::vector<bool> connected;
    std::size_t lastAnswered = 0;
};

// Waits for the worker's verdicts first.
SearchView searchView();
void setLastAnswered(std::size_t server);

}  // namespace mirabo::norvel
