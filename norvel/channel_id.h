#pragma once

// Channel ID strings: ";"-separated tokens that name a channel by its file,
// its directory object and the directory server (host, port) it came from,
// e.g. "/srv/chn/AlphaTerm1.chn;NE=Alpha,EQ=Term1;ldap.example;389".

#include <optional>
#include <string>
#include <string_view>

namespace mirabo::norvel {

struct ChannelIdTokens {
    // Each is the first token of its kind in the string.
    std::optional<std::string> object;  // a valid attribute list, not a drive path
    std::optional<std::string> host;    // letters, digits and "." only, not all digits
    std::optional<std::string> port;    // digits only
    std::optional<std::string> file;    // names an existing file (not a directory)
};

// Empty tokens are skipped; a token is cut to 255 characters.
ChannelIdTokens splitChannelId(std::string_view text);

// Two strings name the same channel when both carry object, host and port
// and all three are equal, or otherwise when both carry a file token and the
// files are equal; letter case never counts. An absent string matches none.
bool channelIdsMatch(const char* a, const char* b);

// ASCII letter case ignored.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace mirabo::norvel
