#pragma once

#include <cstring>
#include <string>

#include "norvel.h"
#include "vireo.h"

namespace mirabo::norvel::test {

inline VIREO_GUID key(const NCGUID& k)
{
    VIREO_GUID out;
    static_assert(sizeof out == sizeof k);
    std::memcpy(&out, &k, sizeof out);
    return out;
}

// A channel file as the selection dialog leaves it: a name and a channel ID
// string.
inline bool writeChannelFile(const std::string& path, const std::string& idString, const std::string& name)
{
    TPropList list("CHN", 256);
    list.Set(key(NCPROP_CHANNEL_ID), 0, idString.c_str(), static_cast<uint32_t>(idString.size() + 1));
    list.Set(key(NCPROP_NAME), 0, name.c_str(), static_cast<uint32_t>(name.size() + 1));
    return list.Write(path.c_str(), 0) == 1;
}

}  // namespace mirabo::norvel::test
