// The sheet dialog: pages made on demand, the page-host codes, OK asking
// every made page and applying them.
#include <QAbstractButton>
#include <QLineEdit>
#include <QMetaObject>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "tests/support/qt_checks.h"
#include "vireo/app.h"
#include "vireo/sheet_dialog.h"

using namespace mirabo::vireo;

namespace {

// Shared by all pages of a sheet: the events they log, in order, and a flag that makes each page
// refuse a close check with flag 0.
struct Log {
    std::vector<std::string> events;
    bool refuse = false;
};

class Page : public TChildDlg {
public:
    Page(QWidget* host, Log& log, std::string name)
        : TChildDlg(host)
        , log_(log)
        , name_(std::move(name))
    {
        auto* layout = new QVBoxLayout(&Body());
        edit = new QLineEdit(&Body());
        layout->addWidget(edit);
        Make<TEdit>(200, edit);
        SetPrompt(200, "Prompt of " + name_);
        log_.events.push_back("made " + name_);
    }
    void Command(int number, int code) override
    {
        // Page-host commands carry kPageActivated when the page is shown; any other code is logged
        // as leaving.
        if (number == kIdPageHost)
            log_.events.push_back((code == kPageActivated ? "shown " : "left ") + name_);
        TChildDlg::Command(number, code);
    }
    void GetData() override { log_.events.push_back("applied " + name_); }
    bool CanClose(int flag) override { return !(flag == 0 && log_.refuse); }

    QLineEdit* edit;

private:
    Log& log_;
    std::string name_;
};

// Builds a three-page sheet whose factories make a Page only when called; 300 is the help topic
// that F1 reports in the last test.
std::unique_ptr<TSheetDlg> makeSheet(Log& log)
{
    std::vector<SheetPage> pages;
    for (const char* name : {"One", "Two", "Three"}) {
        // The name is captured by value and the log by reference, so the Log must outlive the
        // sheet, which each test ensures by declaring it first.
        pages.push_back({name, 0,
            [&log, name](TSheetDlg&, QWidget* host) { return std::make_unique<Page>(host, log, name); }});
    }
    return std::make_unique<TSheetDlg>(nullptr, "Sheet", 300, std::move(pages),
        std::vector<std::pair<int, std::string>>{{kIdOk, "OK"}, {kIdCancel, "Cancel"}, {kIdHelp, "Help"}});
}

TEST(SheetDialog, PagesAreMadeWhenFirstShownAndToldWhenLeft)
{
    Log log;
    auto sheet = makeSheet(log);
    // Starting on page 1 makes "Two" first, so pages 0 and 2 do not exist yet.
    sheet->startPage = 1;
    QMetaObject::invokeMethod(
        &sheet->Dlg(),
        [&] {
            EXPECT_EQ(sheet->Page(0), nullptr);
            EXPECT_EQ(sheet->Page(2), nullptr);
            // Next from Two shows Three, and next from Three wraps to One; clicking tab 2 then
            // shows Three again without making it anew.
            sheet->Command(kIdPageHost, kPageNext);
            sheet->Command(kIdPageHost, kPageNext);
            QTest::mouseClick(
                sheet->Tabs().tabBar(), Qt::LeftButton, {}, sheet->Tabs().tabBar()->tabRect(2).center());
            // Cancel leaves no "left Three" and applies no page, as the expected log shows.
            sheet->Command(kIdCancel, 0);
        },
        Qt::QueuedConnection);
    EXPECT_EQ(sheet->Run(), kIdCancel);
    const std::vector<std::string> expected{"made Two", "shown Two", "left Two", "made Three", "shown Three",
        "left Three", "made One", "shown One", "left One", "shown Three"};
    EXPECT_EQ(log.events, expected);
    EXPECT_EQ(sheet->Dlg().windowTitle(), "Sheet");
}

TEST(SheetDialog, OkNeedsEveryMadePageToAgreeAndAppliesThem)
{
    Log log;
    auto sheet = makeSheet(log);
    QMetaObject::invokeMethod(
        &sheet->Dlg(),
        [&] {
            sheet->SetPage(2);
            log.refuse = true;
            // The setup events are cleared so that the refused OK can be shown to log nothing.
            log.events.clear();
            QTest::mouseClick(&sheet->Button(kIdOk).Button(), Qt::LeftButton);
            EXPECT_TRUE(sheet->Dlg().isVisible());
            EXPECT_TRUE(log.events.empty());
            log.refuse = false;
            QTest::mouseClick(&sheet->Button(kIdOk).Button(), Qt::LeftButton);
        },
        Qt::QueuedConnection);
    EXPECT_EQ(sheet->Run(), kIdOk);
    // Only pages that were made are applied; "Two" was never shown, so it is not applied.
    const std::vector<std::string> expected{"applied One", "applied Three"};
    EXPECT_EQ(log.events, expected);
}

TEST(SheetDialog, FocusedPageControlPromptsInTheSheetAndPagesSetTheHelpContext)
{
    Log log;
    auto sheet = makeSheet(log);
    QMetaObject::invokeMethod(
        &sheet->Dlg(),
        [&] {
            sheet->Dlg().activateWindow();
            sheet->SetPage(1);
            // The focused control belongs to the page, yet its prompt appears in the sheet's
            // prompt line.
            static_cast<Page*>(sheet->Page(1))->edit->setFocus();
            QTRY_COMPARE(sheet->PromptText(), QString("Prompt of Two"));
            QTest::keyClick(static_cast<Page*>(sheet->Page(1))->edit, Qt::Key_F1);
            sheet->Command(kIdCancel, 0);
        },
        Qt::QueuedConnection);
    sheet->Run();
    EXPECT_EQ(TApp::Get()->lastHelpTopic, 300);
}

}  // namespace
