#pragma once

// Texts of a channel read through the accessors its record carries.

#include <optional>
#include <string>

#include "trelan_protocol.h"

namespace mirabo::drivers {

// The text property, without its NUL; nullopt when absent or empty.
std::optional<std::string> channelText(
    NCGETPROPPROC getProp, NCCHANNEL channel, const NCGUID& key, uint32_t index);

// The parameter list of the channel's protocol (NCPROP_PROTOCOL_PARAMS,
// index 0: libtrelan runs the channel's first protocol); empty when absent.
std::string protocolParams(const COMMCHANNEL& record);

}  // namespace mirabo::drivers
