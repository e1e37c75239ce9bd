/*
 * Splits a channel ID string at ";" and sorts each token by its shape (attribute list, host name,
 * digits-only port, existing file), keeping the first token of each kind. Two IDs are compared by
 * object, host and port when both carry all three, and otherwise by file alone. The comparison
 * ignores ASCII case.
 */
#include "norvel/channel_id.h"

#include <algorithm>
#include <cctype>

#include "norvel/attribute_list.h"
#include "vireo.h"

namespace mirabo::norvel {

namespace {

constexpr std::size_t kMaxToken = 255;

bool isObject(const std::string& token)
{
    // "C:\..." parses as a list but is a path.
    if (token.size() >= 3 && token[2] == '\\')
        return false;
    return parseAttributeList(token).has_value();
}

bool isHost(const std::string& token)
{
    const bool allowed = std::all_of(
        token.begin(), token.end(), [](unsigned char c) { return std::isalnum(c) || c == '.'; });
    // A digits-only token such as "389" counts as a port, never as a host.
    const bool allDigits
        = std::all_of(token.begin(), token.end(), [](unsigned char c) { return std::isdigit(c); });
    return allowed && !allDigits;
}

bool isPort(const std::string& token)
{
    return std::all_of(token.begin(), token.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool equalTokens(const std::optional<std::string>& a, const std::optional<std::string>& b)
{
    // A token missing on either side never compares equal, so two IDs without files do not match.
    return a && b && equalsIgnoringCase(*a, *b);
}

}  // namespace

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
        [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

ChannelIdTokens splitChannelId(std::string_view text)
{
    ChannelIdTokens tokens;
    std::size_t start = 0;
    // The test uses <= so that the text after the last ";" is also read. For example, "a;b" gives
    // "a" and then "b", and start ends at size + 1.
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string_view::npos)
            end = text.size();
        // Every token is cut to 255 characters before it is classified.
        std::string token(text.substr(start, std::min(end - start, kMaxToken)));
        start = end + 1;
        if (token.empty())
            continue;
        // Each kind is tested on its own, so a single token can fill several fields. For example,
        // "Term1" can be both host and file.
        if (!tokens.object && isObject(token))
            tokens.object = token;
        if (!tokens.host && isHost(token))
            tokens.host = token;
        if (!tokens.port && isPort(token))
            tokens.port = token;
        if (!tokens.file && FileExists(token.c_str()))
            tokens.file = token;
    }
    return tokens;
}

bool channelIdsMatch(const char* a, const char* b)
{
    if (!a || !b)
        return false;
    const ChannelIdTokens x = splitChannelId(a);
    const ChannelIdTokens y = splitChannelId(b);
    if (x.object && x.host && x.port && y.object && y.host && y.port)
        return equalTokens(x.object, y.object) && equalTokens(x.host, y.host) && equalTokens(x.port, y.port);
    return equalTokens(x.file, y.file);
}

}  // namespace mirabo::norvel
