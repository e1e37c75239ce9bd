#pragma once

// Building blocks of channel property values: driver records from the type
// names a directory entry uses, time records, the owner's name, and the
// names of the property keys.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "norvel.h"

namespace mirabo::norvel {

enum class DriverKind { Protocol, Target, Browser };

// The driver record for a type name of the kind's defaults table (letter
// case ignored); a type name in no row gives an all-empty record (variant 0).
NCDRIVER driverRecord(DriverKind kind, std::string_view typeName);
// A record naming a driver file and variant directly, without a type name.
NCDRIVER driverRecord(std::string_view driverFile, int32_t variant);

NCTIME currentLocalTime();

// The login name of the user running the program, at most 99 characters;
// nothing when it cannot be had.
std::optional<std::string> ownerName();

// name="value" entries joined by ",", values copied unchanged.
std::string parameterList(const std::vector<std::pair<std::string, std::string>>& entries);

struct PropertyName {
    const char* name;  // "NCPROP_PROTOCOL", ...
    const NCGUID* key;
};
// Every key norvel.h names, in its order.
const std::vector<PropertyName>& propertyNames();

}  // namespace mirabo::norvel
