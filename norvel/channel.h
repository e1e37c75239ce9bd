#pragma once

// The record behind a channel identifier.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "norvel.h"
#include "vireo.h"

namespace mirabo::norvel {

constexpr const char* kChannelTag = "CHN";
constexpr uint16_t kChannelVersion = 256;
constexpr uint16_t kWriterWord = 0;

struct Channel {
    std::vector<uintptr_t> localData;  // one per local-data index handed out, plus slot 0
    TPropList properties{kChannelTag, kChannelVersion};
    uint32_t lastError = 0;
    bool selected = false;
    bool registered = false;  // holds an entry in the shared table
    std::string fileName;     // full path of the channel file; empty when it has none
};

inline VIREO_GUID toKey(const NCGUID& key)
{
    VIREO_GUID out;
    static_assert(sizeof out == sizeof key);
    std::memcpy(&out, &key, sizeof out);
    return out;
}

// A text property without its NUL (the text up to its first NUL, at most
// `limit` bytes read); nothing when the property is absent or empty.
std::optional<std::string> getText(
    const TPropList& list, const NCGUID& key, uint32_t index, uint32_t limit = 256);
// Stores the text with its NUL.
void setText(TPropList& list, const NCGUID& key, uint32_t index, const std::string& text);

template <typename Record>
void setRecord(TPropList& list, const NCGUID& key, uint32_t index, const Record& record)
{
    list.Set(toKey(key), index, &record, sizeof record);
}

}  // namespace mirabo::norvel
