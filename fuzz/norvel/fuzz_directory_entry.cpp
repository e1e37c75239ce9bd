// The lookup turns each LDAP answer into a channel: the entry's name
// components and attribute values come from a directory server, so any of
// them must build a channel and a channel file name without harm, and the
// name never leads out of the channel directory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "norvel/channel.h"
#include "norvel/directory_build.h"

namespace {

// The input as name=value pairs, one a line; lines up to the first empty one
// are the distinguished name's components.
mirabo::norvel::DirectoryEntry entryOf(std::string_view text)
{
    mirabo::norvel::DirectoryEntry entry;
    bool inName = true;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty()) {
            inName = false;
            continue;
        }
        const std::size_t equals = line.find('=');
        std::pair<std::string, std::string> pair{std::string(line.substr(0, equals)),
            equals == std::string_view::npos ? std::string() : std::string(line.substr(equals + 1))};
        (inName ? entry.dn : entry.attributes).push_back(std::move(pair));
    }
    entry.serverHost = "ldap.example";
    entry.serverPort = "389";
    return entry;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const mirabo::norvel::DirectoryEntry entry
        = entryOf(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string name = mirabo::norvel::channelFileName(entry);
    if (name.find('/') != std::string::npos || name.size() > 255)
        std::abort();
    mirabo::norvel::Channel channel;
    mirabo::norvel::buildFromDirectory(
        channel, entry, "Fuzzed", std::string("/nonexistent/fuzzed.chn"), "/nonexistent");
    return 0;
}
