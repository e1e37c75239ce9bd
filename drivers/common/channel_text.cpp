/*
 * Reads a text property of a channel with two calls to getProp, the first without a buffer to
 * learn the length, the second into a buffer of that size. protocolParams applies this to index 0
 * of the protocol parameter list and gives empty text when it is absent.
 */
#include "drivers/common/channel_text.h"

#include <vector>

namespace mirabo::drivers {

std::optional<std::string> channelText(
    NCGETPROPPROC getProp, NCCHANNEL channel, const NCGUID& key, uint32_t index)
{
    if (!getProp)
        return std::nullopt;
    const uint32_t length = getProp(channel, &key, index, nullptr, 0);
    if (length == 0)
        return std::nullopt;
    std::vector<char> bytes(length);
    const uint32_t got = getProp(channel, &key, index, bytes.data(), length);
    std::string text(bytes.data(), got);
    // Anything after the first NUL is dropped, so "a\0b" gives "a".
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    if (text.empty())
        return std::nullopt;
    return text;
}

std::string protocolParams(const COMMCHANNEL& record)
{
    return channelText(record.getProp, record.channel, NCPROP_PROTOCOL_PARAMS, 0).value_or("");
}

}  // namespace mirabo::drivers
