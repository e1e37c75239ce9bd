// The channel property sheet through NCShowProperties, with pages added by
// providers of the test, driven with QTest events on the offscreen platform.
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "norvel.h"
#include "platform/settings.h"
#include "tests/norvel/dialogs/dialog_driver.h"
#include "tests/support/temp_dir.h"
#include "vireo.h"

using namespace mirabo::norvel::test;
using mirabo::platform::Settings;
using mirabo::test::TempDir;

namespace {

// Reinterprets a norvel property key as a vireo key by copying sizeof(VIREO_GUID) bytes. Both
// types must share size and layout for the copy to name the same key.
VIREO_GUID key(const NCGUID& k)
{
    VIREO_GUID out;
    std::memcpy(&out, &k, sizeof out);
    return out;
}

// Reads index 0 of a property as text, up to 255 characters. It returns "(unreadable)" when the
// file fails to parse, so a broken file fails the comparison with a telling value.
std::string fileText(const std::string& path, const NCGUID& k)
{
    TPropList list("CHN", 256);
    if (!list.Read(path.c_str(), 256))
        return "(unreadable)";
    char buffer[256] = {};
    list.Get(key(k), 0, buffer, sizeof buffer - 1);
    return buffer;
}

// What the pages of the test were told, in order: "name:code".
std::vector<std::string> told;
// The answer a page gives to NCPN_KILLACTIVE, by page name.
std::map<std::string, int32_t> vetoes;
// What the provider of the test adds to a sheet; nothing outside a test.
std::function<void(NCCHANNEL, void*)> addPages;

// Shared procedure of every test page. It checks the sender, logs "objectName:code", and returns a
// veto only for NCPN_KILLACTIVE and only for a page listed in vetoes; every other notice gets 0.
int32_t pageProcedure(void* window, const NCPAGENOTIFY* notify, uint32_t)
{
    EXPECT_EQ(notify->sender, static_cast<uint32_t>(NCPN_SENDER));
    const std::string name = static_cast<QWidget*>(window)->objectName().toStdString();
    told.push_back(name + ":" + std::to_string(notify->code));
    // vetoes[name] is read only after count() found the name, so the lookup never inserts an
    // entry.
    return notify->code == NCPN_KILLACTIVE && vetoes.count(name) ? vetoes[name] : 0;
}

// Always reports success, and adds pages only while a test has set addPages. SetUp and TearDown
// both reset it, so other tests see only the built-in pages.
int32_t testProvider(NCCHANNEL channel, void* sheet)
{
    if (addPages)
        addPages(channel, sheet);
    return 1;
}

// Builds a zeroed record with its size filled in and a new widget whose object name is the page
// name, which pageProcedure reads back. The record uses the shared procedure and goes last under
// parent, which defaults to the root.
NCPROPPAGE pageRecord(const char* name, uint32_t number, uint32_t parent = NCPP_ROOT)
{
    auto* widget = new QWidget;
    widget->setObjectName(QString::fromLatin1(name));
    NCPROPPAGE record{};
    record.size = sizeof record;
    record.window = widget;
    record.procedure = pageProcedure;
    record.name = name;
    record.description = "A page of the test";
    record.parent = parent;
    record.insertAfter = NCPP_LAST;
    record.pageNumber = number;
    return record;
}

// Protocol (4) with a driver's page below it, Target (5).
void addProtocolAndTarget(NCCHANNEL, void* sheet)
{
    NCPROPPAGE protocol = pageRecord("Protocol", NCPAGE_PROTOCOL);
    ASSERT_NE(NCAddPropertyPage(sheet, &protocol), 0u);
    NCPROPPAGE target = pageRecord("Target", NCPAGE_TARGET);
    ASSERT_NE(NCAddPropertyPage(sheet, &target), 0u);
    // Driver is placed under the handle NCGetPropertyPage returns for Protocol, so Protocol must
    // already be added. Its page number 0 is used as it stands.
    NCPROPPAGE driver = pageRecord("Driver", 0, NCGetPropertyPage(sheet, NCPAGE_PROTOCOL));
    ASSERT_NE(NCAddPropertyPage(sheet, &driver), 0u);
}

// Walks the items depth first and gives any item with a parent two leading spaces, so only top
// level versus nested is shown.
QStringList treeTexts(QTreeWidget& tree)
{
    QStringList texts;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        texts << ((*it)->parent() ? "  " : "") + (*it)->text(0);
    return texts;
}

QTreeWidget& treeOf(QDialog& sheet)
{
    return *child<QTreeWidget>(sheet, "pageTree");
}

// Assumes the tree has a current item; with none, it dereferences null.
QString current(QDialog& sheet)
{
    return treeOf(sheet).currentItem()->text(0);
}

// Clicks the item's centre in the viewport, so the change goes through the sheet's handling of the
// tree, where the page being left can refuse it.
void clickPage(QDialog& sheet, const QString& name)
{
    QTreeWidget& tree = treeOf(sheet);
    QTreeWidgetItem* item = tree.findItems(name, Qt::MatchExactly | Qt::MatchRecursive).value(0);
    ASSERT_NE(item, nullptr) << name.toStdString();
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(item).center());
}

void click(QDialog& sheet, const char* name)
{
    QTest::mouseClick(child<QAbstractButton>(sheet, name), Qt::LeftButton);
}

class PropertySheet : public testing::Test {
protected:
    // Registered once for the whole suite under the code 4; the call must return 1.
    static void SetUpTestSuite() { ASSERT_EQ(NCRegisterCallBack(4, testProvider), 1); }

    void SetUp() override
    {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        // Each test's shared-memory prefix carries its name and the process id.
        const std::string prefix
            = std::string("norvel-sheet-") + std::to_string(getpid()) + "-" + test->name() + "-";
        setenv("MIRABO_SHM_PREFIX", prefix.c_str(), 1);
        Settings::setValue(Settings::Scope::Machine, "Software\\Arkenor\\Corvane Tools\\ChnFiles", "",
            QString::fromStdString(channels.path().string()));
        ASSERT_EQ(NCStartup(NC_API_VERSION, nullptr), 1);
        told.clear();
        vetoes.clear();
        addPages = nullptr;
        // Writes the channel file by hand before selecting it. Index 0 of the channel id is the
        // path followed by ";;;", index 1 the bare path, and index 3 the element name shown on the
        // General page. Each text length counts its terminating zero; "Exchange" is 8 letters plus
        // 1, giving 9.
        path = channels.file("exchange.chn");
        TPropList list("CHN", 256);
        const std::string id = path + ";;;";
        list.Set(key(NCPROP_CHANNEL_ID), 0, id.c_str(), static_cast<uint32_t>(id.size() + 1));
        list.Set(key(NCPROP_CHANNEL_ID), 1, path.c_str(), static_cast<uint32_t>(path.size() + 1));
        list.Set(key(NCPROP_CHANNEL_ID), 3, "ELEMENT7", 9);
        list.Set(key(NCPROP_NAME), 0, "Exchange", 9);
        list.Set(key(NCPROP_OWNER), 0, "operator", 9);
        // The General page shows the third field as the weekday name and passes the fourth to
        // FormatDate as the day, as the expected text in the first test shows.
        const NCTIME created{2024, 3, 2, 5, 14, 7, 9, 0};
        list.Set(key(NCPROP_CREATED), 0, &created, sizeof created);
        // Write must return 1 before NCSelectChannelDirectly can open the file; a 0 channel stops
        // the test.
        ASSERT_EQ(list.Write(path.c_str(), 0), 1);
        channel = NCSelectChannelDirectly(path.c_str(), NCSEL_NO_TABLE);
        ASSERT_NE(channel, 0u);
    }
    void TearDown() override
    {
        addPages = nullptr;
        NCDeselectChannel(channel);
        NCShutDown();
    }

    // Posts the steps first; NCShowProperties then blocks in the sheet until it closes. flags pick
    // the first page, and a non-null title replaces the default one.
    int32_t show(std::function<void(QDialog&)> steps, uint32_t flags = 0, const char* title = nullptr)
    {
        whenShown(std::move(steps));
        return NCShowProperties(channel, nullptr, flags, title);
    }

    TempDir channels;
    std::string path;
    NCCHANNEL channel = 0;
};

TEST_F(PropertySheet, GeneralPageShowsTheChannelAndOkStoresNameAndOwnerInTheFile)
{
    QString header;
    QString description;
    QString created;
    QString fileName;
    QString element;
    QString title;
    const int32_t result = show([&](QDialog& sheet) {
        title = sheet.windowTitle();
        header = child<QLabel>(sheet, "pageName")->text();
        description = child<QLabel>(sheet, "pageDescription")->text();
        created = child<QLabel>(sheet, "created")->text();
        fileName = child<QLabel>(sheet, "fileName")->text();
        element = child<QLabel>(sheet, "elementName")->text();
        EXPECT_EQ(child<QLabel>(sheet, "modified")->text(), "");
        QLineEdit* name = child<QLineEdit>(sheet, "channelName");
        EXPECT_EQ(name->text(), "Exchange");
        name->selectAll();
        QTest::keyClicks(name, "Exchange West");
        QLineEdit* owner = child<QLineEdit>(sheet, "owner");
        owner->selectAll();
        // 120 characters are typed, but only 99 reach the file, as the last check shows.
        QTest::keyClicks(owner, QString(120, 'o'));
        click(sheet, "OK");
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(title, "Channel properties");
    EXPECT_EQ(header, "General");
    EXPECT_EQ(description, "Define general channel settings");
    char date[VIREO_FORMAT_BUFFER_SIZE];
    char time[VIREO_FORMAT_BUFFER_SIZE];
    // The weekday name and the library's own date and time texts are joined by two spaces each, so
    // the check follows FormatDate and FormatTime rather than a fixed text.
    EXPECT_EQ(
        created, QString("Tuesday  %1  %2").arg(FormatDate(date, 2024, 3, 5, 2), FormatTime(time, 14, 7, 9)));
    EXPECT_EQ(fileName.toStdString(), path);
    EXPECT_EQ(element, "ELEMENT7");
    EXPECT_EQ(fileText(path, NCPROP_NAME), "Exchange West");
    EXPECT_EQ(fileText(path, NCPROP_OWNER), std::string(99, 'o'));
}

TEST_F(PropertySheet, CancelDiscardsAndTellsEveryPageChildrenBeforeTheirParent)
{
    addPages = addProtocolAndTarget;
    QStringList tree;
    const int32_t result = show(
        [&](QDialog& sheet) {
            tree = treeTexts(treeOf(sheet));
            QLineEdit* name = child<QLineEdit>(sheet, "channelName");
            name->selectAll();
            QTest::keyClicks(name, "Changed");
            // told is cleared after typing, so only the notices sent by Cancel are compared.
            told.clear();
            click(sheet, "Cancel");
        },
        NCPAGE_GENERAL);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(tree, QStringList({"General", "Protocol", "  Driver", "Target"}));
    // Cancel sends its code to every test page: Driver before its parent Protocol, then Target.
    // General is no test page and logs nothing.
    EXPECT_EQ(told, (std::vector<std::string>{"Driver:-203", "Protocol:-203", "Target:-203"}));
    // The name typed before Cancel never reaches the file.
    EXPECT_EQ(fileText(path, NCPROP_NAME), "Exchange");
}

TEST_F(PropertySheet, OkAsksTheCurrentPageThenAppliesEveryPageInTreeOrder)
{
    addPages = addProtocolAndTarget;
    const int32_t result = show(
        [&](QDialog& sheet) {
            told.clear();
            click(sheet, "OK");
        },
        NCPAGE_TARGET);
    EXPECT_EQ(result, 1);
    // OK first asks the current page, Target, with the leave notice. It then sends the apply code
    // to Driver, Protocol and Target, a child again before its parent.
    EXPECT_EQ(told, (std::vector<std::string>{"Target:-201", "Driver:-202", "Protocol:-202", "Target:-202"}));
}

TEST_F(PropertySheet, TheFirstPageFollowsTheCodeOrTheOneCurrentWhenTheLastSheetClosed)
{
    struct Case {
        bool withPages;
        uint32_t flags;
        const char* closeOn;
        QString expected;
    };
    // Rows run in order on one channel, and each later row depends on the page the previous sheet
    // closed on. Row one opens on Protocol because the code names an added page. Row two falls
    // back to General because that page is absent. Row four opens on Target, the page row three
    // closed on. Row five also gets Target, because 31 names no page. Row six gets Driver, the
    // page row five closed on.
    const Case cases[] = {
        {true, NCPAGE_PROTOCOL, nullptr, "Protocol"},
        {false, NCPAGE_PROTOCOL, nullptr, "General"},
        {true, NCPAGE_GENERAL, "Target", "General"},
        {true, 0, nullptr, "Target"},    // remembered from the sheet closed on Target
        {true, 31, "Driver", "Target"},  // a code that names no page
        {true, 0, nullptr, "Driver"},
    };
    for (const Case& c : cases) {
        addPages = c.withPages ? addProtocolAndTarget : nullptr;
        QString first;
        show(
            [&](QDialog& sheet) {
                first = current(sheet);
                if (c.closeOn)
                    clickPage(sheet, c.closeOn);
                click(sheet, "Cancel");
            },
            c.flags);
        EXPECT_EQ(first, c.expected) << c.flags;
    }
}

TEST_F(PropertySheet, APageThatRefusesToBeLeftKeepsTheSelectionAndTheSheetOpen)
{
    addPages = addProtocolAndTarget;
    // Protocol answers 1 to the leave notice, which refuses every attempt to leave it.
    vetoes["Protocol"] = 1;
    QString afterClick;
    bool stillOpen = false;
    const int32_t result = show(
        [&](QDialog& sheet) {
            told.clear();
            clickPage(sheet, "Target");
            afterClick = current(sheet);
            click(sheet, "OK");
            // Read inside the steps, right after OK, to show the refusal kept the sheet open.
            stillOpen = sheet.isVisible();
            // One refusal comes for the click on Target and one for OK, both from Protocol.
            EXPECT_EQ(told, (std::vector<std::string>{"Protocol:-201", "Protocol:-201"}));
            vetoes.clear();
            clickPage(sheet, "Target");
            EXPECT_EQ(current(sheet), "Target");
            click(sheet, "Cancel");
        },
        NCPAGE_PROTOCOL);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(afterClick, "Protocol");
    EXPECT_TRUE(stillOpen);
}

TEST_F(PropertySheet, CtrlTabWalksThePagesDepthFirstAsARingAndF1AsksTheCurrentPageForHelp)
{
    addPages = addProtocolAndTarget;
    QStringList visited;
    show(
        [&](QDialog& sheet) {
            // The first key goes to a field of the page, the others to the
            // tree, which takes the focus with each step.
            QWidget* target = child<QLineEdit>(sheet, "channelName");
            // Starting on General, the ring goes Protocol, Driver, Target and then wraps to
            // General. Ctrl+Shift+Backtab then steps back to Target.
            for (int i = 0; i < 4; ++i) {
                QTest::keyClick(target, Qt::Key_Tab, Qt::ControlModifier);
                visited << current(sheet);
                target = &treeOf(sheet);
            }
            QTest::keyClick(target, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
            visited << current(sheet);
            clickPage(sheet, "Driver");
            told.clear();
            // F1 reaches only the current page, Driver, as a single notice with code -205.
            QTest::keyClick(target, Qt::Key_F1);
            EXPECT_EQ(told, (std::vector<std::string>{"Driver:-205"}));
            click(sheet, "Cancel");
        },
        NCPAGE_GENERAL);
    EXPECT_EQ(visited, QStringList({"Protocol", "Driver", "Target", "General", "Target"}));
}

TEST_F(PropertySheet, SaveAsDefaultWritesTheChannelAndTheTemplateAndGivesZero)
{
    const int32_t result = show([&](QDialog& sheet) {
        QLineEdit* name = child<QLineEdit>(sheet, "channelName");
        name->selectAll();
        QTest::keyClicks(name, "Template");
        // The sheet returns 0 here, though the edit is stored both in the channel file and in
        // default.chn of the channel directory.
        click(sheet, "Saveasdefault");
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(fileText(path, NCPROP_NAME), "Template");
    EXPECT_EQ(fileText(channels.file("default.chn"), NCPROP_NAME), "Template");
}

TEST_F(PropertySheet, PageRecordsAreCheckedAndPagesCanBeRemovedAndFocused)
{
    std::vector<uint32_t> results;
    void* shownSheet = nullptr;
    addPages = [&](NCCHANNEL, void* sheet) {
        shownSheet = sheet;
        NCPROPPAGE good = pageRecord("Protocol", NCPAGE_PROTOCOL);
        NCPROPPAGE shortRecord = good;
        // Each copy of the good record breaks one thing: size 48, NCPP_FIRST as parent, no window,
        // or unknown parent 999. Together with a null record and a null sheet, all six calls must
        // return 0.
        shortRecord.size = 48;
        NCPROPPAGE firstAsParent = good;
        firstAsParent.parent = NCPP_FIRST;
        NCPROPPAGE noWindow = good;
        noWindow.window = nullptr;
        NCPROPPAGE unknownParent = good;
        unknownParent.parent = 999;
        results = {NCAddPropertyPage(sheet, nullptr), NCAddPropertyPage(sheet, &shortRecord),
            NCAddPropertyPage(sheet, &firstAsParent), NCAddPropertyPage(sheet, &noWindow),
            NCAddPropertyPage(sheet, &unknownParent), NCAddPropertyPage(nullptr, &good)};
        // The good record must still be accepted after the refused ones.
        ASSERT_NE(NCAddPropertyPage(sheet, &good), 0u);
    };
    show(
        [&](QDialog& sheet) {
            const uint32_t general = NCGetPropertyPage(shownSheet, NCPAGE_GENERAL);
            const uint32_t protocol = NCGetPropertyPage(shownSheet, NCPAGE_PROTOCOL);
            EXPECT_NE(general, 0u);
            EXPECT_EQ(NCGetPropertyPage(shownSheet, NCPAGE_TARGET), 0u);
            // hasFocus below needs the sheet's window to be active, so the window is activated and
            // awaited first.
            sheet.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&sheet));
            EXPECT_EQ(NCFocusPropertyPage(shownSheet, protocol), 1);
            EXPECT_EQ(current(sheet), "Protocol");
            EXPECT_TRUE(treeOf(sheet).hasFocus());
            // General can be removed because Protocol is current, and its lookup then gives 0.
            EXPECT_EQ(NCDeletePropertyPage(shownSheet, general), 1);
            EXPECT_EQ(NCGetPropertyPage(shownSheet, NCPAGE_GENERAL), 0u);
            // The only page left is current and nothing can take its place.
            EXPECT_EQ(NCDeletePropertyPage(shownSheet, protocol), 0);
            // A handle the sheet never gave out is refused too.
            EXPECT_EQ(NCDeletePropertyPage(shownSheet, 12345), 0);
            EXPECT_EQ(treeTexts(treeOf(sheet)), QStringList({"Protocol"}));
            click(sheet, "Cancel");
        },
        NCPAGE_GENERAL);
    EXPECT_EQ(results, (std::vector<uint32_t>{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(NCAddPropertyPage(shownSheet, nullptr), 0u);
}

TEST_F(PropertySheet, OneSheetPerChannelAndNoneForAnUnknownChannel)
{
    int32_t nested = -1;
    show([&](QDialog& sheet) {
        // A second sheet for a channel whose sheet is already open returns 0 without opening.
        nested = NCShowProperties(channel, nullptr, 0, nullptr);
        click(sheet, "Cancel");
    });
    EXPECT_EQ(nested, 0);
    // Channel 0 is refused, and NCGetLastError(0) reports the invalid-channel code.
    EXPECT_EQ(NCShowProperties(0, nullptr, 0, nullptr), 0);
    EXPECT_EQ(NCGetLastError(0), static_cast<uint32_t>(NCERR_INVALID_CHANNEL));
    QString title;
    // A title passed in replaces the default "Channel properties" as the window title.
    show(
        [&](QDialog& sheet) {
            title = sheet.windowTitle();
            click(sheet, "Cancel");
        },
        0, "Exchange West");
    EXPECT_EQ(title, "Exchange West");
}

}  // namespace
