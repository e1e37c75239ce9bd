// The selection dialog's Network page against a real slapd started by the
// test on loopback: the tree of exchanges, the search with Next, Add to
// favorites and Open.
#include <QAbstractButton>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "norvel.h"
#include "platform/settings.h"
#include "tests/norvel/dialogs/dialog_driver.h"
#include "tests/norvel/slapd_server.h"
#include "tests/support/qt_checks.h"
#include "tests/support/temp_dir.h"

using namespace mirabo::norvel::test;
using mirabo::platform::Settings;
using mirabo::test::TempDir;

namespace {

// One element with two terminals: Term1 can be opened, Term2 has no
// protocol.
constexpr const char* kTree = R"(dn: o=Lab
objectClass: organization
o: Lab

dn: ou=North,o=Lab
objectClass: organizationalUnit
ou: North

dn: ne=Beta,ou=North,o=Lab
objectClass: networkElement
ne: Beta

dn: eq=Term1,ne=Beta,ou=North,o=Lab
objectClass: terminal
eq: Term1
protocol: telnet
target: heron

dn: eq=Term2,ne=Beta,ou=North,o=Lab
objectClass: terminal
eq: Term2
)";

// Returns the text of the first selected row of the network tree, or an empty string when nothing
// is selected, so a missing match compares unequal instead of crashing.
QString selected(QDialog& dialog)
{
    const QList<QTreeWidgetItem*> rows = child<QTreeWidget>(dialog, "network")->selectedItems();
    return rows.isEmpty() ? QString() : rows.front()->text(0);
}

bool confirmEnabled(QDialog& dialog)
{
    return child<QAbstractButton>(dialog, "confirm")->isEnabled();
}

class NetworkPage : public testing::Test {
protected:
    void SetUp() override
    {
        // A port of 0 means slapd did not come up; the server's own message is printed then.
        ASSERT_NE(slapd.port(), 0) << slapd.error();
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        // Joins the process id and the test name into the shared-memory prefix, so each test and
        // each concurrent run of the binary uses names of its own.
        const std::string prefix
            = std::string("norvel-net-") + std::to_string(getpid()) + "-" + test->name() + "-";
        setenv("MIRABO_SHM_PREFIX", prefix.c_str(), 1);
        Settings::setValue(Settings::Scope::Machine, "Software\\Arkenor\\Corvane Tools\\ChnFiles", "",
            QString::fromStdString(channels.path().string()));
        // The search base is the North unit, so the tree below the server row holds Beta and its
        // two terminals.
        const std::string text = "TIMEOUT=30\nDIRSERVER=127.0.0.1 DIRPORT=" + std::to_string(slapd.port())
            + " SEARCHBASE=\"ou=North,o=Lab\"\n";
        ASSERT_TRUE(mirabo::test::writeFile(config.file("nc.cnf"), text));
        // NCStartup runs only after the configuration file exists and MIRABO_NC_CNF names it; it
        // must return 1 or the test stops here.
        setenv("MIRABO_NC_CNF", config.file("nc.cnf").c_str(), 1);
        ASSERT_EQ(NCStartup(NC_API_VERSION, nullptr), 1);
    }
    void TearDown() override
    {
        NCShutDown();
        unsetenv("MIRABO_NC_CNF");
    }

    // Posts the steps before NCSelectChannel, which blocks in the dialog's own loop. The steps run
    // once that dialog is the active modal window. The handle returned is checked as 0 when no
    // channel is expected.
    NCCHANNEL run(std::function<void(QDialog&)> steps)
    {
        whenShown(std::move(steps));
        return NCSelectChannel(nullptr, NCSEL_NO_TABLE, nullptr);
    }

    SlapdServer slapd{kTree};
    TempDir config;
    TempDir channels;
};

TEST_F(NetworkPage, SearchNextAndOpenWriteTheChannelOfTheEntryFound)
{
    QStringList pages;
    QString server;
    QStringList found;
    std::vector<bool> openable;
    const NCCHANNEL channel = run([&](QDialog& dialog) {
        QTabWidget* tabs = dialog.findChild<QTabWidget*>();
        for (int i = 0; i < tabs->count(); ++i)
            pages << tabs->tabText(i);
        QTreeWidget* tree = child<QTreeWidget>(dialog, "network");
        // The tree is usable only after the directory connection is made. The check repeats until
        // the top row's label ends in " - connected".
        QTRY_VERIFY(tree->topLevelItem(0)->text(0).endsWith(" - connected"));
        server = tree->topLevelItem(0)->text(0);
        // Next stays disabled until a search has been typed.
        EXPECT_FALSE(child<QAbstractButton>(dialog, "next")->isEnabled());
        QTest::keyClicks(child<QLineEdit>(dialog, "search"), "Term");
        // The first match comes after a pause in the typing.
        QTRY_COMPARE(selected(dialog), QString("Term1"));
        found << selected(dialog);
        openable.push_back(confirmEnabled(dialog));
        // Next moves the selection to Term2, which has no protocol attribute, so confirm is
        // disabled for it; openable thus records true, then false.
        QTest::mouseClick(child<QAbstractButton>(dialog, "next"), Qt::LeftButton);
        found << selected(dialog);
        openable.push_back(confirmEnabled(dialog));
        // Back to the one that can be opened, by a click in the tree.
        QTreeWidgetItem* term1 = tree->findItems("Term1", Qt::MatchExactly | Qt::MatchRecursive).value(0);
        ASSERT_NE(term1, nullptr);
        // A real click at the item's centre in the viewport, so the selection goes through the
        // tree's mouse handling as a user's would.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(term1).center());
        EXPECT_TRUE(confirmEnabled(dialog));
        QTest::mouseClick(child<QAbstractButton>(dialog, "confirm"), Qt::LeftButton);
    });
    EXPECT_EQ(pages, QStringList({"Network", "History", "New"}));
    EXPECT_EQ(server, QString("127.0.0.1:%1 - connected").arg(slapd.port()));
    EXPECT_EQ(found, QStringList({"Term1", "Term2"}));
    EXPECT_EQ(openable, (std::vector<bool>{true, false}));
    ASSERT_NE(channel, 0u);
    char file[NC_TEXT_SIZE] = {};
    // Index 1 of the channel id holds the path of the channel file written for the confirmed
    // entry.
    NCGetProp(channel, &NCPROP_CHANNEL_ID, 1, file, sizeof file - 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
    EXPECT_EQ(std::filesystem::path(file).parent_path(), channels.path());
    NCDRIVER protocol{};
    NCDRIVER target{};
    NCGetProp(channel, &NCPROP_PROTOCOL, 0, &protocol, sizeof protocol);
    NCGetProp(channel, &NCPROP_TARGET, 0, &target, sizeof target);
    // telnet and heron come from Term1's protocol and target attributes in kTree.
    EXPECT_STREQ(protocol.typeName, "telnet");
    EXPECT_STREQ(target.typeName, "heron");
    NCDeselectChannel(channel);
}

TEST_F(NetworkPage, AddToFavoritesWritesTheChannelAndListsItAsAFavourite)
{
    QString question;
    QStringList history;
    run([&](QDialog& dialog) {
        QTreeWidget* tree = child<QTreeWidget>(dialog, "network");
        QTRY_VERIFY(tree->topLevelItem(0)->text(0).endsWith(" - connected"));
        QTest::keyClicks(child<QLineEdit>(dialog, "search"), "Term1");
        QTRY_COMPARE(selected(dialog), QString("Term1"));
        // Posted before the click, because Add to favorites opens a modal question that blocks
        // until answered. The posted step finds the box, stores "title|text" in question and
        // presses Yes.
        answerBox(QMessageBox::Yes, &question);
        QTest::mouseClick(child<QAbstractButton>(dialog, "addFavorite"), Qt::LeftButton);
        QTabWidget* tabs = dialog.findChild<QTabWidget*>();
        tabs->setCurrentIndex(1);
        QTreeWidget* list = child<QTreeWidget>(dialog, "history");
        // Column 0 holds the entry's name and column 2 a marker, which reads "F" for a favourite.
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            history << list->topLevelItem(row)->text(0) + "|" + list->topLevelItem(row)->text(2);
        QTest::mouseClick(child<QAbstractButton>(dialog, "cancel"), Qt::LeftButton);
    });
    EXPECT_EQ(question,
        "Confirm Add To Favorites|Do you want that 'Term1' is stored locally on the disk and can be selected "
        "from the list on the History page.");
    EXPECT_EQ(history, QStringList({"Term1|F"}));
    int files = 0;
    // Counts only .chn files, so the favourite must leave exactly one channel file behind.
    for (const auto& entry : std::filesystem::directory_iterator(channels.path()))
        files += entry.path().extension() == ".chn" ? 1 : 0;
    EXPECT_EQ(files, 1);
}

TEST_F(NetworkPage, TheNextDialogOpensTheTreeAsItWasWhenAChannelWasConfirmed)
{
    const NCCHANNEL first = run([&](QDialog& dialog) {
        QTreeWidget* tree = child<QTreeWidget>(dialog, "network");
        QTRY_VERIFY(tree->topLevelItem(0)->text(0).endsWith(" - connected"));
        QTest::keyClicks(child<QLineEdit>(dialog, "search"), "Term1");
        QTRY_COMPARE(selected(dialog), QString("Term1"));
        QTest::mouseClick(child<QAbstractButton>(dialog, "confirm"), Qt::LeftButton);
    });
    ASSERT_NE(first, 0u);
    NCDeselectChannel(first);

    QString restored;
    bool betaExpanded = false;
    bool openable = false;
    // This second dialog types no search and waits for no connection. The Term1 selection, the
    // expanded Beta and the enabled confirm must therefore come from what was kept when the first
    // dialog confirmed.
    run([&](QDialog& dialog) {
        QTreeWidget* tree = child<QTreeWidget>(dialog, "network");
        restored = selected(dialog);
        QTreeWidgetItem* beta = tree->findItems("Beta", Qt::MatchExactly | Qt::MatchRecursive).value(0);
        betaExpanded = beta && beta->isExpanded();
        openable = confirmEnabled(dialog);
        QTest::mouseClick(child<QAbstractButton>(dialog, "cancel"), Qt::LeftButton);
    });
    EXPECT_EQ(restored, "Term1");
    EXPECT_TRUE(betaExpanded);
    EXPECT_TRUE(openable);
}

}  // namespace
