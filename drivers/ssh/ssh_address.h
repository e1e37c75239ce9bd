#pragma once

// Where a channel's SSH port leads and as whom: the parameter list's
// ssh.host, ssh.port and ssh.user when present, else the tokens of the
// channel ID string ("file;object;host;port", the host token may be
// "user@host"), else port 22 and the local user.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mirabo::ssh {

struct Address {
    std::string user;
    std::string host;
    uint16_t port = 22;
};

struct AddressResult {
    std::optional<Address> address;
    std::string problem;  // why there is none, for the driver's error text
};

// idString: NCPROP_CHANNEL_ID index 0; params: NCPROP_PROTOCOL_PARAMS index
// 0; localUser: the user when neither names one. fileExists tells whether a
// token names an existing file, which is then never taken for a host name.
AddressResult resolveAddress(std::string_view idString, std::string_view params, const std::string& localUser,
    bool (*fileExists)(const std::string& token));

}  // namespace mirabo::ssh
