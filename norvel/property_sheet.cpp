/*
 * Runs a modal property sheet for one channel: a tree of page names beside a stack of page
 * widgets, under a header naming the current page. runPropertySheet refuses a second sheet for the
 * same channel; Open adds the general page, then calls each registered provider with the dialog,
 * which sheetOfWindow maps back to its sheet for the page functions. Pages hear of activation,
 * deactivation, apply, reset and help through their procedure, and a nonzero answer to
 * deactivation keeps a page current. Closing remembers the current page's name checksum so a later
 * sheet opens on it.
 */
#include "norvel/property_sheet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "norvel/channel.h"
#include "norvel/channel_directory.h"
#include "norvel/general_page.h"
#include "norvel/module_state.h"
#include "norvel/page_registry.h"
#include "norvel/sheet_rules.h"
#include "vireo/app.h"
#include "vireo/dialog.h"

namespace mirabo::norvel {

namespace {

// Command number of the Save as default button, handled together with OK in Command.
constexpr int kIdSaveDefault = 3;
// Name of the dialog property that holds this sheet's address as an integer.
constexpr const char* kSheetProperty = "NCPropPtr";

// item is the number handed to callers; widget is a QPointer, so it reads null once the widget is
// destroyed elsewhere; value goes back to procedure on every notification; name is also hashed to
// remember the last page shown.
struct Page {
    uint32_t item;
    QPointer<QWidget> widget;
    NCPAGEPROC procedure;
    uint32_t value;
    std::string name;
    QTreeWidgetItem* treeItem;
};

// Ctrl+Tab, Ctrl+Shift+Tab and F1 pressed anywhere inside an enabled sheet.
class KeyFilter : public QObject {
public:
    // Filters the whole application so the keys are seen whichever child widget has focus; being
    // parented to the sheet widget, the filter is deleted with it and its destructor uninstalls
    // it.
    KeyFilter(QWidget* sheet, std::function<void(int)> action)
        : QObject(sheet)
        , sheet_(sheet)
        , action_(std::move(action))
    {
        qApp->installEventFilter(this);
    }
    ~KeyFilter() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !sheet_->isEnabled())
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        // Only key presses aimed at the sheet or a widget inside it are taken; keys for other
        // windows pass through.
        if (!widget || (widget != sheet_ && !sheet_->isAncestorOf(widget)))
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers();
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && (mods & Qt::ControlModifier)) {
            // Qt reports Shift+Tab as Backtab, so either form steps back (-1) and plain Ctrl+Tab
            // steps forward (1); 0 is kept for help, which F1 gets only with no Alt, Ctrl or Shift
            // held.
            action_(key->key() == Qt::Key_Backtab || (mods & Qt::ShiftModifier) ? -1 : 1);
            return true;
        }
        if (key->key() == Qt::Key_F1
            && !(mods & (Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier))) {
            action_(0);
            return true;
        }
        return false;
    }

private:
    QWidget* sheet_;
    std::function<void(int)> action_;
};

}  // namespace

// Hands out its own item numbers for pages, and a 32-entry table maps the page numbers callers
// choose (1 to 32) to those items.
class PropertySheet : public vireo::TModalDlg {
public:
    PropertySheet(NCCHANNEL handle, Channel& channel, QWidget* parent);
    ~PropertySheet() override;

    uint32_t AddPage(const NCPROPPAGE& record);
    uint32_t PageItem(uint32_t number) const
    {
        // Page numbers outside 1 to 32, and numbers no page has claimed, give 0.
        return number >= 1 && number <= 32 ? pageTable_[number - 1] : 0;
    }
    bool DeletePage(uint32_t item);
    bool FocusPage(uint32_t item);
    void Open();
    void Command(int number, int code) override;

    // True only while Open runs the providers; AddPage then looks for the remembered page instead
    // of scrolling to each new one.
    bool initialising = false;

private:
    Page* pageOf(uint32_t item);
    Page* pageOf(const QTreeWidgetItem* treeItem);
    int32_t notify(const Page& page, int32_t code);
    // Children before their parent, siblings in tree order.
    void notifyAll(int32_t code);
    std::vector<QTreeWidgetItem*> depthFirst() const;
    void currentChanged(QTreeWidgetItem* now, QTreeWidgetItem* before);
    void showPage(Page& page);
    void step(int direction);
    void help();
    void close(int code);

    NCCHANNEL handle_;
    Channel& channel_;
    QTreeWidget* tree_;
    QFrame* header_;
    QLabel* headerName_;
    QLabel* headerDescription_;
    QStackedWidget* area_;
    std::vector<Page> pages_;
    uint32_t pageTable_[32] = {};
    uint32_t nextItem_ = 1;
    uint32_t chosen_ = 0;  // the page to show first, while initialising
    // Set while currentChanged puts the tree back on a page that refused to be left, so the signal
    // caused by that reset is ignored.
    bool reverting_ = false;
};

namespace {

std::vector<PropertySheet*>& openSheets()
{
    // Each thread keeps its own list of the sheets constructed on it, and sheetOfWindow searches
    // only the calling thread's list.
    static thread_local std::vector<PropertySheet*> sheets;
    return sheets;
}

std::vector<NCCHANNEL>& channelsWithSheet()
{
    // Channels whose sheet is running, in one list for the process; runPropertySheet uses it to
    // refuse a second sheet for a channel.
    static std::vector<NCCHANNEL> channels;
    return channels;
}

// Each channel is the average of the button face and dark shadow colours, e.g. 240 and 160 give
// 200.
QColor headerColour(const QPalette& palette)
{
    const QColor face = palette.color(QPalette::Button);
    const QColor shadow = palette.color(QPalette::Dark);
    return QColor((face.red() + shadow.red()) / 2, (face.green() + shadow.green()) / 2,
        (face.blue() + shadow.blue()) / 2);
}

}  // namespace

PropertySheet::PropertySheet(NCCHANNEL handle, Channel& channel, QWidget* parent)
    : TModalDlg(parent, false)
    , handle_(handle)
    , channel_(channel)
{
    QDialog& dialog = Dlg();
    dialog.setObjectName(QStringLiteral("propertySheet"));
    dialog.setWindowTitle(QStringLiteral("Channel properties"));
    dialog.setProperty(kSheetProperty, QVariant::fromValue(reinterpret_cast<quintptr>(this)));

    auto* outer = new QVBoxLayout(&Body());
    auto* split = new QHBoxLayout;
    tree_ = new QTreeWidget(&Body());
    tree_->setObjectName(QStringLiteral("pageTree"));
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    tree_->setMaximumWidth(180);
    auto* right = new QVBoxLayout;
    header_ = new QFrame(&Body());
    header_->setObjectName(QStringLiteral("pageHeader"));
    header_->setAutoFillBackground(true);
    QPalette palette = header_->palette();
    palette.setColor(QPalette::Window, headerColour(dialog.palette()));
    header_->setPalette(palette);
    auto* headerRow = new QHBoxLayout(header_);
    headerRow->setContentsMargins(5, 3, 5, 3);
    headerName_ = new QLabel(header_);
    headerName_->setObjectName(QStringLiteral("pageName"));
    QFont bold = headerName_->font();
    bold.setWeight(QFont::Bold);
    headerName_->setFont(bold);
    headerDescription_ = new QLabel(header_);
    headerDescription_->setObjectName(QStringLiteral("pageDescription"));
    headerRow->addWidget(headerName_);
    headerRow->addStretch(1);
    headerRow->addWidget(headerDescription_);
    area_ = new QStackedWidget(&Body());
    area_->setObjectName(QStringLiteral("pageArea"));
    right->addWidget(header_);
    right->addWidget(area_, 1);
    split->addWidget(tree_);
    split->addLayout(right, 1);
    outer->addLayout(split, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const std::pair<int, const char*> captions[] = {{vireo::kIdOk, "OK"}, {vireo::kIdCancel, "Cancel"},
        {vireo::kIdHelp, "Help"}, {kIdSaveDefault, "Save as default"}};
    for (const auto& [number, caption] : captions) {
        auto* button = new QPushButton(QString::fromLatin1(caption), &Body());
        button->setObjectName(QString::fromLatin1(caption).remove(' '));
        button->setAutoDefault(false);
        // With auto-default off on every button and only OK as the default, Enter in the dialog
        // presses OK rather than the button that has focus.
        button->setDefault(number == vireo::kIdOk);
        buttons->addWidget(button);
        Make<vireo::TButton>(number, button);
    }
    outer->addLayout(buttons);

    QObject::connect(tree_, &QTreeWidget::currentItemChanged, tree_,
        [this](QTreeWidgetItem* now, QTreeWidgetItem* before) { currentChanged(now, before); });
    // The filter's QObject parent is the dialog, so it lives exactly as long as the dialog does.
    new KeyFilter(&dialog, [this](int what) {
        if (what == 0)
            help();
        else
            step(what);
    });
    // Listed so sheetOfWindow can find it; the destructor takes it off the list.
    openSheets().push_back(this);
}

PropertySheet::~PropertySheet()
{
    auto& sheets = openSheets();
    sheets.erase(std::remove(sheets.begin(), sheets.end(), this), sheets.end());
}

Page* PropertySheet::pageOf(uint32_t item)
{
    for (Page& page : pages_) {
        if (page.item == item)
            return &page;
    }
    return nullptr;
}

Page* PropertySheet::pageOf(const QTreeWidgetItem* treeItem)
{
    for (Page& page : pages_) {
        if (page.treeItem == treeItem)
            return &page;
    }
    return nullptr;
}

uint32_t PropertySheet::AddPage(const NCPROPPAGE& record)
{
    auto* widget = static_cast<QWidget*>(record.window);
    // The widget must be unparented or already a child of this dialog, and a parent item must name
    // an existing page; otherwise 0 is returned and nothing is added.
    if (!widget || (widget->parentWidget() && widget->parentWidget() != &Dlg()))
        return 0;
    QTreeWidgetItem* parent = nullptr;
    if (record.parent != NCPP_ROOT) {
        const Page* parentPage = pageOf(record.parent);
        if (!parentPage)
            return 0;
        parent = parentPage->treeItem;
    }
    if (record.description)
        widget->setWindowTitle(QString::fromLocal8Bit(record.description));
    // Setting the flags to Qt::Widget keeps a top-level widget from staying a separate window once
    // it sits in the stack.
    widget->setWindowFlags(Qt::Widget);
    area_->addWidget(widget);

    auto* treeItem = new QTreeWidgetItem(QStringList(QString::fromLocal8Bit(record.name ? record.name : "")));
    // NCPP_FIRST puts the page first among its siblings; NCPP_LAST, an unknown item or an item
    // that is not a sibling puts it last; otherwise it goes right after that sibling, so siblings
    // A, B, C with B's item give A, B, new, C.
    const int count = parent ? parent->childCount() : tree_->topLevelItemCount();
    int position = count;
    if (record.insertAfter == NCPP_FIRST) {
        position = 0;
    } else if (record.insertAfter != NCPP_LAST) {
        if (const Page* after = pageOf(record.insertAfter)) {
            const int index = parent ? parent->indexOfChild(after->treeItem)
                                     : tree_->indexOfTopLevelItem(after->treeItem);
            if (index >= 0)
                position = index + 1;
        }
    }
    {
        // Signals are blocked so any current-item change caused by the insertion does not reach
        // currentChanged and notify pages.
        const QSignalBlocker quiet(tree_);
        if (parent) {
            parent->insertChild(position, treeItem);
            parent->setExpanded(true);
        } else {
            tree_->insertTopLevelItem(position, treeItem);
        }
    }
    // Numbers climb from 1 and wrap back to 1 on reaching NCPP_ROOT, so 0 and NCPP_ROOT or higher
    // are never handed out.
    while (nextItem_ == 0 || nextItem_ >= NCPP_ROOT)
        nextItem_ = 1;
    const uint32_t item = nextItem_++;
    pages_.push_back(
        {item, widget, record.procedure, record.value, record.name ? record.name : "", treeItem});
    if (initialising) {
        // During Open, the first page whose name checksum matches the remembered one becomes the
        // page shown first; later matches are ignored.
        if (!chosen_ && pageChecksum(pages_.back().name) == rememberedPage())
            chosen_ = item;
    } else {
        tree_->scrollToItem(treeItem);
    }
    // A number outside 1 to 32 is not recorded, and a later page with the same number replaces the
    // earlier table entry.
    if (record.pageNumber >= 1 && record.pageNumber <= 32)
        pageTable_[record.pageNumber - 1] = item;
    return item;
}

bool PropertySheet::DeletePage(uint32_t item)
{
    Page* page = pageOf(item);
    if (!page)
        return false;
    // Before the current page goes, another page is made current: the first top-level item, or if
    // that is the page itself the next top-level item, else the page's first child; with none of
    // these the deletion is refused.
    if (tree_->currentItem() == page->treeItem) {
        QTreeWidgetItem* other = tree_->topLevelItem(0);
        if (other == page->treeItem) {
            const int index = tree_->indexOfTopLevelItem(other);
            other = tree_->topLevelItem(index + 1);
            if (!other)
                other = page->treeItem->child(0);
        }
        if (!other)
            return false;
        const QSignalBlocker quiet(tree_);
        tree_->setCurrentItem(other);
        if (Page* next = pageOf(other))
            showPage(*next);
        // showPage runs the page procedure, which may add pages and reallocate pages_, so the
        // pointer is looked up again.
        page = pageOf(item);
    }
    // Children of a removed page go with it.
    std::vector<uint32_t> removed;
    for (const Page& p : pages_) {
        // Climbs each page's ancestors, so the deleted page and every page below it at any depth
        // are collected.
        for (QTreeWidgetItem* up = p.treeItem; up; up = up->parent()) {
            if (up == page->treeItem) {
                removed.push_back(p.item);
                break;
            }
        }
    }
    QTreeWidgetItem* treeItem = page->treeItem;
    for (uint32_t gone : removed) {
        Page* p = pageOf(gone);
        if (p->widget)
            delete p->widget.data();
        for (uint32_t& entry : pageTable_) {
            if (entry == gone)
                entry = 0;
        }
        // The index comes from pointer arithmetic, and each page is looked up afresh in the loop
        // because erase shifts the later elements.
        pages_.erase(pages_.begin() + (p - pages_.data()));
    }
    const QSignalBlocker quiet(tree_);
    // Deleting the tree item also deletes its child items; signals stay blocked so no current-item
    // notification runs meanwhile.
    delete treeItem;
    return true;
}

bool PropertySheet::FocusPage(uint32_t item)
{
    Page* page = pageOf(item);
    if (!page)
        return false;
    tree_->setCurrentItem(page->treeItem);
    tree_->setFocus();
    // True only if the item really became current: a page refusing NCPN_KILLACTIVE in
    // currentChanged puts the old item back, and this then returns false.
    return tree_->currentItem() == page->treeItem;
}

int32_t PropertySheet::notify(const Page& page, int32_t code)
{
    // A page with no procedure, or whose widget is gone, answers 0, which every caller takes as
    // agreement.
    if (!page.procedure || !page.widget)
        return 0;
    const NCPAGENOTIFY header{&Dlg(), NCPN_SENDER, code};
    return page.procedure(page.widget.data(), &header, page.value);
}

std::vector<QTreeWidgetItem*> PropertySheet::depthFirst() const
{
    std::vector<QTreeWidgetItem*> out;
    // Parents before children and siblings in tree order; this is the cycle that Ctrl+Tab walks.
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        out.push_back(item);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i));
    };
    for (int i = 0; i < tree_->topLevelItemCount(); ++i)
        walk(tree_->topLevelItem(i));
    return out;
}

void PropertySheet::notifyAll(int32_t code)
{
    std::vector<uint32_t> order;
    // Children are collected before their page, so a tree A{B,C}, D gives B, C, A, D.
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i));
        if (const Page* page = pageOf(item))
            order.push_back(page->item);
    };
    for (int i = 0; i < tree_->topLevelItemCount(); ++i)
        walk(tree_->topLevelItem(i));
    // A page may remove others while it is told.
    for (uint32_t item : order) {
        // Each item is looked up again, so a page removed by an earlier notification is skipped
        // rather than told.
        if (const Page* page = pageOf(item))
            notify(*page, code);
    }
}

void PropertySheet::currentChanged(QTreeWidgetItem* now, QTreeWidgetItem* before)
{
    // Ignores the change made while reverting, and changes that leave no item current.
    if (reverting_ || !now)
        return;
    if (Page* leaving = before ? pageOf(before) : nullptr) {
        // A nonzero answer keeps the old page: the tree is set back to it without telling it
        // again, and the new page is not shown.
        if (notify(*leaving, NCPN_KILLACTIVE) != 0) {
            reverting_ = true;
            tree_->setCurrentItem(before);
            reverting_ = false;
            return;
        }
    }
    if (Page* page = pageOf(now))
        showPage(*page);
}

void PropertySheet::showPage(Page& page)
{
    headerName_->setText(QString::fromLocal8Bit(page.name.c_str()));
    headerDescription_->setText(page.widget ? page.widget->windowTitle() : QString());
    if (page.widget)
        area_->setCurrentWidget(page.widget);
    // NCPN_SETACTIVE is sent after the page is already visible, and its answer is ignored.
    notify(page, NCPN_SETACTIVE);
}

void PropertySheet::Open()
{
    initialising = true;
    chosen_ = 0;
    // The general page is added before the providers are called, and the providers run in their
    // sorted call order.
    addGeneralPage(&Dlg(), handle_, channel_);
    for (NCPAGEPROVIDER provider : providersInCallOrder())
        provider(handle_, &Dlg());
    // Falls back to the first top-level page when no remembered page was added or it has since
    // been removed.
    Page* first = chosen_ ? pageOf(chosen_) : nullptr;
    if (!first && tree_->topLevelItemCount() > 0)
        first = pageOf(tree_->topLevelItem(0));
    if (first) {
        // Blocked so currentChanged sends no deactivate/activate pair; showPage sends
        // NCPN_SETACTIVE once.
        const QSignalBlocker quiet(tree_);
        tree_->setCurrentItem(first->treeItem);
        showPage(*first);
    }
    initialising = false;
}

void PropertySheet::step(int direction)
{
    const std::vector<QTreeWidgetItem*> ring = depthFirst();
    if (ring.empty())
        return;
    const auto at = std::find(ring.begin(), ring.end(), tree_->currentItem());
    const long n = static_cast<long>(ring.size());
    // Adding n keeps the sum from going negative, so with 5 items, stepping back from index 0
    // gives (0 - 1 + 5) % 5 = 4, the last; with no current item it goes to the first.
    const long index = at == ring.end() ? 0 : (at - ring.begin() + direction + n) % n;
    // This runs currentChanged, so the page being left can still refuse the step.
    tree_->setCurrentItem(ring[static_cast<size_t>(index)]);
    tree_->setFocus();
}

void PropertySheet::help()
{
    if (QTreeWidgetItem* item = tree_->currentItem()) {
        if (const Page* page = pageOf(item))
            notify(*page, NCPN_HELP);
    }
}

void PropertySheet::close(int code)
{
    // The current page's checksum is remembered on every close, Cancel included.
    if (QTreeWidgetItem* item = tree_->currentItem()) {
        if (const Page* page = pageOf(item))
            rememberPage(pageChecksum(page->name));
    }
    End(code);
}

void PropertySheet::Command(int number, int code)
{
    // Only code 0 is handled as a button press here; any other notification code goes to the base
    // dialog.
    if (code != 0) {
        TModalDlg::Command(number, code);
        return;
    }
    if (number == vireo::kIdOk || number == kIdSaveDefault) {
        if (QTreeWidgetItem* item = tree_->currentItem()) {
            // The current page can refuse OK and Save as default by answering NCPN_KILLACTIVE with
            // nonzero, which leaves the sheet open with nothing applied.
            if (const Page* page = pageOf(item); page && notify(*page, NCPN_KILLACTIVE) != 0)
                return;
        }
        // Every page is told to apply, children first, before any file is written.
        notifyAll(NCPN_APPLY);
        // A file that cannot be written is not reported: the sheet closes.
        if (!channel_.fileName.empty())
            channel_.properties.Write(channel_.fileName.c_str(), kWriterWord);
        if (number == kIdSaveDefault) {
            // default.chn is written only when a channel directory is found for ownDirectory();
            // otherwise only the channel's own file is written.
            if (const auto directory = channelDirectory(ownDirectory()))
                channel_.properties.Write((*directory + "/default.chn").c_str(), kWriterWord);
        }
        close(number);
        return;
    }
    if (number == vireo::kIdCancel) {
        // Cancel asks no page for consent: every page gets NCPN_RESET and the sheet closes.
        notifyAll(NCPN_RESET);
        close(vireo::kIdCancel);
        return;
    }
    if (number == vireo::kIdHelp) {
        help();
        return;
    }
    TModalDlg::Command(number, code);
}

// Matches the dialog's address against the sheets open on the calling thread; null when the window
// belongs to none of them.
PropertySheet* sheetOfWindow(void* window)
{
    for (PropertySheet* sheet : openSheets()) {
        if (&sheet->Dlg() == window)
            return sheet;
    }
    return nullptr;
}

// These functions pass calls through to the member functions of a sheet found with sheetOfWindow.
uint32_t addSheetPage(PropertySheet& sheet, const NCPROPPAGE& record)
{
    return sheet.AddPage(record);
}

uint32_t sheetPageItem(const PropertySheet& sheet, uint32_t pageNumber)
{
    return sheet.PageItem(pageNumber);
}

bool deleteSheetPage(PropertySheet& sheet, uint32_t item)
{
    return sheet.DeletePage(item);
}

bool focusSheetPage(PropertySheet& sheet, uint32_t item)
{
    return sheet.FocusPage(item);
}

// Returns false at once, showing nothing, if this channel already has a sheet running; otherwise
// true only when Run reports kIdOk. The sheet's own closes pass OK, Cancel or kIdSaveDefault to
// End.
bool runPropertySheet(NCCHANNEL handle, Channel& channel, void* parent, const char* title)
{
    auto& open = channelsWithSheet();
    if (std::find(open.begin(), open.end(), handle) != open.end())
        return false;
    open.push_back(handle);
    bool ok = false;
    {
        // The inner scope destroys the sheet, taking it off the open-sheet list, before the
        // channel is released for another sheet.
        PropertySheet sheet(handle, channel, static_cast<QWidget*>(parent));
        if (title)
            sheet.SetTitle(title);
        sheet.Open();
        ok = sheet.Run() == vireo::kIdOk;
    }
    // The channel is released however the sheet ended.
    open.erase(std::remove(open.begin(), open.end(), handle), open.end());
    return ok;
}

}  // namespace mirabo::norvel
