/*
 * Finds a telnet channel's host and port, letting telnet.host and telnet.port override what the
 * channel ID string offers. The ID is split on semicolons and scanned once. The first token that
 * looks like a host name and names no file becomes the host, and the first all-digit token becomes
 * the port. An empty telnet.host counts as absent, but a present telnet.port is always used. A
 * port outside 1 to 65535 is reported as a problem.
 */
#include "drivers/telnet/telnet_address.h"

#include <cctype>
#include <strings.h>
#include <vector>

#include "drivers/common/param_list.h"

namespace mirabo::telnet {

namespace {

std::vector<std::string> tokens(std::string_view text)
{
    std::vector<std::string> out;
    std::size_t at = 0;
    // The <= lets a last token with no trailing semicolon be taken, and empty tokens are dropped:
    // "a;;b" gives "a" and "b".
    while (at <= text.size()) {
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
    // "chan.chn" and "23" are never hosts; "router-1" is, unless a file by that name exists.
    return !token.empty() && !allDigits(token) && !endsWithChn(token) && !fileExists(token);
}

}  // namespace

AddressResult resolveAddress(
    std::string_view idString, std::string_view params, bool (*fileExists)(const std::string& token))
{
    const mirabo::drivers::ParamList list = mirabo::drivers::ParamList::parse(params);
    std::optional<std::string> host = list.value("telnet.host");
    std::optional<std::string> portText = list.value("telnet.port");
    std::optional<std::string> idHost, idPort;
    for (const std::string& token : tokens(idString)) {
        // Each token fills at most one role, and later hosts or ports are ignored.
        if (!idHost && hostToken(token, fileExists))
            idHost = token;
        else if (!idPort && allDigits(token))
            idPort = token;
    }
    if (!host || host->empty())
        host = idHost;
    // Unlike the host, a present but empty telnet.port is not replaced by the ID's port.
    if (!portText)
        portText = idPort;

    AddressResult result;
    if (!host || host->empty()) {
        result.problem = "No host: give telnet.host in the protocol parameters or a host in the channel ID";
        return result;
    }
    Address address;
    address.host = *host;
    if (portText) {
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

}  // namespace mirabo::telnet
