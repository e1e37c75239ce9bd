/*
 * Runs a modal tab sheet. The constructor makes one empty host widget per page plus the buttons,
 * and each page's child dialog is built by its factory only when its tab first becomes current.
 * Tab changes reach switchTo through the tab widget's signal; switchTo tells the old page it is
 * left, makes and activates the new one and moves the focus. OK asks every page that has been made
 * whether it may close before any of them applies.
 */
#include "vireo/sheet_dialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "vireo/app.h"

namespace mirabo::vireo {

TSheetDlg::TSheetDlg(QWidget* parent, const std::string& title, int helpContext, std::vector<SheetPage> pages,
    const std::vector<std::pair<int, std::string>>& buttons)
    : TModalDlg(parent, true)
    , pages_(std::move(pages))
    , made_(pages_.size())
    , helpContext_(helpContext)
{
    SetTitle(title);
    auto* layout = new QVBoxLayout(&Body());
    layout->setContentsMargins(0, 0, 0, 0);
    tabs_ = new QTabWidget(&Body());
    layout->addWidget(tabs_, 1);
    for (const SheetPage& page : pages_) {
        auto* host = new QWidget(tabs_);
        auto* hostLayout = new QVBoxLayout(host);
        hostLayout->setContentsMargins(0, 0, 0, 0);
        tabs_->addTab(host, QString::fromStdString(page.name));
    }
    Add(kIdPageHost, tabs_->tabBar());
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (const auto& [number, caption] : buttons) {
        auto* button = new QPushButton(QString::fromStdString(caption), &Body());
        // Without auto-default, a button does not become the default button when it takes the
        // focus.
        button->setAutoDefault(false);
        row->addWidget(button);
        Make<TButton>(number, button);
    }
    layout->addLayout(row);
    // Every tab change, whether from a click or from SetPage, goes through switchTo. Using the
    // dialog as context ties the connection's lifetime to it.
    QObject::connect(tabs_, &QTabWidget::currentChanged, &Dlg(), [this](int index) { switchTo(index); });
}

TSheetDlg::~TSheetDlg()
{
    // Page dialogs are destroyed here, before the base dialog's destructor runs.
    made_.clear();
}

int TSheetDlg::Run()
{
    Initialise();
    // If the tab widget is already at startPage, no signal would come, so the first page is made
    // by calling switchTo directly. Signals are blocked so that switchTo runs only once.
    if (current_ < 0) {
        const QSignalBlocker quiet(tabs_);
        tabs_->setCurrentIndex(startPage);
        switchTo(startPage);
    }
    return Dlg().exec();
}

void TSheetDlg::SetPage(int index)
{
    if (index >= 0 && index < PageCount())
        tabs_->setCurrentIndex(index);
}

int TSheetDlg::CurrentPage() const
{
    return current_;
}

TChildDlg* TSheetDlg::Page(int index) const
{
    return index >= 0 && index < PageCount() ? made_[index].get() : nullptr;
}

TButton& TSheetDlg::Button(int number) const
{
    // The control under this number must have been made as a TButton.
    return *static_cast<TButton*>(Control(number));
}

std::unique_ptr<TChildDlg> TSheetDlg::CreateChildDlg(int index)
{
    QWidget* host = tabs_->widget(index);
    std::unique_ptr<TChildDlg> page = pages_[index].make(*this, host);
    host->layout()->addWidget(&page->Dlg());
    page->Create();
    return page;
}

void TSheetDlg::switchTo(int index)
{
    if (index == current_ || index < 0 || index >= PageCount())
        return;
    // Before any page is current, current_ is -1 and Page gives null, so no page is told it is
    // left.
    if (TChildDlg* old = Page(current_))
        old->Command(kIdPageHost, kPageLeaving);
    current_ = index;
    if (!made_[index])
        made_[index] = CreateChildDlg(index);
    if (TApp* app = TApp::Get())
        app->helpContext = pages_[index].helpContext ? pages_[index].helpContext : helpContext_;
    made_[index]->Command(kIdPageHost, kPageActivated);
    PageActivated(index);
    // The focus goes to the page's first control that takes it.
    QWidget& page = made_[index]->Dlg();
    for (QWidget* w = page.nextInFocusChain(); w && w != &page; w = w->nextInFocusChain()) {
        if (page.isAncestorOf(w) && w->isEnabled() && w->focusPolicy() & Qt::TabFocus) {
            w->setFocus(Qt::TabFocusReason);
            break;
        }
    }
}

void TSheetDlg::pageCommand(int code)
{
    const int count = PageCount();
    if (count == 0)
        return;
    if (code == kPageNext)
        SetPage((current_ + 1) % count);
    else if (code == kPagePrevious)
        SetPage((current_ + count - 1) % count);
}

void TSheetDlg::Command(int number, int code)
{
    if (number == kIdPageHost) {
        pageCommand(code);
        return;
    }
    // Pages never made are neither asked nor applied. One refusal stops the command before any
    // page applies and before the base dialog sees it.
    if (code == 0 && number == kIdOk) {
        for (auto& page : made_) {
            if (page && !page->CanClose(0))
                return;
        }
        for (auto& page : made_) {
            if (page)
                page->Command(kIdApply, 0);
        }
    }
    TModalDlg::Command(number, code);
}

}  // namespace mirabo::vireo
