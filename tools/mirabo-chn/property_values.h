#pragma once

// Channel property values as the user types and reads them. Each key has one
// kind of value:
//   driver keys (NCPROP_PROTOCOL, NCPROP_TARGET, NCPROP_BROWSER): DRIVER:VARIANT
//   time keys (NCPROP_MODIFIED, NCPROP_CREATED): "now" or YYYY-MM-DD HH:MM:SS
//   NCPROP_STATUS: seven integers separated by ","
//   every other named key: a text, stored in the display character set
//   (Windows-1252) with its NUL
//   keys given as a GUID: shown in hex; set as a text

#include <optional>
#include <string>

#include "norvel.h"

namespace mirabo::chn {

struct PropertyRef {
    NCGUID key;
    uint32_t index = 0;
};

// "NCPROP_NAME", "NCPROP_PROTOCOL:1", "{01CC85C4-64A3-11D1-B9BC-00A0C930D913}:0".
std::optional<PropertyRef> parseProperty(const std::string& text);
// The key's NCPROP_* name, or the GUID in braces.
std::string propertyName(const NCGUID& key);

// The bytes to store for a text typed for this key; nothing (and `error`
// says why) when the text does not fit the key's kind.
std::optional<std::string> encodeValue(const NCGUID& key, const std::string& text, std::string& error);
// The stored bytes as the user reads them.
std::string describeValue(const NCGUID& key, const std::string& bytes);

}  // namespace mirabo::chn
