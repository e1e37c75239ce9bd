// Channel ID strings and attribute lists come from channel files, the shared
// table and directory entries: any text must split and parse without harm,
// and a parsed list must survive its own normal form when no value needs
// quoting.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "norvel/attribute_list.h"
#include "norvel/channel_id.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const auto separator :
        {mirabo::norvel::PairSeparator::Comma, mirabo::norvel::PairSeparator::Blank}) {
        mirabo::norvel::splitWords(text, separator);
        const auto list = mirabo::norvel::parseAttributeList(text, separator);
        if (!list || separator != mirabo::norvel::PairSeparator::Comma)
            continue;
        if (list->empty())
            std::abort();
        bool plain = true;
        for (const auto& [name, value] : *list)
            plain = plain && !name.empty() && !value.empty()
                && name.find_first_of(" \t=,\";\r\n") == std::string::npos
                && value.find_first_of(" \t=,\";\r\n") == std::string::npos;
        if (plain && mirabo::norvel::parseAttributeList(mirabo::norvel::normalForm(*list)) != list)
            std::abort();
    }
    const std::string cut = text.substr(0, 4096);
    const auto half = cut.size() / 2;
    mirabo::norvel::splitChannelId(cut);
    mirabo::norvel::channelIdsMatch(cut.substr(0, half).c_str(), cut.substr(half).c_str());
    return 0;
}
