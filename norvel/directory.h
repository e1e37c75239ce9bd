#pragma once

// The directory lookup: network elements described on LDAP servers, for
// NCSelectChannelDirectly and the selection dialog. Without a usable LDAP
// client library the module runs without directory support.

#include <string>
#include <utility>
#include <vector>

namespace norvel {

struct DirectoryEntry {
    // Components of the distinguished name in the directory's order, most
    // specific first, each split at its first "=".
    std::vector<std::pair<std::string, std::string>> dn;
    // One pair per value, at most 10 values per attribute, in the order the
    // directory gives them; names and values at most 255 characters.
    std::vector<std::pair<std::string, std::string>> attributes;
    // The server the entry came from, as configured.
    std::string serverHost;
    std::string serverPort;
};

// 0 on success (entry filled, or `found` false when no configured server has
// that host/port), else a norvel module error code with its text. host and
// port are empty when the channel ID string has none; the object is the
// token as written.
int directoryLookupDirect(const std::string& object, const std::string& host, const std::string& port,
    DirectoryEntry& entry, bool& found, std::string& errorText);

// True when the LDAP library is usable and at least one server is configured.
bool directoryAvailable();
// Called by the first NCStartup and the last NCShutDown of the process.
void directoryStartup();
void directoryShutdown();

}  // namespace norvel
