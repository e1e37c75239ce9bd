/*
 * Shows the directory servers on the selection dialog's network page as a tree of exchanges that
 * fills in lazily. Each tree item stores a raw pointer to its DirectoryNode, either in roots or in
 * a node's children, so those vectors must not reallocate while items point into them. A timer
 * polls the connection worker until each server has its final label. Typing in the search box
 * starts a delayed search, and Next moves on to the following match; a found entry is revealed by
 * expanding the tree along its name. TreeState saves the expanded and current items, and start
 * gives them back from the host's tree desktop file. The add-to-favourites action writes a channel
 * file built from the selected entry.
 */
#include "norvel/network_page.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdio>
#include <filesystem>
#include <strings.h>

#include "norvel/channel.h"
#include "norvel/directory_build.h"
#include "norvel/history_list.h"
#include "norvel/properties.h"
#include "vireo/sheet_dialog.h"

namespace mirabo::norvel {

namespace {

constexpr int kIdSearch = 401;
constexpr int kIdNext = 402;
constexpr int kIdTree = 403;
constexpr int kIdAddFavorite = 404;
constexpr int kSearchDelay = 500;
constexpr int kRefreshPeriod = 500;

// Returns the first attribute whose name matches, without regard to letter case; a limit of 0
// always gives nullptr, and any larger limit behaves like no limit.
const std::string* attribute(const DirectoryEntry& entry, const char* name, int limit = 1 << 30)
{
    int seen = 0;
    for (const auto& [n, v] : entry.attributes) {
        if (strcasecmp(n.c_str(), name) != 0)
            continue;
        if (seen++ >= limit)
            break;
        return &v;
    }
    return nullptr;
}

QString text(const std::string& s)
{
    return QString::fromLocal8Bit(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

// Looks at no more than the first 10 objectclass values; the entry is terminal when any of them is
// "terminal", letter case ignored.
bool isTerminal(const DirectoryEntry& entry)
{
    int seen = 0;
    for (const auto& [n, v] : entry.attributes) {
        if (strcasecmp(n.c_str(), "objectclass") != 0)
            continue;
        if (seen++ >= 10)
            break;
        if (strcasecmp(v.c_str(), "terminal") == 0)
            return true;
    }
    return false;
}

// Only a terminal entry that has a protocol attribute can be opened; its status must also not be
// exactly "unavailable" or "busy", and here letter case counts.
bool canOpen(const DirectoryNode& node)
{
    if (!node.entry || !isTerminal(*node.entry) || !attribute(*node.entry, "protocol"))
        return false;
    const std::string* status = attribute(*node.entry, "status");
    return !status || (*status != "unavailable" && *status != "busy");
}

struct NetworkPage::Impl {
    NetworkPage& page;
    SelectionHost& host;
    std::vector<DirectoryNode> roots;
    // Set to true once a server's label is no longer "connecting...", which tells the refresh
    // timer to leave that server alone from then on.
    std::vector<bool> labelled;  // per server: its final label is shown
    QLineEdit* search = nullptr;
    QPushButton* next = nullptr;
    QTreeWidget* tree = nullptr;
    QPushButton* addFavorite = nullptr;
    QTimer searchTimer;
    QTimer refresh;
    // The index of the search match to show: editing the search text resets it to 0, and each
    // press of Next adds 1.
    int match = 0;
    // While true, the itemExpanded handler does nothing, so expansions done by code during restore
    // and reveal are not fetched a second time with error messages shown.
    bool revealing = false;

    Impl(NetworkPage& p, SelectionHost& h)
        : page(p)
        , host(h)
    {
    }

    static DirectoryNode* nodeOf(QTreeWidgetItem* item)
    {
        // Reads back the DirectoryNode pointer stored in the item's UserRole data; a null item
        // gives nullptr.
        return item ? static_cast<DirectoryNode*>(item->data(0, Qt::UserRole).value<void*>()) : nullptr;
    }

    // The label is built as "host:port - state", for example "dir1:389 - connected"; an index with
    // no matching server shows the state alone, and snprintf cuts any label longer than 299
    // characters.
    QString serverLabel(size_t server, const std::string& state) const
    {
        const std::vector<DirectoryServer> servers = directoryServers();
        if (server >= servers.size())
            return text(state);
        const DirectoryServer& s = servers[server];
        char label[300];
        std::snprintf(label, sizeof label, "%s:%s - %s", s.host.c_str(), s.port.c_str(), state.c_str());
        return text(label);
    }

    // Anything that is not terminal gets a folder icon; for terminal entries, the status (letter
    // case ignored) chooses a warning icon for busy, an error icon for unavailable, and a computer
    // icon otherwise.
    QIcon iconOf(const DirectoryNode& node) const
    {
        QStyle* style = tree->style();
        if (!node.entry || !isTerminal(*node.entry))
            return style->standardIcon(QStyle::SP_DirIcon);
        const std::string* status = attribute(*node.entry, "status");
        if (status && strcasecmp(status->c_str(), "busy") == 0)
            return style->standardIcon(QStyle::SP_MessageBoxWarning);
        if (status && strcasecmp(status->c_str(), "unavailable") == 0)
            return style->standardIcon(QStyle::SP_MessageBoxCritical);
        return style->standardIcon(QStyle::SP_ComputerIcon);
    }

    // A placeholder child becomes a "dummy" item with no icon and no children of its own; a real
    // child is added with all of its already fetched descendants, by recursion.
    void addChildren(QTreeWidgetItem* item, DirectoryNode& node)
    {
        for (DirectoryNode& child : node.children) {
            auto* childItem
                = new QTreeWidgetItem(item, QStringList(text(child.placeholder ? "dummy" : child.label)));
            childItem->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(&child)));
            if (!child.placeholder) {
                childItem->setIcon(0, iconOf(child));
                addChildren(childItem, child);
            }
        }
    }

    // Fills roots with every server first and creates the items only afterward, because &roots[i]
    // would be left dangling if push_back reallocated the vector after an item had stored it.
    void start()
    {
        const std::vector<DirectoryServer> servers = directoryServers();
        roots.clear();
        for (size_t i = 0; i < servers.size(); ++i)
            roots.push_back(serverNode(i));
        labelled.assign(roots.size(), false);
        for (size_t i = 0; i < roots.size(); ++i) {
            const std::string state = initialServerLabel(i);
            // A server that is still "connecting..." waits for refreshLabels to show its final
            // label.
            labelled[i] = state != "connecting...";
            auto* item = new QTreeWidgetItem(tree, QStringList(serverLabel(i, state)));
            item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(&roots[i])));
            item->setIcon(0, tree->style()->standardIcon(QStyle::SP_DriveNetIcon));
            // The indicator shows for a connected server before it has any children, so the user
            // can expand it and so start the lazy fetch.
            if (state == "connected")
                item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        }
        // The refresh timer runs only while at least one server has no final label yet.
        if (std::find(labelled.begin(), labelled.end(), false) != labelled.end())
            refresh.start(kRefreshPeriod);
        if (const auto file = host.TreeDesktopFile()) {
            if (const auto items = readTreeDesktop(*file))
                restore(*items);
        }
    }

    // Counts the ancestors of the item, so a server item has depth 0 and each of its children has
    // depth 1.
    static int depthOf(const QTreeWidgetItem* item)
    {
        int depth = 0;
        for (const QTreeWidgetItem* up = item->parent(); up; up = up->parent())
            ++depth;
        return depth;
    }

    // Walks every item in preorder, collapsed branches included, and leaves out the dummy items
    // that stand for children not fetched yet.
    std::vector<QTreeWidgetItem*> depthFirst() const
    {
        std::vector<QTreeWidgetItem*> out;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            const DirectoryNode* node = nodeOf(*it);
            if (node && !node->placeholder)
                out.push_back(*it);
        }
        return out;
    }

    // Depth by depth, each stored node is the first of its depth with its
    // label (letter case ignored); expanded ones are expanded again and the
    // current one selected.
    void restore(const std::vector<TreeDesktopItem>& items)
    {
        // Works depth by depth so a parent is expanded, and its children fetched, before the items
        // of the next depth are looked for; depthFirst is rebuilt for each stored item because
        // expand adds new items to the tree.
        int deepest = -1;
        for (const TreeDesktopItem& item : items)
            deepest = std::max(deepest, item.depth);
        revealing = true;
        for (int depth = 0; depth <= deepest; ++depth) {
            for (const TreeDesktopItem& item : items) {
                if (item.depth != depth)
                    continue;
                for (QTreeWidgetItem* candidate : depthFirst()) {
                    const DirectoryNode* node = nodeOf(candidate);
                    if (depthOf(candidate) != depth
                        || strcasecmp(node->label.c_str(), item.label.c_str()) != 0)
                        continue;
                    // The item is expanded only when fetching its children succeeded; a failed
                    // fetch stays quiet because quiet is passed as true.
                    if (item.expanded && expand(candidate, true))
                        candidate->setExpanded(true);
                    if (item.current)
                        tree->setCurrentItem(candidate);
                    break;
                }
            }
        }
        revealing = false;
    }

    void refreshLabels()
    {
        bool pending = false;
        for (size_t i = 0; i < roots.size(); ++i) {
            if (labelled[i])
                continue;
            if (const auto state = finalServerLabel(i)) {
                labelled[i] = true;
                // Top-level item i stands for server i, because start created the items in server
                // order.
                QTreeWidgetItem* item = tree->topLevelItem(static_cast<int>(i));
                item->setText(0, serverLabel(i, *state));
                if (*state == "connected")
                    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
            } else {
                pending = true;
            }
        }
        // Stops polling once every server shows its final label.
        if (!pending)
            refresh.stop();
    }

    // Fetches the node's children once; false, with the message, when the
    // search failed.
    bool expand(QTreeWidgetItem* item, bool quiet)
    {
        DirectoryNode* node = nodeOf(item);
        if (!node)
            return false;
        // A node counts as fetched when its first child is real; a node with no children at all,
        // or with a placeholder first, is fetched again.
        const bool fetchedBefore = !node->children.empty() && !node->children.front().placeholder;
        if (fetchedBefore)
            return true;
        // The "dummy" item stands for the children not fetched yet.
        qDeleteAll(item->takeChildren());
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool fetched = fetchChildren(*node);
        QApplication::restoreOverrideCursor();
        if (!fetched) {
            // With its children removed, the item loses its expand arrow instead of showing one
            // that leads nowhere.
            item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
            if (!quiet)
                QMessageBox::critical(&page.Dlg(), QStringLiteral("Directory Server Error"),
                    QStringLiteral("The search for network elements failed.\nCheck if you have defined "
                                   "the right \nsearch base in nc.cnf"));
            return false;
        }
        addChildren(item, *node);
        return true;
    }

    void selectionChanged()
    {
        // The host reloads before the buttons are updated, and both Confirm and Add-to-favorites
        // are enabled only for a node that can be opened.
        host.Reload();
        const DirectoryNode* node = page.Current();
        if (!node) {
            host.EnableConfirm(false);
            addFavorite->setEnabled(false);
            return;
        }
        const bool open = canOpen(*node);
        host.EnableConfirm(open);
        addFavorite->setEnabled(open);
    }

    void find()
    {
        const std::string wanted = search->text().toLocal8Bit().toStdString();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The wait cursor stays on for the whole search; when no entry is found, the tree is left
        // as it was.
        const auto entry = findMatch(wanted, match);
        QApplication::restoreOverrideCursor();
        if (entry)
            reveal(*entry);
    }

    // Walks from the answering server's node down the entry's name, one
    // component per level, and selects the node reached.
    void reveal(const DirectoryEntry& entry)
    {
        const std::vector<DirectoryServer> servers = directoryServers();
        for (size_t i = 0; i < servers.size(); ++i) {
            // Only the top-level item of the server that answered is walked; an entry from any
            // other server is ignored.
            if (servers[i].host != entry.serverHost || servers[i].port != entry.serverPort)
                continue;
            QTreeWidgetItem* item = tree->topLevelItem(static_cast<int>(i));
            size_t baseDepth = 0;
            // The search base has one more component than it has commas: "o=x,c=y" gives a
            // baseDepth of 2. With a four-component dn, the walk then visits dn[1] and then dn[0],
            // from the component just below the base down to the leaf.
            for (char c : servers[i].searchBase)
                baseDepth += c == ',' ? 1 : 0;
            if (!servers[i].searchBase.empty())
                ++baseDepth;
            revealing = true;
            for (size_t depth = baseDepth + 1; item && depth <= entry.dn.size(); ++depth) {
                const std::string& value = entry.dn[entry.dn.size() - depth].second;
                // A failed fetch ends the walk, and because item is then null, nothing is
                // selected.
                if (!expand(item, true))
                    item = nullptr;
                QTreeWidgetItem* found = nullptr;
                for (int c = 0; item && c < item->childCount(); ++c) {
                    // Children are compared with their shown text, letter case counting; when
                    // several children match, the last one wins.
                    if (item->child(c)->text(0) == text(value))
                        found = item->child(c);
                }
                if (item)
                    item->setExpanded(true);
                item = found;
            }
            revealing = false;
            if (item) {
                tree->setCurrentItem(item);
                tree->scrollToItem(item);
            }
            return;
        }
    }

    void addToFavorites()
    {
        const DirectoryNode* node = page.Current();
        if (!node) {
            QMessageBox::information(
                &page.Dlg(), QStringLiteral("Note"), QStringLiteral("Please, select an item!"));
            return;
        }
        if (!canOpen(*node)) {
            QMessageBox::information(&page.Dlg(), QStringLiteral("Note"),
                QStringLiteral("This item can not be added to favorites."));
            return;
        }
        // snprintf cuts the question at 599 characters when the label is long.
        char question[600];
        std::snprintf(question, sizeof question,
            "Do you want that '%s' is stored locally on the disk and can be selected from the list on the %s "
            "page.",
            node->label.c_str(), "History");
        if (QMessageBox::question(&page.Dlg(), QStringLiteral("Confirm Add To Favorites"), text(question),
                QMessageBox::Yes | QMessageBox::No)
            != QMessageBox::Yes)
            return;
        const auto& directory = host.ChannelDirectory();
        if (!directory)
            return;
        // Dereferencing entry here relies on canOpen above, which returns false for a node with no
        // entry.
        const std::string path = *directory + "/" + channelFileName(*node->entry);
        bool listed = false;
        // Every history item with the same path (letter case ignored) is marked as a favourite
        // instead of a duplicate being added.
        for (HistoryItem& item : host.History()) {
            if (strcasecmp(item.path.c_str(), path.c_str()) == 0) {
                item.favourite = true;
                listed = true;
            }
        }
        if (!listed) {
            HistoryItem item;
            item.path = path;
            // The name is cut to 99 characters, the same limit listHistory uses for names read
            // from channel files.
            item.name = node->label.substr(0, 99);
            item.favourite = true;
            item.date = currentLocalTime();
            item.inUse = channelFileInUse(path);
            host.History().push_back(std::move(item));
        }
        Channel channel;
        buildFromDirectory(channel, *node->entry, node->label, path, *directory);
        std::error_code ignored;
        // Any file already at the path is removed first, and a failed removal is ignored, so the
        // newly built channel replaces it.
        std::filesystem::remove(path, ignored);
        channel.properties.Write(path.c_str(), kWriterWord);
    }
};

NetworkPage::NetworkPage(SelectionHost& host, QWidget* parent)
    : TChildDlg(parent)
    , impl_(std::make_unique<Impl>(*this, host))
{
    Impl& d = *impl_;
    // Every widget is placed on the dialog's body, and the Next and Add buttons start disabled
    // until there is search text or an openable selection.
    auto* layout = new QVBoxLayout(&Body());
    auto* searchRow = new QHBoxLayout;
    auto* searchLabel = new QLabel(QStringLiteral("&Search:"), &Body());
    d.search = new QLineEdit(&Body());
    d.search->setObjectName(QStringLiteral("search"));
    searchLabel->setBuddy(d.search);
    d.next = new QPushButton(QStringLiteral("&Next"), &Body());
    d.next->setObjectName(QStringLiteral("next"));
    d.next->setEnabled(false);
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(d.search, 1);
    searchRow->addWidget(d.next);
    auto* treeLabel = new QLabel(QStringLiteral("&Tree of exchanges:"), &Body());
    d.tree = new QTreeWidget(&Body());
    d.tree->setObjectName(QStringLiteral("network"));
    d.tree->setHeaderHidden(true);
    treeLabel->setBuddy(d.tree);
    d.addFavorite = new QPushButton(QStringLiteral("&Add to favorites"), &Body());
    d.addFavorite->setObjectName(QStringLiteral("addFavorite"));
    d.addFavorite->setEnabled(false);
    layout->addLayout(searchRow);
    layout->addWidget(treeLabel);
    layout->addWidget(d.tree, 1);
    layout->addWidget(d.addFavorite, 0, Qt::AlignLeft);

    // Registers the widgets under their control numbers so that their notifications reach Command
    // with those numbers.
    Make<vireo::TEdit>(kIdSearch, d.search);
    Make<vireo::TButton>(kIdNext, d.next);
    Add(kIdTree, d.tree);
    Make<vireo::TButton>(kIdAddFavorite, d.addFavorite);
    SetPrompt(kIdNext, "Show the next match in the tree view panel");
    SetPrompt(kIdTree, "Select a channel element to open");
    SetPrompt(kIdAddFavorite, "Add the currently selected channel element to the list of favorites");
    SetPrompt(kIdSearch, "Type (part of) the name of the channel element you want to open");

    d.searchTimer.setSingleShot(true);
    // Each connection uses the tree as its context object, and the lambdas hold d, the Impl owned
    // by impl_, by reference.
    QObject::connect(&d.searchTimer, &QTimer::timeout, d.tree, [&d] { d.find(); });
    QObject::connect(&d.refresh, &QTimer::timeout, d.tree, [&d] { d.refreshLabels(); });
    QObject::connect(d.tree, &QTreeWidget::itemSelectionChanged, d.tree, [&d] { d.selectionChanged(); });
    QObject::connect(d.tree, &QTreeWidget::itemExpanded, d.tree, [&d](QTreeWidgetItem* item) {
        if (!d.revealing)
            d.expand(item, false);
    });
    // Double-clicking confirms the dialog only when the node can be opened; otherwise the
    // double-click just expands or selects the item as usual.
    QObject::connect(d.tree, &QTreeWidget::itemDoubleClicked, d.tree, [&d] {
        if (const DirectoryNode* node = d.page.Current(); node && canOpen(*node))
            d.host.Confirm();
    });
    d.start();
}

NetworkPage::~NetworkPage() = default;

// Records each item that is expanded, or is both current and selected, with its depth, label and
// flags; a server is stored with its search base, and any other node with its distinguished name.
std::vector<TreeDesktopItem> NetworkPage::TreeState() const
{
    std::vector<TreeDesktopItem> items;
    const QTreeWidgetItem* current = impl_->tree->currentItem();
    for (QTreeWidgetItem* item : impl_->depthFirst()) {
        const bool isCurrent = item == current && item->isSelected();
        if (!item->isExpanded() && !isCurrent)
            continue;
        const DirectoryNode* node = Impl::nodeOf(item);
        const std::string name
            = node->isServer ? directoryServers().at(node->server).searchBase : node->distinguishedName;
        items.push_back({Impl::depthOf(item), name, node->label, item->isExpanded(), isCurrent});
    }
    return items;
}

const DirectoryNode* NetworkPage::Current() const
{
    const QList<QTreeWidgetItem*> rows = impl_->tree->selectedItems();
    // Uses the first selected row; with nothing selected, it returns nullptr.
    return rows.isEmpty() ? nullptr : Impl::nodeOf(rows.front());
}

void NetworkPage::Command(int number, int code)
{
    Impl& d = *impl_;
    // Activating the page re-evaluates the buttons for whatever is currently selected.
    if (number == vireo::kIdPageHost && code == vireo::kPageActivated) {
        d.selectionChanged();
        return;
    }
    if (number == kIdSearch && code == vireo::kEditChanged) {
        const bool any = !d.search->text().isEmpty();
        d.next->setEnabled(any);
        // Each edit restarts the timer, so the search runs kSearchDelay (500) ms after the last
        // keystroke; clearing the text cancels any search that is pending.
        d.searchTimer.stop();
        if (any) {
            d.match = 0;
            d.searchTimer.start(kSearchDelay);
        }
        return;
    }
    if (number == kIdNext && code == 0) {
        // While the delayed first search is still pending, Next does nothing, so the match index
        // is not advanced past a search that has not run yet.
        if (d.searchTimer.isActive())
            return;
        ++d.match;
        d.find();
        return;
    }
    if (number == kIdAddFavorite && code == 0) {
        d.addToFavorites();
        return;
    }
    // Commands not handled here go to the base dialog.
    TChildDlg::Command(number, code);
}

}  // namespace mirabo::norvel
