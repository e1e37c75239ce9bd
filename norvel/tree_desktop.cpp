/*
 * Saves and restores the network tree's state as fixed-size records in a TDeskTop file. Items are
 * stored under keys 1, 2, 3 and on in list order. writeTreeDesktop puts each item's depth, name,
 * label and flags into a zeroed Record, then writes the file. readTreeDesktop reads the file, then
 * gets keys from 1 until one fails, turning each record back into an item.
 */
#include "norvel/tree_desktop.h"

#include <algorithm>
#include <cstring>

#include "vireo.h"

namespace mirabo::norvel {

namespace {

constexpr const char* kDesktopTag = "CNF";
constexpr const char* kDesktopName = "---";
constexpr uint16_t kDesktopVersion = 256;
constexpr size_t kTextSize = 256;

// A word of no meaning, the depth, the name, the label, the two flags.
struct Record {
    int32_t unused;
    int32_t depth;
    char distinguishedName[kTextSize];
    char label[kTextSize];
    int32_t expanded;
    int32_t current;
};
// 4 + 4 + 256 + 256 + 4 + 4 bytes, with no padding.
static_assert(sizeof(Record) == 528);

}  // namespace

std::optional<std::vector<TreeDesktopItem>> readTreeDesktop(const std::string& fileName)
{
    TDeskTop desktop(kDesktopTag, kDesktopName, kDesktopVersion);
    if (desktop.Read(fileName.c_str(), 0) != VIREO_DT_OK)
        return std::nullopt;
    std::vector<TreeDesktopItem> items;
    // Reading stops at the first key whose record is missing or of another size, so records after
    // a gap are not read. The 16-bit key wrapping to 0 ends the loop after key 65535.
    for (uint16_t key = 1; key != 0; ++key) {
        Record record{};
        if (desktop.Get(key, &record, sizeof record) != sizeof record)
            break;
        items.push_back({record.depth,
            std::string(record.distinguishedName, strnlen(record.distinguishedName, kTextSize)),
            std::string(record.label, strnlen(record.label, kTextSize)), record.expanded != 0,
            record.current != 0});
    }
    return items;
}

bool writeTreeDesktop(const std::string& fileName, const std::vector<TreeDesktopItem>& items)
{
    TDeskTop desktop(kDesktopTag, kDesktopName, kDesktopVersion);
    uint16_t key = 1;
    for (const TreeDesktopItem& item : items) {
        Record record{};
        record.depth = item.depth;
        // At most 255 bytes of each text are copied into the zeroed record, so the stored text
        // always ends in a terminator.
        std::memcpy(record.distinguishedName, item.distinguishedName.data(),
            std::min(item.distinguishedName.size(), kTextSize - 1));
        std::memcpy(record.label, item.label.data(), std::min(item.label.size(), kTextSize - 1));
        record.expanded = item.expanded ? 1 : 0;
        record.current = item.current ? 1 : 0;
        // Keys start at 1, as readTreeDesktop expects; a failed Put returns before the file is
        // written.
        if (!desktop.Put(key++, &record, sizeof record))
            return false;
    }
    return desktop.Write(fileName.c_str()) == VIREO_DT_OK;
}

}  // namespace mirabo::norvel
