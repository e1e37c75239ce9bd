#pragma once

// The directory lookup: network elements described on LDAP servers, for
// NCSelectChannelDirectly and the selection dialog. Without a usable LDAP
// client library the module runs without directory support.
//
// The client library is OpenLDAP's libldap, loaded by its soname
// ("libldap-2.5.so.0") at the first NCStartup of the process, or the file
// named by $MIRABO_LDAP_LIBRARY; a file that cannot be loaded or lacks one of
// these operations switches directory support off: ldap_init,
// ldap_set_option, ldap_simple_bind, ldap_result, ldap_result2error,
// ldap_search_s, ldap_count_entries, ldap_first_entry, ldap_next_entry,
// ldap_get_dn, ldap_explode_dn, ldap_first_attribute, ldap_next_attribute,
// ldap_get_values, ldap_value_free, ldap_memfree, ldap_msgfree,
// ldap_sort_entries, ldap_unbind and ber_free (liblber's, reached through
// libldap). Nothing else is needed: the library's error texts, abandoning
// requests and the other synchronous calls are never used.
//
// The servers come from "nc.cnf" beside the library ($MIRABO_NC_CNF names
// another file) or, when that file cannot be opened, from the machine-wide
// settings keys "SOFTWARE\Arkenor\Corvane Tools\LDAPServer", "...\LDAPPort"
// and "...\LDAPSearchBase" (see directory_config.h).
//
// At the first NCStartup every server gets a handle and a worker thread
// sends the anonymous binds; 500 ms later it polls each reply once without
// waiting: a server that has answered is connected (or failed when it
// refused), one that has not is timed out. Searches run on the caller's
// thread; they first wait for that verdict, and use connected servers only.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mirabo::norvel {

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
// that host/port), else a norvel module error code with its text: 7 without
// directory support, 9 for an object that is no attribute list, 8 ("The
// object ... was not found at the LDAP server.") when no server has it in
// either order of its components. host and port are empty when the channel
// ID string has none; the object is the token as written.
int directoryLookupDirect(const std::string& object, const std::string& host, const std::string& port,
    DirectoryEntry& entry, bool& found, std::string& errorText);

// True when the LDAP library is usable and at least one server is configured.
bool directoryAvailable();
// Called by the first NCStartup and the last NCShutDown of the process.
void directoryStartup();
void directoryShutdown();

struct DirectoryServer {
    std::string host;
    std::string port;
    std::string searchBase;
};

// The configured servers in configuration order; empty without directory
// support or between the last NCShutDown and the next NCStartup.
std::vector<DirectoryServer> directoryServers();

// Blocks until the connection worker has given every server its verdict (or
// was stopped). Searches call it; a dialog never needs to.
void awaitServerVerdicts();

// The label a server shows when the Network page starts: "connected",
// "no connection" (refused or timed out), "unknown state" (the worker
// finished without reaching it) or "connecting...". The first three count as
// shown.
std::string initialServerLabel(std::size_t server);
// For the page's timer: once a server that was not shown yet has its final
// state, its label ("connected", "connection failed" or "TIMEOUT") once.
std::optional<std::string> finalServerLabel(std::size_t server);

// A node of the Network page's tree. A node whose children were not fetched
// yet holds a single placeholder child.
struct DirectoryNode {
    std::string label;
    std::size_t server = 0;
    bool isServer = false;          // its children lie one level below the search base
    std::string distinguishedName;  // as the directory gives it; empty for a server node
    std::optional<DirectoryEntry> entry;
    bool placeholder = false;
    std::vector<DirectoryNode> children;
};

// The top node of a server, labelled with its host, children not fetched.
DirectoryNode serverNode(std::size_t server);

// Fills a node's children from a one-level search, each labelled with the
// value of its name's first component and sorted by label. Nothing to do
// (success) when they were fetched already or the node is a placeholder; a
// node without any child, a server not connected or a failed search fail,
// the last two removing the placeholder.
bool fetchChildren(DirectoryNode& node);

// Match number `match` (0 for the first) among the entries whose "ne" or
// "eq" begins with `text`, sorted by "eq": connected servers in list order
// from the one that answered last, wrapping around; past the last match of
// the first server tried, the next server's first. `match` becomes the
// number actually used.
std::optional<DirectoryEntry> findMatch(const std::string& text, int& match);

}  // namespace mirabo::norvel
