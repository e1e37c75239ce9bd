/*
 * Shows a tabbed dialog for picking the channel to open: a Network page when directoryAvailable()
 * allows it, a History page of earlier channel files and a New page that names a fresh channel.
 * SelectDialog hosts the pages, and they call back into it through Reload, EnableConfirm and
 * NewChosen. The reload flag and the channel's property list are state shared by the dialog and
 * its pages. OK runs confirm(), which fills the channel for the current page, writes its file,
 * updates the history and saves the list and tree desktop files. The dialog closes only after
 * that.
 */
#include "norvel/select_dialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <strings.h>
#include <vector>

#include "norvel/channel_directory.h"
#include "norvel/directory.h"
#include "norvel/directory_build.h"
#include "norvel/history_list.h"
#include "norvel/module_state.h"
#include "norvel/network_page.h"
#include "norvel/properties.h"
#include "norvel/property_sheet.h"
#include "vireo/app.h"
#include "vireo/sheet_dialog.h"

namespace mirabo::norvel {

namespace {

using vireo::kIdCancel;
using vireo::kIdHelp;
using vireo::kIdOk;
using vireo::kIdPageHost;
using vireo::kPageActivated;

constexpr int kIdProperties = 100;
constexpr int kIdList = 201;
constexpr int kIdFavorite = 202;
constexpr int kIdDelete = 203;
constexpr int kIdNewName = 301;

// Page kinds are fixed numbers whether or not the Network page exists; Kind() and Position()
// convert between them and sheet positions.
constexpr int kKindNetwork = 0;
constexpr int kKindHistory = 1;
constexpr int kKindNew = 2;

constexpr int kHelpSheet = 258;
constexpr int kHelpNetwork = 259;
constexpr int kHelpHistory = 260;
constexpr int kHelpNew = 261;

constexpr const char* kTargetManager = "Target Manager";

// A non-null title shorter than 237 characters gives "title - Target Manager"; a null or longer
// title gives "Target Manager" alone.
std::string sheetTitle(const char* title)
{
    if (title && std::strlen(title) < 237)
        return std::string(title) + " - " + kTargetManager;
    return kTargetManager;
}

// The explicit size is used rather than a terminator, and the text is decoded with the local 8-bit
// encoding.
QString text(const std::string& s)
{
    return QString::fromLocal8Bit(s.data(), static_cast<qsizetype>(s.size()));
}

class SelectDialog;

// The Delete key pressed in the History list.
class DeleteKey : public QObject {
public:
    DeleteKey(QObject* parent, std::function<void()> action)
        : QObject(parent)
        , action_(std::move(action))
    {
    }
    // Delete presses are consumed after running the action; every other event is passed on
    // unchanged.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Delete)
            return false;
        action_();
        return true;
    }

private:
    std::function<void()> action_;
};

// Each row stores the index of its HistoryItem in sheet_.history, and Selected() maps the row back
// to that index. Anything that reorders or shrinks the vector must therefore be followed by
// Fill().
class HistoryPage : public vireo::TChildDlg {
public:
    HistoryPage(SelectDialog& sheet, QWidget* host);

    void Command(int number, int code) override;
    void Fill();
    void Show();
    // The selected item, or none.
    HistoryItem* Selected() const;

    QTreeWidget* list;

private:
    void selectionChanged();
    void deleteSelected();

    SelectDialog& sheet_;
    // -1 matches no column, so the first click on any heading sorts ascending.
    int sortedColumn_ = -1;
    bool ascending_ = true;
};

class NewPage : public vireo::TChildDlg {
public:
    NewPage(SelectDialog& sheet, QWidget* host);

    void Command(int number, int code) override;
    std::string Name() const { return name->text().toStdString(); }

    QLineEdit* name;

private:
    SelectDialog& sheet_;
};

class SelectDialog : public vireo::TSheetDlg, public SelectionHost {
public:
    SelectDialog(NCCHANNEL handle, Channel& channel, QWidget* parent, uint32_t flags, const char* title,
        std::optional<std::string> directory);

    void Command(int number, int code) override;

    // When PageCount() is 3, kind equals position. When it is 2 (no Network page), position 0 is
    // kind 1 (History) and position 1 is kind 2 (New), and Position(kKindNetwork) gives max(0, -1)
    // = 0, the History page.
    int Kind(int position) const { return position - PageCount() + 3; }
    int Position(int kind) const { return std::max(0, kind + PageCount() - 3); }
    void EnableConfirm(bool enable) override
    {
        EnableDlgItem(kIdOk, enable);
        EnableDlgItem(kIdProperties, enable);
    }
    // A page or a selection changed: the channel is rebuilt from its source
    // before it is shown or confirmed.
    void Reload() override
    {
        // The cleared list and the set flag make properties() and confirm() load the channel again
        // from the current page's source.
        reload = true;
        channel.properties.Clear();
    }
    void Confirm() override { confirm(); }
    std::vector<HistoryItem>& History() override { return history; }
    const std::optional<std::string>& ChannelDirectory() const override { return directory; }
    std::optional<std::string> TreeDesktopFile() const override
    {
        if (!directory)
            return std::nullopt;
        return desktopFileName(*directory, "TreeD");
    }
    void NewChosen(const std::string& name);

    const NCCHANNEL handle;
    Channel& channel;
    const std::optional<std::string> directory;
    std::vector<HistoryItem> history;
    // Cleared only by properties() once it has loaded the channel, so a second Properties or OK
    // keeps what the user edited.
    bool reload = true;
    // Set once properties() has run on the New page; NewChosen then keeps the user's edits instead
    // of applying the default template again.
    bool newChannel = false;

protected:
    void PageActivated(int index) override;

private:
    std::string desktopFile() const { return desktopFileName(*directory, "ListD"); }
    void confirm();
    void cancel();
    void properties();
    void saveDesktop();
    void fillNew();
    void remember(const std::string& path, const std::string& name);
};

// Pages are made after the sheet, so the factories may take it as the
// selection dialog.
std::vector<vireo::SheetPage> selectionPages()
{
    std::vector<vireo::SheetPage> pages;
    // Without this page PageCount() is 2, which Kind() and Position() allow for.
    if (directoryAvailable()) {
        pages.push_back({"Network", kHelpNetwork, [](vireo::TSheetDlg& sheet, QWidget* host) {
                             return std::make_unique<NetworkPage>(static_cast<SelectDialog&>(sheet), host);
                         }});
    }
    std::vector<vireo::SheetPage> always = {
        {"History", kHelpHistory,
            [](vireo::TSheetDlg& sheet, QWidget* host) {
                return std::make_unique<HistoryPage>(static_cast<SelectDialog&>(sheet), host);
            }},
        {"New", kHelpNew,
            [](vireo::TSheetDlg& sheet, QWidget* host) {
                return std::make_unique<NewPage>(static_cast<SelectDialog&>(sheet), host);
            }},
    };
    for (vireo::SheetPage& page : always)
        pages.push_back(std::move(page));
    return pages;
}

HistoryPage::HistoryPage(SelectDialog& sheet, QWidget* host)
    : TChildDlg(host)
    , sheet_(sheet)
{
    auto* layout = new QVBoxLayout(&Body());
    auto* label = new QLabel(QStringLiteral("&List of channels:"), &Body());
    list = new QTreeWidget(&Body());
    list->setObjectName(QStringLiteral("history"));
    list->setRootIsDecorated(false);
    list->setHeaderLabels({QStringLiteral("   Name"), QStringLiteral("Date"), QStringLiteral("Favorite"),
        QStringLiteral("Full File Name         ")});
    const QFontMetrics metrics(list->font());
    const char* samples[]
        = {"CCCCCCCCCCCC", "DDMMYYYY  HH::MM::SS", "FF", "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC"};
    int shown = 0;
    // Each column is as wide as its sample text plus 2 pixels; only a third of the path column
    // counts toward the minimum width.
    for (int column = 0; column < 4; ++column) {
        const int width = metrics.horizontalAdvance(QString::fromLatin1(samples[column])) + 2;
        list->setColumnWidth(column, width);
        shown += column < 3 ? width : width / 3;
    }
    // Name, date and favourite flag in full and the start of the path.
    list->setMinimumWidth(shown);
    label->setBuddy(list);
    auto* favorite = new QCheckBox(QStringLiteral("&Favorite"), &Body());
    favorite->setObjectName(QStringLiteral("favorite"));
    auto* remove = new QPushButton(QStringLiteral("&Delete"), &Body());
    remove->setObjectName(QStringLiteral("delete"));
    auto* row = new QHBoxLayout;
    row->addWidget(favorite);
    row->addStretch(1);
    row->addWidget(remove);
    layout->addWidget(label);
    layout->addWidget(list, 1);
    layout->addLayout(row);
    Add(kIdList, list);
    Make<vireo::TButton>(kIdFavorite, favorite);
    Make<vireo::TButton>(kIdDelete, remove);
    SetPrompt(kIdList, "Select a channel to open");
    SetPrompt(kIdFavorite, "Change the favorites setting of the currently selected channel");
    QObject::connect(list, &QTreeWidget::itemSelectionChanged, list, [this] { selectionChanged(); });
    // A double-click confirms under the same rule Show() uses: a selected item that is not in use.
    QObject::connect(list, &QTreeWidget::itemDoubleClicked, list, [this] {
        HistoryItem* item = Selected();
        if (item && !item->inUse)
            sheet_.Command(kIdOk, 0);
    });
    // The filter is parented to the list, so it is destroyed with it.
    list->installEventFilter(new DeleteKey(list, [this] { deleteSelected(); }));
    // A heading sorts by its column: ascending the first time, then the
    // other way round at each further click.
    list->header()->setSectionsClickable(true);
    QObject::connect(list->header(), &QHeaderView::sectionClicked, list, [this](int column) {
        ascending_ = column == sortedColumn_ ? !ascending_ : true;
        sortedColumn_ = column;
        // sortByColumn reorders sheet_.history itself, which makes the stored row indices stale;
        // Fill rebuilds them and Show re-evaluates the buttons.
        sortByColumn(sheet_.history, column, ascending_);
        Fill();
        Show();
    });
    Fill();
}

void HistoryPage::Fill()
{
    // Blocking signals keeps clear() from firing itemSelectionChanged, and with it a Reload,
    // during the refill.
    const QSignalBlocker quiet(list);
    list->clear();
    for (size_t i = 0; i < sheet_.history.size(); ++i) {
        const HistoryItem& item = sheet_.history[i];
        auto* row = new QTreeWidgetItem(list);
        row->setText(0, text(item.name));
        row->setText(1, text(item.DateText()));
        row->setText(2, item.favourite ? "F" : " ");
        row->setText(3, text(item.path.substr(0, 255)));
        row->setIcon(
            0, list->style()->standardIcon(item.inUse ? QStyle::SP_MessageBoxWarning : QStyle::SP_FileIcon));
        // This index into sheet_.history is the only link from a row back to its item.
        row->setData(0, Qt::UserRole, static_cast<qulonglong>(i));
    }
}

HistoryItem* HistoryPage::Selected() const
{
    const QList<QTreeWidgetItem*> rows = list->selectedItems();
    if (rows.isEmpty())
        return nullptr;
    // With several rows selected, only the first counts.
    return &sheet_.history[rows.front()->data(0, Qt::UserRole).toULongLong()];
}

void HistoryPage::Show()
{
    HistoryItem* item = Selected();
    // An item in use cannot be confirmed, marked as favourite or deleted.
    const bool usable = item && !item->inUse;
    sheet_.EnableConfirm(usable);
    EnableDlgItem(kIdFavorite, usable);
    EnableDlgItem(kIdDelete, usable);
}

void HistoryPage::selectionChanged()
{
    // A new selection discards any properties loaded for the previous one.
    sheet_.Reload();
    HistoryItem* item = Selected();
    static_cast<vireo::TButton*>(Control(kIdFavorite))->SetChecked(item && item->favourite);
    Show();
}

void HistoryPage::deleteSelected()
{
    HistoryItem* item = Selected();
    if (!item)
        return;
    char question[512];
    std::snprintf(
        question, sizeof question, "Are you sure you want to delete the channel '%s'?", item->name.c_str());
    if (QMessageBox::question(&Dlg(), QStringLiteral("Confirm Channel Delete"), text(question),
            QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    std::error_code ignored;
    // A failed file removal is ignored; the history entry is erased either way.
    std::filesystem::remove(item->path, ignored);
    // The item pointer is turned back into an index into the vector it points into.
    sheet_.history.erase(sheet_.history.begin() + static_cast<std::ptrdiff_t>(item - sheet_.history.data()));
    Fill();
    Show();
}

void HistoryPage::Command(int number, int code)
{
    // OK and Properties are shared by all pages, so activation re-evaluates them for this page's
    // selection.
    if (number == kIdPageHost && code == kPageActivated) {
        Show();
        return;
    }
    if (code == 0 && number == kIdFavorite) {
        if (HistoryItem* item = Selected()) {
            item->favourite = static_cast<vireo::TButton*>(Control(kIdFavorite))->Checked();
            // The flag changes only in memory; saveDesktop() stores it when the dialog is
            // confirmed.
            list->selectedItems().front()->setText(2, item->favourite ? "F" : " ");
        }
        return;
    }
    if (code == 0 && number == kIdDelete) {
        deleteSelected();
        return;
    }
    TChildDlg::Command(number, code);
}

NewPage::NewPage(SelectDialog& sheet, QWidget* host)
    : TChildDlg(host)
    , sheet_(sheet)
{
    auto* layout = new QVBoxLayout(&Body());
    auto* label = new QLabel(QStringLiteral("&New channel name:"), &Body());
    name = new QLineEdit(&Body());
    name->setObjectName(QStringLiteral("newName"));
    label->setBuddy(name);
    layout->addWidget(label);
    layout->addWidget(name);
    layout->addStretch(1);
    // The name becomes a file name in the channel directory.
    Make<vireo::TEdit>(kIdNewName, name, nullptr, "/");
    // Finds the first "New channel N.chn" that does not exist, trying N from 0 to 99. If 0 and 1
    // exist, N is 2. If all exist, N ends at 100. Without a directory it is 0.
    int number = 0;
    if (sheet_.directory) {
        for (; number < 100; ++number) {
            const std::string file = *sheet_.directory + "/New channel " + std::to_string(number) + ".chn";
            if (!FileExists(file.c_str()))
                break;
        }
    }
    // The line edit's signals are blocked while the default name is set.
    const QSignalBlocker quiet(name);
    name->setText(QStringLiteral("New channel %1").arg(number));
}

void NewPage::Command(int number, int code)
{
    // Both activation of the page and each edit pass the current name to the sheet, so the OK
    // state and channel name follow it.
    if ((number == kIdPageHost && code == kPageActivated)
        || (number == kIdNewName && code == vireo::kEditChanged)) {
        sheet_.NewChosen(Name());
        return;
    }
    TChildDlg::Command(number, code);
}

SelectDialog::SelectDialog(NCCHANNEL handle_, Channel& channel_, QWidget* parent, uint32_t flags,
    const char* title, std::optional<std::string> directory_)
    : TSheetDlg(parent, sheetTitle(title), kHelpSheet, selectionPages(),
        {{kIdProperties, "&Properties"}, {kIdOk, flags & NCSEL_OK_BUTTON ? "OK" : "Open"},
            {kIdCancel, "Cancel"}, {kIdHelp, "Help"}})
    , handle(handle_)
    , channel(channel_)
    , directory(std::move(directory_))
{
    Button(kIdOk).Widget()->setObjectName(QStringLiteral("confirm"));
    Button(kIdProperties).Widget()->setObjectName(QStringLiteral("properties"));
    Button(kIdCancel).Widget()->setObjectName(QStringLiteral("cancel"));
    SetPrompt(kIdPageHost, "Select the page from where you want to select the channel to open");
    std::vector<std::string> favourites;
    if (directory) {
        // A saved list desktop restores the start page and the favourites. Favourite paths are
        // rebuilt from their file name in the current directory, so a list saved under another
        // directory still matches.
        if (const auto desktop = readListDesktop(desktopFile())) {
            startPage = Position(desktop->pageKind);
            for (const auto& [path, favourite] : desktop->items) {
                if (favourite)
                    favourites.push_back(*directory + "/" + std::filesystem::path(path).filename().string());
            }
        }
        history = listHistory(*directory, favourites);
        sortByDate(history);
    }
    // With no channel files to list and no Network page, the dialog opens on the New page.
    if ((!directory || !hasChannelFiles(*directory)) && !directoryAvailable())
        startPage = Position(kKindNew);
    // Clears the property list before any page is shown.
    Reload();
}

void SelectDialog::PageActivated(int)
{
    // Every page switch discards the loaded channel, since its source changes.
    Reload();
}

void SelectDialog::NewChosen(const std::string& name)
{
    // An empty name disables OK and Properties and leaves the properties as Reload cleared them.
    Reload();
    EnableConfirm(!name.empty());
    if (name.empty())
        return;
    if (!newChannel && directory)
        applyDefaultTemplate(channel, *directory);
    setText(channel.properties, NCPROP_NAME, 0, name);
}

void SelectDialog::properties()
{
    // Each kind loads the channel only when reload is set, then opens the property sheet on it. A
    // missing selection, a non-terminal network entry or a failed read returns without showing it.
    // The New page is filled again on each call.
    const int kind = Kind(CurrentPage());
    if (kind == kKindNetwork) {
        newChannel = false;
        const DirectoryNode* node = static_cast<NetworkPage*>(Page(CurrentPage()))->Current();
        if (!node || !directory)
            return;
        if (reload) {
            channel.properties.Clear();
            if (!node->entry || !isTerminal(*node->entry))
                return;
            buildFromDirectory(channel, *node->entry, node->label, std::nullopt, *directory);
            reload = false;
        }
    } else if (kind == kKindHistory) {
        newChannel = false;
        HistoryItem* item = static_cast<HistoryPage*>(Page(CurrentPage()))->Selected();
        if (!item)
            return;
        if (reload) {
            channel.properties.Clear();
            if (!channel.properties.Read(item->path.c_str(), kChannelVersion))
                return;
            reload = false;
        }
    } else {
        fillNew();
        newChannel = true;
    }
    // What the user changes there stays in the property list for the
    // confirmation.
    runPropertySheet(handle, channel, &Dlg(), "Channel Properties");
}

void SelectDialog::fillNew()
{
    // The name is taken from the New page by kind, not from the current page. Without a directory
    // the path, and with it the file name and channel IDs, are empty.
    const std::string name = static_cast<NewPage*>(Page(Position(kKindNew)))->Name();
    const std::string path = directory ? *directory + "/" + name + ".chn" : std::string();
    const NCTIME now = currentLocalTime();
    channel.fileName = path;
    setText(channel.properties, NCPROP_NAME, 0, name);
    setRecord(channel.properties, NCPROP_MODIFIED, 0, now);
    setRecord(channel.properties, NCPROP_CREATED, 0, now);
    setText(channel.properties, NCPROP_CHANNEL_ID, 0, path);
    setText(channel.properties, NCPROP_CHANNEL_ID, 1, path);
    // Entries 0 and 1 of the channel ID hold the path; entries 2 and 3 are set empty.
    channel.properties.Set(toKey(NCPROP_CHANNEL_ID), 2, nullptr, 0);
    channel.properties.Set(toKey(NCPROP_CHANNEL_ID), 3, nullptr, 0);
    if (const auto owner = ownerName())
        setText(channel.properties, NCPROP_OWNER, 0, *owner);
}

void SelectDialog::confirm()
{
    const int kind = Kind(CurrentPage());
    std::string path;
    std::string name;
    if (kind == kKindNetwork) {
        const DirectoryNode* node = static_cast<NetworkPage*>(Page(CurrentPage()))->Current();
        // A network entry needs canOpen and a directory; otherwise OK leaves the dialog open.
        if (!node || !canOpen(*node) || !directory)
            return;
        path = *directory + "/" + channelFileName(*node->entry);
        name = node->label;
        if (reload) {
            channel.properties.Clear();
            // An existing channel file is read first, and the directory entry is then built over
            // it. The first dn pair's value is the display name when there is one, otherwise the
            // node label.
            if (FileExists(path.c_str()))
                channel.properties.Read(path.c_str(), kChannelVersion);
            const std::string display
                = node->entry->dn.empty() ? node->label : node->entry->dn.front().second;
            buildFromDirectory(channel, *node->entry, display, std::nullopt, *directory);
        }
        std::error_code ignored;
        // The old file is removed even when reload is clear; it is rewritten below, because this
        // branch always has a directory.
        std::filesystem::remove(path, ignored);
        channel.fileName = path;
    } else if (kind == kKindHistory) {
        HistoryItem* item = static_cast<HistoryPage*>(Page(CurrentPage()))->Selected();
        if (!item || item->inUse)
            return;
        path = item->path;
        name = item->name;
        if (reload) {
            channel.properties.Clear();
            channel.properties.Read(path.c_str(), kChannelVersion);
        }
        // Opening from History stamps the modification time even on properties loaded earlier.
        setRecord(channel.properties, NCPROP_MODIFIED, 0, currentLocalTime());
        channel.fileName = path;
    } else {
        name = static_cast<NewPage*>(Page(CurrentPage()))->Name();
        if (name.empty())
            return;
        fillNew();
        path = channel.fileName;
    }
    // Without a directory nothing is written: no channel file, history or desktop, yet the dialog
    // still ends with OK.
    if (directory) {
        channel.properties.Write(path.c_str(), kWriterWord);
        remember(path, name);
        saveDesktop();
    }
    // Reached only when a branch above filled the channel; each early return leaves the dialog
    // open.
    TSheetDlg::Command(kIdOk, 0);
}

void SelectDialog::remember(const std::string& path, const std::string& name)
{
    const NCTIME now = currentLocalTime();
    for (HistoryItem& item : history) {
        // A path already in the history, compared ignoring letter case, gets a new date only, and
        // its name stays as it was.
        if (strcasecmp(item.path.c_str(), path.c_str()) == 0) {
            item.date = now;
            return;
        }
    }
    HistoryItem item;
    item.path = path;
    // New entries keep at most 99 characters of the name.
    item.name = name.substr(0, 99);
    item.date = now;
    item.inUse = channelFileInUse(path);
    history.push_back(std::move(item));
}

void SelectDialog::saveDesktop()
{
    ListDesktop desktop;
    // The current page kind is saved, and the next dialog starts there through Position().
    desktop.pageKind = Kind(CurrentPage());
    for (const HistoryItem& item : history)
        desktop.items.emplace_back(item.path, item.favourite);
    writeListDesktop(desktopFile(), desktop);
    if (directoryAvailable()) {
        // saveDesktop() is called only when a directory exists, so TreeDesktopFile() has a value
        // here.
        if (const auto* network = static_cast<NetworkPage*>(Page(Position(kKindNetwork))))
            writeTreeDesktop(*TreeDesktopFile(), network->TreeState());
    }
}

void SelectDialog::cancel()
{
    if (directory) {
        // Only the page kind of an existing list desktop is updated; favourite changes from this
        // session are not saved, though files deleted from History are already gone.
        if (auto desktop = readListDesktop(desktopFile())) {
            desktop->pageKind = Kind(CurrentPage());
            writeListDesktop(desktopFile(), *desktop);
        }
    }
    End(kIdCancel);
}

void SelectDialog::Command(int number, int code)
{
    // Only code 0 from the three buttons is handled here; every other command goes to the base
    // sheet.
    if (code == 0 && number == kIdOk) {
        confirm();
        return;
    }
    if (code == 0 && number == kIdCancel) {
        cancel();
        return;
    }
    if (code == 0 && number == kIdProperties) {
        properties();
        return;
    }
    TSheetDlg::Command(number, code);
}

}  // namespace

bool selectionDialogAvailable()
{
    // Depends only on whether a TApp exists.
    return vireo::TApp::Get() != nullptr;
}

bool runSelectionDialog(NCCHANNEL handle, Channel& channel, void* parent, uint32_t flags, const char* title)
{
    vireo::TApp* app = vireo::TApp::Get();
    if (!app)
        return false;
    // The help file is swapped for the library's own while the dialog runs, then restored.
    const std::string previousHelp = app->helpFile;
    app->helpFile = ownDirectory() + "/norvel.hlp";
    SelectDialog dialog(
        handle, channel, static_cast<QWidget*>(parent), flags, title, channelDirectory(ownDirectory()));
    const int result = dialog.Run();
    app->helpFile = previousHelp;
    // True only when the run ended with kIdOk, which confirm() alone passes on.
    return result == kIdOk;
}

}  // namespace mirabo::norvel
