#pragma once

// Where a channel's telnet port leads: the parameter list's telnet.host and
// telnet.port when present, else the host and port tokens of the channel ID
// string ("file;object;host;port"), else port 23.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mirabo::telnet {

struct Address {
    std::string host;
    uint16_t port = 23;
};

struct AddressResult {
    std::optional<Address> address;
    std::string problem;  // why there is none, for the driver's error text
};

// idString: NCPROP_CHANNEL_ID index 0; params: NCPROP_PROTOCOL_PARAMS index 0.
// fileExists tells whether a token names an existing file, which is then
// never taken for a host name.
AddressResult resolveAddress(
    std::string_view idString, std::string_view params, bool (*fileExists)(const std::string& token));

}  // namespace mirabo::telnet
