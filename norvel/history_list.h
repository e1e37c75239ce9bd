#pragma once

// The channels used before, as the selection dialog's History page lists
// them, and the user's "ListD" desktop file that remembers the page shown
// last and the favourites.

#include <optional>
#include <string>
#include <vector>

#include "norvel.h"

namespace mirabo::norvel {

struct HistoryItem {
    std::string path;
    std::string name;  // at most 99 characters
    bool favourite = false;
    NCTIME date{};
    bool inUse = false;  // a live process holds the channel

    std::string DateText() const;
};

struct ListDesktop {
    int pageKind = 1;
    std::vector<std::pair<std::string, bool>> items;  // full path, favourite
};

// The user's "ListD" file; nothing when it does not exist or cannot be read.
std::optional<ListDesktop> readListDesktop(const std::string& fileName);
bool writeListDesktop(const std::string& fileName, const ListDesktop& desktop);

// Every "*.chn" file of the directory but "default.chn" and files without a
// readable name, in directory order; favourite when the path is among the
// favourites (letter case ignored).
std::vector<HistoryItem> listHistory(
    const std::string& channelDirectory, const std::vector<std::string>& favourites);

// True when the directory holds any "*.chn" file, "default.chn" included.
bool hasChannelFiles(const std::string& channelDirectory);

// True when the file's channel ID string is held by a live process.
bool channelFileInUse(const std::string& path);

// Oldest first.
void sortByDate(std::vector<HistoryItem>& items);
// By a column of the History list: 0 the name (letter case counts), 1 the
// date, 2 favourites first, 3 the path (letter case ignored). Equal items
// keep their order.
void sortByColumn(std::vector<HistoryItem>& items, int column, bool ascending);

}  // namespace mirabo::norvel
