#pragma once

// The selection dialog's Network page: the tree of exchanges from the
// directory servers, the search with Next, and Add to favorites.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "norvel/directory.h"
#include "norvel/tree_desktop.h"
#include "vireo/dialog.h"

namespace mirabo::norvel {

struct Channel;
struct HistoryItem;

// What the page needs of the selection dialog that holds it.
class SelectionHost {
public:
    virtual ~SelectionHost() = default;
    virtual void EnableConfirm(bool enable) = 0;
    virtual void Reload() = 0;
    virtual void Confirm() = 0;
    virtual std::vector<HistoryItem>& History() = 0;
    virtual const std::optional<std::string>& ChannelDirectory() const = 0;
    // The user's "TreeD" file, or none without a channel directory.
    virtual std::optional<std::string> TreeDesktopFile() const = 0;
};

// Whether a node's channel can be opened: a terminal with a "protocol"
// attribute whose "status" is neither "unavailable" nor "busy".
bool isTerminal(const DirectoryEntry& entry);
bool canOpen(const DirectoryNode& node);

class NetworkPage : public vireo::TChildDlg {
public:
    NetworkPage(SelectionHost& host, QWidget* parent);
    ~NetworkPage() override;

    void Command(int number, int code) override;
    // The selected node, or none.
    const DirectoryNode* Current() const;
    // The nodes expanded or current, depth first, for the "TreeD" file.
    std::vector<TreeDesktopItem> TreeState() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace mirabo::norvel
