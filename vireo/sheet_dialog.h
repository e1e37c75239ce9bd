#pragma once

// A modal dialog with a tab strip of pages; each page is a child dialog made
// by its factory the first time it becomes current.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vireo/dialog.h"

class QTabWidget;
class QHBoxLayout;

namespace mirabo::vireo {

class TSheetDlg;

// The page-host control: its command codes say a page is left (1) or became
// current (2), or ask for the next (3) or previous (4) page.
constexpr int kIdPageHost = 12320;
constexpr int kPageLeaving = 1;
constexpr int kPageActivated = 2;
constexpr int kPageNext = 3;
constexpr int kPagePrevious = 4;

struct SheetPage {
    std::string name;
    int helpContext = 0;
    std::function<std::unique_ptr<TChildDlg>(TSheetDlg& sheet, QWidget* host)> make;
};

class TSheetDlg : public TModalDlg {
public:
    // buttons: command number and caption, left to right.
    TSheetDlg(QWidget* parent, const std::string& title, int helpContext, std::vector<SheetPage> pages,
        const std::vector<std::pair<int, std::string>>& buttons);
    ~TSheetDlg() override;

    int Run() override;
    void SetPage(int index);
    int CurrentPage() const;
    int PageCount() const { return static_cast<int>(pages_.size()); }
    // The page's dialog, or none while it has not been made.
    TChildDlg* Page(int index) const;
    QTabWidget& Tabs() const { return *tabs_; }
    TButton& Button(int number) const;

    void Command(int number, int code) override;

    int startPage = 0;

protected:
    virtual std::unique_ptr<TChildDlg> CreateChildDlg(int index);
    // After a page became current.
    virtual void PageActivated(int index) { (void)index; }

private:
    void pageCommand(int code);
    void switchTo(int index);

    std::vector<SheetPage> pages_;
    std::vector<std::unique_ptr<TChildDlg>> made_;
    QTabWidget* tabs_;
    int helpContext_;
    int current_ = -1;
};

}  // namespace mirabo::vireo
