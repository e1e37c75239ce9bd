#pragma once

// The user's "TreeD" desktop file: the directory nodes of the Network page
// that were expanded or current when a channel was last confirmed, so that
// the next dialog opens the tree the same way.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirabo::norvel {

struct TreeDesktopItem {
    int32_t depth = 0;  // 0 for a server node
    std::string distinguishedName;
    std::string label;
    bool expanded = false;
    bool current = false;
};

// Items 1 to n, 528 bytes each; nothing when the file does not exist or
// cannot be read.
std::optional<std::vector<TreeDesktopItem>> readTreeDesktop(const std::string& fileName);
bool writeTreeDesktop(const std::string& fileName, const std::vector<TreeDesktopItem>& items);

}  // namespace mirabo::norvel
