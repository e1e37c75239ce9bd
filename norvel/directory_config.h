#pragma once

// Where the directory servers come from.
//
// "nc.cnf": lines of NAME=VALUE pairs separated by blanks, names in any
// letter case, values with blanks (or "=", as in a search base) in double
// quotes; a line that is not such a list is ignored:
//   DIRSERVER=ldap.example DIRPORT=389 SEARCHBASE="o=Big Corp,c=FI"
//   TIMEOUT=30
// From the start, the first DIRSERVER, DIRPORT and SEARCHBASE seen make one
// server (a repeated name before the three are complete replaces the earlier
// value); the next server starts after the pair that completed it; an
// incomplete last group is dropped; other names are ignored. The first
// TIMEOUT is the search time limit set on every server's handle; a file with
// pairs but no TIMEOUT gives 5000.
//
// Without the file, machine-wide settings: keys
// "SOFTWARE\Arkenor\Corvane Tools\LDAPServer", "...\LDAPPort" and
// "...\LDAPSearchBase" each hold "Value1", "Value2", ...: server N is the
// "ValueN" of the three keys, for N up to the number of named values of
// "LDAPServer", stopping at the first N one key lacks. A key that is missing
// or has no values gives no servers. There is no time limit.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "norvel/directory.h"

namespace mirabo::norvel {

constexpr std::size_t kMaxServers = 256;
constexpr int kDefaultTimeLimit = 5000;

struct DirectoryConfig {
    std::vector<DirectoryServer> servers;
    int timeLimit = 0;  // 0: not set
};

// The configuration file's text (several lines).
DirectoryConfig parseServerFile(std::string_view text);
// The file, or nothing when it cannot be opened.
std::optional<DirectoryConfig> readServerFile(const std::string& path);
DirectoryConfig serversFromSettings();

// "nc.cnf" in `moduleDirectory`, or the file $MIRABO_NC_CNF names.
std::string serverFilePath(const std::string& moduleDirectory);

// The file when it opens, else the settings keys.
DirectoryConfig loadServerConfig(const std::string& moduleDirectory);

}  // namespace mirabo::norvel
