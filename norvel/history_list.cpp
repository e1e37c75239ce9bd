/*
 * Lists the channel files of a directory for the History page, and reads and writes the "ListD"
 * desktop file that keeps the page kind and the favourite paths. Channel files are read as
 * property lists to get their name, modified time and ID; a file counts as in use when a live
 * process holds its ID. The desktop file stores the page kind under key 1 and one fixed-size
 * record per item under keys 2, 3 and so on. The sort helpers are stable, so sorting by one column
 * keeps the order of an earlier sort wherever items compare equal.
 */
#include "norvel/history_list.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <strings.h>
#include <tuple>

#include "norvel/channel.h"
#include "norvel/shared_table.h"
#include "vireo.h"

namespace mirabo::norvel {

namespace {

constexpr const char* kDesktopTag = "CNF";
constexpr const char* kDesktopName = "---";
constexpr uint16_t kDesktopVersion = 256;
// Each desktop record is kPathSize bytes of NUL-padded path followed by a 4-byte favourite flag.
constexpr uint32_t kPathSize = 256;

bool sameText(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// Takes everything from the last dot, including the dot, so "a.b.CHN" gives ".CHN" and a name with
// no dot gives an empty string; callers compare the result without regard to letter case.
std::string fileExtension(const std::string& name)
{
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

}  // namespace

// Formats the date and the time through the vireo helpers and joins them with two spaces.
std::string HistoryItem::DateText() const
{
    char dateText[VIREO_FORMAT_BUFFER_SIZE];
    char timeText[VIREO_FORMAT_BUFFER_SIZE];
    FormatDate(dateText, date.year, date.month, date.day, date.dayOfWeek);
    FormatTime(timeText, date.hour, date.minute, date.second);
    return std::string(dateText) + "  " + timeText;
}

// A file that cannot be read gives nullopt; a missing key 1 keeps the default page kind of 1.
std::optional<ListDesktop> readListDesktop(const std::string& fileName)
{
    TDeskTop desktop(kDesktopTag, kDesktopName, kDesktopVersion);
    if (desktop.Read(fileName.c_str(), 0) != VIREO_DT_OK)
        return std::nullopt;
    ListDesktop list;
    int32_t kind = 0;
    if (desktop.Get(1, &kind, sizeof kind) == sizeof kind)
        list.pageKind = kind;
    // Items are read from key 2 upward and stop at the first key whose record is absent or has a
    // different size; the loop also ends when the 16-bit key wraps around to 0.
    for (uint16_t key = 2; key != 0; ++key) {
        char record[kPathSize + 4] = {};
        if (desktop.Get(key, record, sizeof record) != sizeof record)
            break;
        int32_t favourite = 0;
        std::memcpy(&favourite, record + kPathSize, sizeof favourite);
        // strnlen keeps a path that fills all kPathSize bytes from running into the flag bytes
        // that follow it.
        list.items.emplace_back(std::string(record, strnlen(record, kPathSize)), favourite != 0);
    }
    return list;
}

bool writeListDesktop(const std::string& fileName, const ListDesktop& list)
{
    TDeskTop desktop(kDesktopTag, kDesktopName, kDesktopVersion);
    const int32_t kind = list.pageKind;
    if (!desktop.Put(1, &kind, sizeof kind))
        return false;
    uint16_t key = 2;
    for (const auto& [path, favourite] : list.items) {
        char record[kPathSize + 4] = {};
        // Copies at most kPathSize - 1 bytes so at least one NUL is left in the zeroed record; a
        // 300-character path is cut to 255 characters.
        std::memcpy(record, path.data(), std::min<size_t>(path.size(), kPathSize - 1));
        const int32_t flag = favourite ? 1 : 0;
        std::memcpy(record + kPathSize, &flag, sizeof flag);
        // Keys are numbered the way readListDesktop expects them, so items come back in the same
        // order.
        if (!desktop.Put(key++, record, sizeof record))
            return false;
    }
    // Nothing reaches the disk until every record has been Put; a failed Put returns false before
    // the file is written.
    return desktop.Write(fileName.c_str()) == VIREO_DT_OK;
}

bool hasChannelFiles(const std::string& channelDirectory)
{
    std::error_code error;
    // Passing error_code means a directory that cannot be opened gives an empty iteration, and so
    // false, instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(channelDirectory, error)) {
        if (sameText(fileExtension(entry.path().filename().string()), ".chn"))
            return true;
    }
    return false;
}

bool channelFileInUse(const std::string& path)
{
    TPropList list(kChannelTag, kChannelVersion);
    // An unreadable file, or one with no channel ID, counts as not in use.
    if (!list.Read(path.c_str(), kChannelVersion))
        return false;
    const auto id = getText(list, NCPROP_CHANNEL_ID, 0);
    return id && heldByLiveProcess(*id);
}

std::vector<HistoryItem> listHistory(
    const std::string& channelDirectory, const std::vector<std::string>& favourites)
{
    std::vector<HistoryItem> items;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(channelDirectory, error)) {
        const std::string file = entry.path().filename().string();
        // The extension and "default.chn" are both compared without regard to letter case, so
        // "DEFAULT.CHN" is skipped as well.
        if (!sameText(fileExtension(file), ".chn") || sameText(file, "default.chn"))
            continue;
        TPropList list(kChannelTag, kChannelVersion);
        const std::string path = entry.path().string();
        if (!list.Read(path.c_str(), kChannelVersion))
            continue;
        // Reads the name capped at 99 characters; a file without a name is left out of the list
        // altogether.
        const auto name = getText(list, NCPROP_NAME, 0, 99);
        if (!name)
            continue;
        HistoryItem item;
        item.path = path;
        item.name = *name;
        // The full path is compared against each favourite without regard to letter case.
        item.favourite = std::any_of(
            favourites.begin(), favourites.end(), [&](const std::string& f) { return sameText(f, path); });
        // The size that Get returns is not checked here; item.date starts zeroed.
        list.Get(toKey(NCPROP_MODIFIED), 0, &item.date, sizeof item.date);
        const auto id = getText(list, NCPROP_CHANNEL_ID, 0);
        item.inUse = id && heldByLiveProcess(*id);
        items.push_back(std::move(item));
    }
    return items;
}

void sortByDate(std::vector<HistoryItem>& items)
{
    // Compares dates field by field from year down to second as a tuple; dayOfWeek is left out of
    // the comparison.
    const auto key = [](const HistoryItem& i) {
        return std::tie(i.date.year, i.date.month, i.date.day, i.date.hour, i.date.minute, i.date.second);
    };
    std::stable_sort(items.begin(), items.end(),
        [&](const HistoryItem& a, const HistoryItem& b) { return key(a) < key(b); });
}

void sortByColumn(std::vector<HistoryItem>& items, int column, bool ascending)
{
    const auto date = [](const HistoryItem& i) {
        return std::tie(i.date.year, i.date.month, i.date.day, i.date.hour, i.date.minute, i.date.second);
    };
    const auto less = [&](const HistoryItem& a, const HistoryItem& b) {
        switch (column) {
        case 0:
            return std::strcmp(a.name.c_str(), b.name.c_str()) < 0;
        case 1:
            return date(a) < date(b);
        case 2:
            // Only a favourite placed before a non-favourite counts as less; all favourites tie
            // with each other, and all non-favourites do too, so the stable sort keeps their order
            // within each group.
            return a.favourite && !b.favourite;
        default:
            return strcasecmp(a.path.c_str(), b.path.c_str()) < 0;
        }
    };
    std::stable_sort(items.begin(), items.end(),
        [&](const HistoryItem& a, const HistoryItem& b) { return ascending ? less(a, b) : less(b, a); });
}

}  // namespace mirabo::norvel
