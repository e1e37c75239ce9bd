// Searches on the directory servers: the Network page's tree, the match
// search and the direct lookup of a channel's directory object.

#include <algorithm>
#include <cstring>
#include <memory>

#include "norvel.h"
#include "norvel/attribute_list.h"
#include "norvel/channel_id.h"
#include "norvel/directory_servers.h"

namespace mirabo::norvel {

namespace {

// Longest kept text for each name component, attribute name and value.
constexpr std::size_t kMaxText = 255;
constexpr std::size_t kMaxValues = 10;
constexpr const char* kAnyObject = "(objectclass=*)";

// Owns a search's message chain and frees it with the library's msgfree when dropped; copying is
// deleted so it is freed once.
struct Result {
    const LdapApi* api = nullptr;
    LDAPMessage* message = nullptr;
    Result(const LdapApi* a, LDAPMessage* m)
        : api(a)
        , message(m)
    {
    }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    ~Result()
    {
        if (message)
            api->msgfree(message);
    }
};

// The search's entries, or nothing when it failed.
std::unique_ptr<Result> search(
    const SearchView& view, std::size_t server, const std::string& base, int scope, const std::string& filter)
{
    LDAPMessage* message = nullptr;
    const int code
        = view.api->searchS(view.handles[server], base.c_str(), scope, filter.c_str(), nullptr, 0, &message);
    // The wrapper is made before the result code is checked, so a message the library returns with
    // a failed search is still freed.
    auto result = std::make_unique<Result>(view.api, message);
    if (code != LDAP_SUCCESS || !message)
        return nullptr;
    return result;
}

std::string cut(const char* text)
{
    return std::string(text ? text : "").substr(0, kMaxText);
}

// The entry and its distinguished name as the directory wrote it.
std::pair<DirectoryEntry, std::string> readEntry(
    const SearchView& view, std::size_t server, LDAPMessage* message)
{
    const LdapApi& api = *view.api;
    LDAP* handle = view.handles[server];
    DirectoryEntry entry;
    entry.serverHost = view.servers[server].host;
    entry.serverPort = view.servers[server].port;
    std::string distinguishedName;
    if (char* dn = api.getDn(handle, message)) {
        distinguishedName = dn;
        // With notypes 0 each component keeps its "type=value" form, split here at the first "=":
        // "ou=a=b" gives name ou and value "a=b"; a component without "=" gets an empty value.
        if (char** components = api.explodeDn(dn, 0)) {
            for (char** c = components; *c; ++c) {
                const std::string component = *c;
                const auto equals = component.find('=');
                entry.dn.emplace_back(cut(component.substr(0, equals).c_str()),
                    equals == std::string::npos ? std::string() : cut(component.substr(equals + 1).c_str()));
            }
            api.valueFree(components);
        }
        api.memfree(dn);
    }
    // The attribute iterator is released only after the loop; each name and value array is freed
    // as soon as it is copied.
    BerElement* iterator = nullptr;
    for (char* name = api.firstAttribute(handle, message, &iterator); name;
         name = api.nextAttribute(handle, message, iterator)) {
        if (char** values = api.getValues(handle, message, name)) {
            // Values past kMaxValues are dropped; each value becomes its own pair, so an attribute
            // name can repeat in the entry.
            for (std::size_t i = 0; values[i] && i < kMaxValues; ++i)
                entry.attributes.emplace_back(cut(name), cut(values[i]));
            api.valueFree(values);
        }
        api.memfree(name);
    }
    if (iterator)
        api.berFree(iterator, 0);
    return {std::move(entry), std::move(distinguishedName)};
}

// A text that matches only itself inside a filter.
std::string escapedForFilter(const std::string& text)
{
    // Each special character becomes a backslash and two lowercase hex digits: "a*b" turns into
    // "a\2ab".
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) {
        if (c == '*' || c == '(' || c == ')' || c == '\\' || c == '\0') {
            out += '\\';
            out += digits[c >> 4];
            out += digits[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// The connected servers from the one that answered last, wrapping around.
std::vector<std::size_t> searchOrder(const SearchView& view)
{
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < view.servers.size(); ++i) {
        // With three servers and lastAnswered 2, the order is 2, 0, 1, with unconnected servers
        // left out.
        const std::size_t server = (view.lastAnswered + i) % view.servers.size();
        if (view.connected[server])
            order.push_back(server);
    }
    return order;
}

// The first entry of a base-object search, or nothing.
std::optional<DirectoryEntry> baseObject(const SearchView& view, std::size_t server, const std::string& base)
{
    const auto result = search(view, server, base, LDAP_SCOPE_BASE, kAnyObject);
    if (!result)
        return std::nullopt;
    LDAPMessage* first = view.api->firstEntry(view.handles[server], result->message);
    if (!first)
        return std::nullopt;
    return readEntry(view, server, first).first;
}

DirectoryNode placeholderNode()
{
    DirectoryNode node;
    node.placeholder = true;
    return node;
}

}  // namespace

DirectoryNode serverNode(std::size_t server)
{
    DirectoryNode node;
    const auto servers = directoryServers();
    if (server < servers.size())
        node.label = servers[server].host;
    node.server = server;
    node.isServer = true;
    // The placeholder child marks the server's children as not yet fetched; fetchChildren replaces
    // it.
    node.children.push_back(placeholderNode());
    return node;
}

bool fetchChildren(DirectoryNode& node)
{
    // A placeholder has nothing to fetch; no children means an earlier fetch failed or found
    // nothing; a real first child means the children are already loaded.
    if (node.placeholder)
        return true;
    if (node.children.empty())
        return false;
    if (!node.children.front().placeholder)
        return true;

    const SearchView view = searchView();
    std::unique_ptr<Result> result;
    // A server node searches from its configured base, any other node from its own name; without
    // the library or a connection no search runs and the node ends up with no children.
    if (view.api && node.server < view.servers.size() && view.connected[node.server]) {
        const std::string base
            = node.isServer ? view.servers[node.server].searchBase : node.distinguishedName;
        result = search(view, node.server, base, LDAP_SCOPE_ONELEVEL, kAnyObject);
    }
    // The placeholder is cleared before the result is checked, so a failed fetch is not retried:
    // the next call sees no children and returns false.
    node.children.clear();
    if (!result)
        return false;
    LDAP* handle = view.handles[node.server];
    for (LDAPMessage* message = view.api->firstEntry(handle, result->message); message;
         message = view.api->nextEntry(handle, message)) {
        auto [entry, distinguishedName] = readEntry(view, node.server, message);
        DirectoryNode child;
        // The label is the value of the most specific name component, e.g. "Sales" for
        // ou=Sales,o=X.
        child.label = entry.dn.empty() ? std::string() : entry.dn.front().second;
        child.server = node.server;
        child.distinguishedName = std::move(distinguishedName);
        child.entry = std::move(entry);
        child.children.push_back(placeholderNode());
        node.children.push_back(std::move(child));
    }
    std::stable_sort(node.children.begin(), node.children.end(),
        [](const DirectoryNode& a, const DirectoryNode& b) { return a.label < b.label; });
    return true;
}

std::optional<DirectoryEntry> findMatch(const std::string& text, int& match)
{
    const SearchView view = searchView();
    if (!view.api)
        return std::nullopt;
    const std::string escaped = escapedForFilter(text);
    // For text "ab" the filter is "(|(ne=ab*)(eq=ab*))": entries whose ne or eq begins with the
    // text.
    const std::string filter = "(|(ne=" + escaped + "*)(eq=" + escaped + "*))";
    // match selects a hit by index from 0 in the sorted results of the first server asked; each
    // later server starts again at 0.
    int k = match;
    bool first = true;
    for (const std::size_t server : searchOrder(view)) {
        if (!first)
            k = 0;
        first = false;
        auto result = search(view, server, view.servers[server].searchBase, LDAP_SCOPE_SUBTREE, filter);
        if (!result)
            continue;
        LDAP* handle = view.handles[server];
        const int n = view.api->countEntries(handle, result->message);
        // A nonzero multiple of the count moves on: with 3 hits, k 4 picks the second entry, while
        // k 3 goes to the next server with k 0.
        if (n <= 0 || (k >= 1 && k % n == 0))
            continue;
        // Entries are put in strcmp order of their eq values so that, for unchanged results, each
        // k picks the same entry.
        view.api->sortEntries(
            handle, &result->message, "eq", [](const char* a, const char* b) { return std::strcmp(a, b); });
        LDAPMessage* message = view.api->firstEntry(handle, result->message);
        for (int i = 0; i < k % n && message; ++i)
            message = view.api->nextEntry(handle, message);
        if (!message)
            continue;
        // The k used is written back, and this server becomes the first one asked by the next
        // search.
        match = k;
        setLastAnswered(server);
        return readEntry(view, server, message).first;
    }
    match = k;
    return std::nullopt;
}

int directoryLookupDirect(const std::string& object, const std::string& host, const std::string& port,
    DirectoryEntry& entry, bool& found, std::string& errorText)
{
    found = false;
    errorText.clear();
    if (!directoryAvailable()) {
        errorText = "There is no connection to LDAP server";
        return NCERR_NO_DIRECTORY;
    }
    const auto list = parseAttributeList(object);
    if (!list) {
        errorText = "Error parsing the LDAP object hierarchy";
        return NCERR_DIRECTORY_PARSE;
    }
    AttributeList reversed(list->rbegin(), list->rend());
    // The object is tried as written and reversed, so either name order finds it; every candidate
    // is asked with the first form before the second.
    const std::string bases[] = {normalForm(*list), normalForm(reversed)};

    const SearchView view = searchView();
    if (!view.api)
        return NCERR_NO_DIRECTORY;
    std::vector<std::size_t> candidates;
    if (!host.empty() && !port.empty()) {
        const auto named
            = std::find_if(view.servers.begin(), view.servers.end(), [&](const DirectoryServer& s) {
                  return equalsIgnoringCase(s.host, host) && equalsIgnoringCase(s.port, port);
              });
        // A host and port that name no configured server end the lookup with success, found false
        // and no error text.
        if (named == view.servers.end())
            return NCERR_SUCCESS;
        // A server that never answered its bind would hold the search
        // forever: only a connected one is asked.
        const std::size_t server = named - view.servers.begin();
        if (view.connected[server])
            candidates.push_back(server);
    } else {
        candidates = searchOrder(view);
    }
    for (const std::string& base : bases) {
        for (const std::size_t server : candidates) {
            if (auto hit = baseObject(view, server, base)) {
                entry = std::move(*hit);
                found = true;
                return NCERR_SUCCESS;
            }
        }
    }
    // Also reached when the named server is not connected, since then no candidate was asked.
    errorText = "The object " + object + " was not found at the LDAP server.";
    return NCERR_SPECIFIC;
}

}  // namespace mirabo::norvel
