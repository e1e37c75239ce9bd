/*
 * Works out the ssh host, user and port for a channel from two sources. Named parameters take
 * precedence, and the semicolon-separated channel ID fills in whatever they leave out or leave
 * empty. In the ID, the first token shaped like a host or user@host gives the host, and the first
 * all-digit token gives the port. Other tokens, such as a channel file name ending in .chn, are
 * passed over. The local user is the last fallback for the user.
 */
#include "drivers/ssh/ssh_address.h"

#include <cctype>
#include <strings.h>
#include <vector>

#include "drivers/common/param_list.h"

namespace mirabo::ssh {

namespace {

std::vector<std::string> tokens(std::string_view text)
{
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at <= text.size()) {
        // Empty fields between or around semicolons are dropped: "a;;b;" yields only a and b.
        const std::size_t end = std::min(text.find(';', at), text.size());
        if (end > at)
            out.emplace_back(text.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

bool allDigits(const std::string& token)
{
    for (const char c : token) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return !token.empty();
}

bool endsWithChn(const std::string& token)
{
    return token.size() >= 4 && strcasecmp(token.c_str() + token.size() - 4, ".chn") == 0;
}

// Letters, digits, "." and "-", not all digits: a host name or an IPv4
// address; a channel file name is never one.
bool hostToken(const std::string& token, bool (*fileExists)(const std::string&))
{
    for (const char c : token) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-')
            return false;
    }
    // fileExists lets the caller turn away a token that names an existing file, so a file name
    // without .chn is not taken for a host.
    return !token.empty() && !allDigits(token) && !endsWithChn(token) && !fileExists(token);
}

// Letters, digits and "._-" as user names are made of.
bool userName(const std::string& text)
{
    for (const char c : text) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_')
            return false;
    }
    return !text.empty();
}

}  // namespace

AddressResult resolveAddress(std::string_view idString, std::string_view params, const std::string& localUser,
    bool (*fileExists)(const std::string& token))
{
    const mirabo::drivers::ParamList list = mirabo::drivers::ParamList::parse(params);
    std::optional<std::string> host = list.value("ssh.host");
    std::optional<std::string> portText = list.value("ssh.port");
    std::optional<std::string> user = list.value("ssh.user");
    std::optional<std::string> idHost, idPort, idUser;
    for (const std::string& token : tokens(idString)) {
        const std::size_t at = token.find('@');
        // user@host needs both halves to be valid. "me@" falls through and is then no host either,
        // since "@" is not a host character.
        if (!idHost && at != std::string::npos && userName(token.substr(0, at))
            && hostToken(token.substr(at + 1), fileExists)) {
            idUser = token.substr(0, at);
            idHost = token.substr(at + 1);
        } else if (!idHost && hostToken(token, fileExists)) {
            idHost = token;
        } else if (!idPort && allDigits(token)) {
            idPort = token;
        }
    }
    if (!host || host->empty())
        host = idHost;
    // An ssh.port that is present, even an empty one, is not replaced from the ID.
    if (!portText)
        portText = idPort;
    if (!user || user->empty())
        user = idUser;

    AddressResult result;
    if (!host || host->empty()) {
        result.problem = "No host: give ssh.host in the protocol parameters or a host in the channel ID";
        return result;
    }
    Address address;
    address.host = *host;
    // E.g. the ID "db1;2222" with no ssh.user gives host db1, port 2222 and the local user, as
    // long as no file named db1 exists.
    address.user = user && !user->empty() ? *user : localUser;
    if (address.user.empty()) {
        result.problem = "No user: give ssh.user in the protocol parameters or user@host in the channel ID";
        return result;
    }
    if (portText) {
        // Port 0 and anything above 65535 are refused, so the cast to uint16_t cannot wrap.
        const auto port = mirabo::drivers::parseNumber(*portText, 1, 65535);
        if (!port) {
            result.problem = "The port \"" + *portText + "\" is not a number from 1 to 65535";
            return result;
        }
        address.port = uint16_t(*port);
    }
    result.address = address;
    return result;
}

}  // namespace mirabo::ssh
