/*
 * Reads and writes text properties of a channel's TPropList under GUID keys, storing each text
 * together with its terminating NUL.
 */
#include "norvel/channel.h"

namespace mirabo::norvel {

std::optional<std::string> getText(const TPropList& list, const NCGUID& key, uint32_t index, uint32_t limit)
{
    std::string text(limit, '\0');
    const uint32_t n = list.Get(toKey(key), index, text.data(), limit);
    if (n == 0)
        return std::nullopt;
    text.resize(n);
    // The text is cut at its first NUL. For example, a stored "abc\0" gives n = 4 and then "abc".
    text.resize(std::strlen(text.c_str()));
    return text;
}

void setText(TPropList& list, const NCGUID& key, uint32_t index, const std::string& text)
{
    list.Set(toKey(key), index, text.c_str(), static_cast<uint32_t>(text.size() + 1));
}

}  // namespace mirabo::norvel
