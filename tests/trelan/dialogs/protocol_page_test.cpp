// The Protocol page of the channel property sheet, from a private copy of
// libtrelan with the drivers each test puts beside it, driven with QTest
// events on the offscreen platform.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeWidget>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "norvel.h"
#include "platform/msgwnd.h"
#include "platform/settings.h"
#include "tests/norvel/dialogs/dialog_driver.h"
#include "tests/support/qt_checks.h"
#include "tests/support/temp_dir.h"
#include "trelan.h"
#include "vireo.h"

using namespace mirabo::norvel::test;
using mirabo::platform::Settings;
using mirabo::test::TempDir;
namespace fs = std::filesystem;

namespace {

// Copies as many bytes of k as a VIREO_GUID holds, giving the key type TPropList calls take.
VIREO_GUID key(const NCGUID& k)
{
    VIREO_GUID out;
    std::memcpy(&out, &k, sizeof out);
    return out;
}

std::string built(const std::string& name)
{
    return std::string(MIRABO_BINARY_DIR) + "/" + name;
}

// libtrelan copied into a folder of its own with the given files beside it
// (name in the folder, source path); kept loaded for the process, as norvel
// keeps its page provider.
struct Trelan {
    // Entry points looked up by name in the copied library.
    decltype(&COMMStartUp) startUp;
    decltype(&COMMOpen) open;
    decltype(&COMMShutdown) shutdown;
    decltype(&COMMError) error;
    decltype(&COMMInfo) info;
};

Trelan loadTrelan(const TempDir& folder, const std::vector<std::pair<std::string, std::string>>& files)
{
    // The built library is copied as libtrelan.so.1 into the test's folder, and each listed file
    // is placed beside it; an empty source gives a file that is not a shared object.
    const fs::path library = folder.path() / "libtrelan.so.1";
    fs::copy_file(built("lib/libtrelan.so.1"), library);
    for (const auto& [name, source] : files) {
        if (source.empty())
            mirabo::test::writeFile((folder.path() / name).string(), "not a shared object");
        else
            fs::copy_file(source, folder.path() / name);
    }
    // RTLD_NODELETE keeps the library mapped for the rest of the process, and RTLD_LOCAL keeps its
    // symbols out of the global namespace.
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    EXPECT_NE(handle, nullptr) << dlerror();
    Trelan api{};
    api.startUp = reinterpret_cast<decltype(api.startUp)>(dlsym(handle, "COMMStartUp"));
    api.open = reinterpret_cast<decltype(api.open)>(dlsym(handle, "COMMOpen"));
    api.shutdown = reinterpret_cast<decltype(api.shutdown)>(dlsym(handle, "COMMShutdown"));
    api.error = reinterpret_cast<decltype(api.error)>(dlsym(handle, "COMMError"));
    api.info = reinterpret_cast<decltype(api.info)>(dlsym(handle, "COMMInfo"));
    return api;
}

const std::pair<std::string, std::string> kTelnet{"telnet.prt", built("lib/telnet.prt")};
const std::pair<std::string, std::string> kSerial{"rs232.prt", built("lib/rs232.prt")};
const std::pair<std::string, std::string> kLogin{"login.so", built("lib/login.so")};
const std::pair<std::string, std::string> kFault{"fault.prt", built("tests/trelan/fault.prt")};
const std::pair<std::string, std::string> kManyPages{"many_pages.prt", built("tests/trelan/many_pages.prt")};
// Its empty source makes loadTrelan write a file that cannot be loaded, so the sheet lists it as
// unavailable.
const std::pair<std::string, std::string> kBroken{"broken.prt", ""};

QStringList treeTexts(QDialog& sheet)
{
    QStringList texts;
    // Walks the page tree in order and indents child pages by two spaces, so "  Telnet" is a page
    // under Protocol.
    for (QTreeWidgetItemIterator it(child<QTreeWidget>(sheet, "pageTree")); *it; ++it)
        texts << ((*it)->parent() ? "  " : "") + (*it)->text(0);
    return texts;
}

void click(QDialog& sheet, const char* name)
{
    QTest::mouseClick(child<QAbstractButton>(sheet, name), Qt::LeftButton);
}

// Picks a protocol the way a user does: open the list, click the row.
void chooseProtocol(QDialog& sheet, const QString& name)
{
    QComboBox* box = child<QComboBox>(sheet, "protocols");
    const int row = box->findText(name);
    ASSERT_GE(row, 0) << name.toStdString();
    box->setFocus();
    box->showPopup();
    QAbstractItemView* view = box->view();
    // The popup appears asynchronously; QTRY_VERIFY waits until it is visible before the row's
    // centre is clicked.
    QTRY_VERIFY(view->isVisible());
    const QRect rect = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    QTRY_COMPARE(box->currentIndex(), row);
}

void showPage(QDialog& sheet, const QString& name)
{
    QTreeWidget* tree = child<QTreeWidget>(sheet, "pageTree");
    // First match anywhere in the tree, or null when there is none.
    QTreeWidgetItem* item = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive).value(0);
    ASSERT_NE(item, nullptr) << name.toStdString();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

void typeInto(QDialog& sheet, const char* field, const QString& text)
{
    QLineEdit* edit = child<QLineEdit>(sheet, field);
    ASSERT_NE(edit, nullptr) << field;
    // Selecting all first makes the typed text replace the field's contents.
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

class ProtocolPage : public testing::Test {
protected:
    void SetUp() override
    {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        // The prefix is built from the process id and the test name, so each test gets a different
        // value.
        const std::string prefix
            = std::string("trelan-page-") + std::to_string(getpid()) + "-" + test->name() + "-";
        setenv("MIRABO_SHM_PREFIX", prefix.c_str(), 1);
        // Points the machine-wide channel folder setting at this test's temporary folder.
        Settings::setValue(Settings::Scope::Machine, "Software\\Arkenor\\Corvane Tools\\ChnFiles", "",
            QString::fromStdString(channels.path().string()));
        // Start-up must succeed before channels are selected; TearDown deselects the channel, if
        // any, and shuts down.
        ASSERT_EQ(NCStartup(NC_API_VERSION, nullptr), 1);
    }
    void TearDown() override
    {
        // A channel of 0 means makeChannel never selected one.
        if (channel)
            NCDeselectChannel(channel);
        NCShutDown();
    }

    // A channel file with the protocol selection and parameters, selected.
    void makeChannel(const std::string& driver, int32_t variant, const std::string& params)
    {
        path = channels.file("exchange.chn");
        TPropList list("CHN", 256);
        // The ID text is the file path, an empty field, then host and port.
        const std::string id = path + ";;127.0.0.1;23";
        // The +1 stores the terminating NUL; "Exchange" is likewise 8 characters plus NUL, giving
        // 9.
        list.Set(key(NCPROP_CHANNEL_ID), 0, id.c_str(), static_cast<uint32_t>(id.size() + 1));
        list.Set(key(NCPROP_NAME), 0, "Exchange", 9);
        NCDRIVER selection{};
        // Copying at most size - 1 bytes into the zeroed structure keeps the name terminated.
        std::strncpy(selection.driverFile, driver.c_str(), sizeof selection.driverFile - 1);
        selection.variant = variant;
        list.Set(key(NCPROP_PROTOCOL), 0, &selection, sizeof selection);
        // Parameters are written only when given, so an empty text leaves the property absent.
        if (!params.empty())
            list.Set(
                key(NCPROP_PROTOCOL_PARAMS), 0, params.c_str(), static_cast<uint32_t>(params.size() + 1));
        ASSERT_EQ(list.Write(path.c_str(), 0), 1);
        // The channel is selected straight from the new file; a result of 0 fails the test.
        channel = NCSelectChannelDirectly(path.c_str(), NCSEL_NO_TABLE);
        ASSERT_NE(channel, 0u);
    }

    int32_t show(std::function<void(QDialog&)> steps)
    {
        // whenShown queues the steps to run once the sheet is up; NCShowProperties opens the sheet
        // on the Protocol page, and its result is returned.
        whenShown(std::move(steps));
        return NCShowProperties(channel, nullptr, NCPAGE_PROTOCOL, nullptr);
    }

    std::string fileText(const NCGUID& k) const
    {
        // Reads the file again, so tests see what the sheet saved; an unreadable file gives an
        // empty text.
        TPropList list("CHN", 256);
        char buffer[512] = {};
        if (list.Read(path.c_str(), 256))
            list.Get(key(k), 0, buffer, sizeof buffer - 1);
        return buffer;
    }
    NCDRIVER fileSelection() const
    {
        TPropList list("CHN", 256);
        NCDRIVER selection{};
        // An unreadable file leaves the selection zeroed.
        if (list.Read(path.c_str(), 256))
            list.Get(key(NCPROP_PROTOCOL), 0, &selection, sizeof selection);
        return selection;
    }

    TempDir channels;
    TempDir library;
    std::string path;
    NCCHANNEL channel = 0;
};

TEST_F(ProtocolPage, ListsTheDriversAndTheTelnetPageStoresHostAndPort)
{
    loadTrelan(library, {kTelnet, kSerial, kLogin, kBroken});
    makeChannel("telnet.prt", 0, "telnet.timeout=\"5000\",telnet.port=\"23\"");
    QStringList items;
    QString current;
    QString broken;
    bool brokenEnabled = true;
    QStringList tree;
    bool loginEnabled = false;
    const int32_t result = show([&](QDialog& sheet) {
        QComboBox* box = child<QComboBox>(sheet, "protocols");
        for (int i = 0; i < box->count(); ++i) {
            // The broken driver's entry is set aside with its enabled state, and only the other
            // entries are compared by name.
            if (box->itemText(i).startsWith("broken.prt")) {
                broken = box->itemText(i);
                brokenEnabled = static_cast<QStandardItemModel*>(box->model())->item(i)->isEnabled();
            } else {
                items << box->itemText(i);
            }
        }
        current = box->currentText();
        tree = treeTexts(sheet);
        loginEnabled = child<QCheckBox>(sheet, "autoLogin")->isEnabled();
        // On the box itself: the widget is as wide as the page.
        QCheckBox* autoLogin = child<QCheckBox>(sheet, "autoLogin");
        QTest::mouseClick(autoLogin, Qt::LeftButton, {}, QPoint(8, autoLogin->height() / 2));
        EXPECT_TRUE(autoLogin->isChecked());
        showPage(sheet, "Telnet");
        typeInto(sheet, "telnet.host", "exchange.example");
        typeInto(sheet, "telnet.port", "24x24");
        click(sheet, "OK");
    });
    EXPECT_EQ(result, 1);
    // rs232.prt gives two entries, the Hayes modem and the serial line, beside Telnet.
    EXPECT_EQ(items.join("|"), "Hayes modem (RS-232)|Serial line (RS-232)|Telnet (TCP/IP)");
    EXPECT_EQ(current, "Telnet (TCP/IP)");
    EXPECT_TRUE(broken.startsWith("broken.prt (unavailable: ")) << broken.toStdString();
    EXPECT_FALSE(brokenEnabled);
    EXPECT_EQ(tree.join("|"), "General|Protocol|  Telnet");
    EXPECT_TRUE(loginEnabled);
    // The port field takes digits only; other entries stay as they were.
    EXPECT_EQ(fileText(NCPROP_PROTOCOL_PARAMS),
        "telnet.timeout=\"5000\",telnet.port=\"2424\",telnet.host=\"exchange.example\"");
    TPropList list("CHN", 256);
    ASSERT_TRUE(list.Read(path.c_str(), 256));
    int32_t on = 0;
    list.Get(key(TRELANPROP_AUTO_LOGIN), 0, &on, sizeof on);
    EXPECT_EQ(on, 1);
}

TEST_F(ProtocolPage, ChoosingTheSerialLineReplacesTheDriversPagesAndOkStoresTheSelection)
{
    loadTrelan(library, {kTelnet, kSerial});
    makeChannel("telnet.prt", 0, "");
    QStringList before;
    QStringList after;
    bool loginEnabled = true;
    show([&](QDialog& sheet) {
        before = treeTexts(sheet);
        loginEnabled = child<QCheckBox>(sheet, "autoLogin")->isEnabled();
        chooseProtocol(sheet, "Hayes modem (RS-232)");
        after = treeTexts(sheet);
        showPage(sheet, "Serial line");
        typeInto(sheet, "rs232.device", "/dev/ttyS1");
        typeInto(sheet, "rs232.dial", "ATDP");
        click(sheet, "OK");
    });
    EXPECT_FALSE(loginEnabled);  // no login engine beside the library
    EXPECT_EQ(before.join("|"), "General|Protocol|  Telnet");
    EXPECT_EQ(after.join("|"), "General|Protocol|  Serial line");
    const NCDRIVER selection = fileSelection();
    EXPECT_STREQ(selection.driverFile, "rs232.prt");
    // Picking the Hayes modem stores rs232.prt with variant 1.
    EXPECT_EQ(selection.variant, 1);
    // Fields not typed are stored with their default values, in the page's order.
    EXPECT_EQ(fileText(NCPROP_PROTOCOL_PARAMS),
        "rs232.device=\"/dev/ttyS1\",rs232.speed=\"1200\",rs232.parity=\"none\","
        "rs232.databits=\"8\",rs232.stopbits=\"1\",rs232.dial=\"ATDP\"");
}

TEST_F(ProtocolPage, SixteenDriverPagesAreTakenAndTheSeventeenthIsRefusedWithCode15)
{
    const Trelan api = loadTrelan(library, {kManyPages});
    makeChannel("many_pages.prt", 0, "");
    QStringList tree;
    uint32_t code = 0;
    show([&](QDialog& sheet) {
        tree = treeTexts(sheet);
        // The error code is read while the sheet is open, after the pages have been added.
        code = api.error(channel, nullptr, nullptr, 0);
        click(sheet, "Cancel");
    });
    // Two rows are General and Protocol; the other 16 are the driver's pages.
    ASSERT_EQ(tree.size(), 2 + 16);
    EXPECT_EQ(tree[2], "  Page 1");
    EXPECT_EQ(tree.last(), "  Page 16");
    EXPECT_EQ(code, static_cast<uint32_t>(TRELANERR_PAGE));
}

// The notification window of the started channel.
std::vector<uintptr_t> events;
// A plain function for the window callback, so it records into the global list: the wParam of each
// protocol event message.
intptr_t recordEvent(MsgWnd*, uint32_t msg, uintptr_t wParam, intptr_t, void*)
{
    if (msg == PROTOCOL_EVENT_MESSAGE)
        events.push_back(wParam);
    return 0;
}

TEST_F(ProtocolPage, ApplyingAnotherProtocolToAnOpenPortRestartsTheChannelAndAsksForAReopen)
{
    const Trelan api = loadTrelan(library, {kTelnet, kFault});
    makeChannel("fault.prt", 0, "");
    events.clear();
    MsgWnd* window = msgwnd_create(recordEvent, nullptr);
    // The window passed at start-up is the one that receives the channel's notifications.
    ASSERT_EQ(api.startUp(channel, 7, window), 1);
    ASSERT_EQ(api.open(channel, 0), 1);
    show([&](QDialog& sheet) {
        chooseProtocol(sheet, "Telnet (TCP/IP)");
        click(sheet, "OK");
    });
    // QTRY_COMPARE waits for the exchanged event to arrive, and it must be the only event.
    QTRY_COMPARE(events, std::vector<uintptr_t>{PROTOCOL_EVENT_EXCHANGED});
    COMMINFO info{};
    info.size = sizeof info;
    // The channel runs the new driver, started and not yet open.
    ASSERT_EQ(api.info(channel, &info), 1);
    EXPECT_STREQ(info.protocol.name, "Telnet (TCP/IP)");
    api.shutdown(channel);
    msgwnd_destroy(window);
}

TEST_F(ProtocolPage, CancelPutsBackTheKindValuesOfTheProtocolShownFirst)
{
    loadTrelan(library, {kTelnet, kFault});
    makeChannel("fault.prt", 0, "");
    NCSTATUS shown{};
    show([&](QDialog& sheet) {
        chooseProtocol(sheet, "Telnet (TCP/IP)");
        NCGetProp(channel, &NCPROP_STATUS, 0, &shown, sizeof shown);
        click(sheet, "Cancel");
    });
    NCSTATUS after{};
    NCGetProp(channel, &NCPROP_STATUS, 0, &after, sizeof after);
    // While Telnet is chosen, field 1 is 0; Cancel restores 5 and 6 from the fault driver, and the
    // file still selects fault.prt.
    EXPECT_EQ(shown.field[1], 0);
    EXPECT_EQ(after.field[1], 5);  // the fault driver's values
    EXPECT_EQ(after.field[2], 6);
    EXPECT_STREQ(fileSelection().driverFile, "fault.prt");
}

}  // namespace
