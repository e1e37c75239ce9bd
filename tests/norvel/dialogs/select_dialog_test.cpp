// The channel selection dialog through NCSelectChannel, driven with QTest
// events on the offscreen platform.
#include <QAbstractButton>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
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
#include "tests/support/qt_checks.h"
#include "tests/support/temp_dir.h"
#include "vireo.h"

using namespace mirabo::norvel::test;
using mirabo::platform::Settings;
using mirabo::test::TempDir;

namespace {

// Copies the bytes of a property key into the key type TPropList takes, so the tests can read and
// write channel files on disk without an open channel.
VIREO_GUID key(const NCGUID& k)
{
    VIREO_GUID out;
    std::memcpy(&out, &k, sizeof out);
    return out;
}

std::string textOf(NCCHANNEL channel, const NCGUID& k, uint32_t index = 0)
{
    // The buffer starts zeroed and only 255 of its 256 bytes are offered, so the text stays
    // terminated even when it fills the buffer.
    char buffer[256] = {};
    NCGetProp(channel, &k, index, buffer, sizeof buffer - 1);
    return buffer;
}

// Reads a property straight from the file on disk, which shows what was written rather than what
// the open channel holds. A failed read gives the marker (unreadable), so a comparison fails with
// a readable message.
std::string fileText(const std::string& path, const NCGUID& k)
{
    TPropList list("CHN", 256);
    if (!list.Read(path.c_str(), 256))
        return "(unreadable)";
    char buffer[256] = {};
    list.Get(key(k), 0, buffer, sizeof buffer - 1);
    return buffer;
}

// Writes a minimal channel file holding its own path as channel id 0, a name and a modification
// time. The lengths add one so the terminating zero is stored. The other time fields are fixed, so
// only the year tells files apart. Gives true only when Write returns 1.
bool writeDated(const std::string& path, const std::string& name, uint16_t year)
{
    TPropList list("CHN", 256);
    list.Set(key(NCPROP_CHANNEL_ID), 0, path.c_str(), static_cast<uint32_t>(path.size() + 1));
    list.Set(key(NCPROP_NAME), 0, name.c_str(), static_cast<uint32_t>(name.size() + 1));
    NCTIME date{year, 5, 0, 10, 12, 30, 0, 0};
    list.Set(key(NCPROP_MODIFIED), 0, &date, sizeof date);
    return list.Write(path.c_str(), 0) == 1;
}

// Collects one column's texts in the list's current row order, which is the order the user sees
// after sorting.
QStringList column(QTreeWidget& list, int index)
{
    QStringList texts;
    for (int row = 0; row < list.topLevelItemCount(); ++row)
        texts << list.topLevelItem(row)->text(index);
    return texts;
}

class SelectDialog : public testing::Test {
protected:
    void SetUp() override
    {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        // The prefix joins the process id and the test name, so no two tests, and no two runs at
        // the same time, use the same one.
        const std::string prefix
            = std::string("norvel-dlg-") + std::to_string(getpid()) + "-" + test->name() + "-";
        setenv("MIRABO_SHM_PREFIX", prefix.c_str(), 1);
        // Points the channel directory setting at the temporary directory. This and the prefix are
        // both set before NCStartup, and a failed startup stops the test before its body runs.
        Settings::setValue(Settings::Scope::Machine, "Software\\Arkenor\\Corvane Tools\\ChnFiles", "",
            QString::fromStdString(channels.path().string()));
        ASSERT_EQ(NCStartup(NC_API_VERSION, nullptr), 1);
    }
    void TearDown() override { NCShutDown(); }

    std::string file(const std::string& name) const { return channels.file(name + ".chn"); }

    // Runs the dialog; `steps` answer it. Gives the channel, 0 when cancelled.
    NCCHANNEL run(
        std::function<void(QDialog&)> steps, uint32_t flags = NCSEL_NO_TABLE, const char* title = nullptr)
    {
        // The steps are registered first because NCSelectChannel returns only once the dialog is
        // closed. Every step list here ends by clicking confirm or cancel.
        whenShown(std::move(steps));
        return NCSelectChannel(nullptr, flags, title);
    }

    static void click(QDialog& dialog, const char* name)
    {
        // Clicks with a real mouse event, so the button's enabled state and signals behave as they
        // do for a user.
        QTest::mouseClick(child<QAbstractButton>(dialog, name), Qt::LeftButton);
    }
    static QTabWidget& tabs(QDialog& dialog) { return *dialog.findChild<QTabWidget*>(); }
    static void selectRow(QDialog& dialog, int row)
    {
        QTreeWidget* list = child<QTreeWidget>(dialog, "history");
        // Making a row current, without a mouse click, is enough to turn on confirm, properties,
        // favorite and delete.
        list->setCurrentItem(list->topLevelItem(row));
    }

    TempDir channels;
};

TEST_F(SelectDialog, TitleAndConfirmCaptionFollowTheCallersTitleAndFlags)
{
    struct Case {
        const char* title;
        uint32_t flags;
        QString windowTitle;
        QString confirm;
    };
    // 236 characters is the longest caller title still shown: with the " - Target Manager" ending
    // it gives 236 + 17 = 253 characters. At 237 characters the title is dropped and the plain
    // caption stays.
    const std::string longTitle(237, 'x');
    const std::string longestTitle(236, 'y');
    // NCSEL_OK_BUTTON turns the confirm caption from Open into OK.
    const Case cases[] = {
        {nullptr, NCSEL_NO_TABLE, "Target Manager", "Open"},
        {"Channel3", NCSEL_NO_TABLE | NCSEL_OK_BUTTON, "Channel3 - Target Manager", "OK"},
        {longTitle.c_str(), NCSEL_NO_TABLE, "Target Manager", "Open"},
        {longestTitle.c_str(), NCSEL_NO_TABLE, QString(236, 'y') + " - Target Manager", "Open"},
    };
    // Each case opens its own dialog and cancels it, so the result must be 0 every time. The texts
    // are read while the dialog is shown and compared after it returns.
    for (const Case& c : cases) {
        QString title;
        QString confirm;
        const NCCHANNEL channel = run(
            [&](QDialog& dialog) {
                title = dialog.windowTitle();
                confirm = child<QAbstractButton>(dialog, "confirm")->text();
                click(dialog, "cancel");
            },
            c.flags, c.title);
        EXPECT_EQ(channel, 0u);
        EXPECT_EQ(title, c.windowTitle);
        EXPECT_EQ(confirm, c.confirm);
    }
}

TEST_F(SelectDialog, WithoutDirectoryTheSheetHasHistoryAndNewAndAnEmptyFolderStartsOnNew)
{
    QStringList pages;
    int current = -1;
    run([&](QDialog& dialog) {
        for (int i = 0; i < tabs(dialog).count(); ++i)
            pages << tabs(dialog).tabText(i);
        current = tabs(dialog).currentIndex();
        click(dialog, "cancel");
    });
    // With no channel files there are only two pages, and the dialog starts on the second one,
    // New.
    EXPECT_EQ(pages, QStringList({"History", "New"}));
    EXPECT_EQ(current, 1);
}

TEST_F(SelectDialog, NewPageProposesTheNextFreeNameAndConfirmingWritesTheChannel)
{
    // With New channel 0 and 1 taken, the proposal counts on to the first free number, New channel
    // 2.
    ASSERT_TRUE(writeDated(file("New channel 0"), "zero", 2020));
    ASSERT_TRUE(writeDated(file("New channel 1"), "one", 2020));
    QString proposed;
    const NCCHANNEL channel = run([&](QDialog& dialog) {
        tabs(dialog).setCurrentIndex(1);
        QLineEdit* name = child<QLineEdit>(dialog, "newName");
        proposed = name->text();
        name->clear();
        EXPECT_FALSE(child<QAbstractButton>(dialog, "confirm")->isEnabled());
        // Typed keys pass through the field's input checks: the slash is dropped, so Exchange/A
        // comes out as ExchangeA.
        QTest::keyClicks(name, "Exchange/A");
        EXPECT_EQ(name->text(), "ExchangeA");
        click(dialog, "confirm");
    });
    ASSERT_NE(channel, 0u);
    EXPECT_EQ(proposed, "New channel 2");
    // Confirming creates ExchangeA.chn in the channel folder. The open channel carries that path
    // as both id text 0 and id text 1, and the name is stored on disk too.
    const std::string path = file("ExchangeA");
    EXPECT_EQ(textOf(channel, NCPROP_NAME), "ExchangeA");
    EXPECT_EQ(textOf(channel, NCPROP_CHANNEL_ID, 0), path);
    EXPECT_EQ(textOf(channel, NCPROP_CHANNEL_ID, 1), path);
    EXPECT_EQ(fileText(path, NCPROP_NAME), "ExchangeA");
    NCDeselectChannel(channel);

    // The next dialog opens on the page confirmed last and lists the channel.
    QStringList names;
    int current = -1;
    run([&](QDialog& dialog) {
        current = tabs(dialog).currentIndex();
        EXPECT_EQ(child<QTreeWidget>(dialog, "history"), nullptr);  // made when first shown
        // The history list is looked up only after this switch, because it does not exist until
        // its page is shown.
        tabs(dialog).setCurrentIndex(0);
        names = column(*child<QTreeWidget>(dialog, "history"), 0);
        click(dialog, "cancel");
    });
    EXPECT_EQ(current, 1);
    EXPECT_TRUE(names.contains("ExchangeA"));
}

TEST_F(SelectDialog, HistoryListsChannelFilesOldestFirstAndConfirmsTheSelectedOne)
{
    ASSERT_TRUE(writeDated(file("a"), "Alpha", 2021));
    ASSERT_TRUE(writeDated(file("b"), "Bravo", 2019));
    // The template default.chn and the unreadable file are both left out of the list, so Template
    // is not first even though its 2018 date is the oldest.
    ASSERT_TRUE(writeDated(channels.file("default.chn"), "Template", 2018));
    ASSERT_TRUE(mirabo::test::writeFile(file("broken"), "not a channel file"));
    QStringList names;
    QStringList paths;
    const NCCHANNEL channel = run([&](QDialog& dialog) {
        QTreeWidget* list = child<QTreeWidget>(dialog, "history");
        names = column(*list, 0);
        paths = column(*list, 3);
        // With no row selected all four row buttons are off; selecting row 1, Alpha, turns them
        // on.
        for (const char* name : {"confirm", "properties", "favorite", "delete"})
            EXPECT_FALSE(child<QAbstractButton>(dialog, name)->isEnabled()) << name;
        selectRow(dialog, 1);
        for (const char* name : {"confirm", "properties", "favorite", "delete"})
            EXPECT_TRUE(child<QAbstractButton>(dialog, name)->isEnabled()) << name;
        click(dialog, "favorite");
        EXPECT_EQ(list->topLevelItem(1)->text(2), "F");
        click(dialog, "confirm");
    });
    EXPECT_EQ(names, QStringList({"Bravo", "Alpha"}));
    EXPECT_EQ(paths, QStringList({QString::fromStdString(file("b")), QString::fromStdString(file("a"))}));
    ASSERT_NE(channel, 0u);
    EXPECT_EQ(textOf(channel, NCPROP_NAME), "Alpha");
    // Confirming rewrites the file's modification time, so the stored year must be later than the
    // 2021 it was written with.
    NCTIME stamped{};
    TPropList written("CHN", 256);
    ASSERT_EQ(written.Read(file("a").c_str(), 256), 1);
    written.Get(key(NCPROP_MODIFIED), 0, &stamped, sizeof stamped);
    EXPECT_GT(stamped.year, 2021);
    NCDeselectChannel(channel);

    // The favourite is remembered; the confirmed item is now the newest.
    QStringList favourites;
    run([&](QDialog& dialog) {
        QTreeWidget* list = child<QTreeWidget>(dialog, "history");
        names = column(*list, 0);
        favourites = column(*list, 2);
        click(dialog, "cancel");
    });
    // Alpha is now the newest, so it stays last because the list runs oldest first.
    EXPECT_EQ(names, QStringList({"Bravo", "Alpha"}));
    EXPECT_EQ(favourites, QStringList({" ", "F"}));
}

TEST_F(SelectDialog, DeleteAsksAndRemovesTheChannelFileOnYes)
{
    ASSERT_TRUE(writeDated(file("a"), "Alpha", 2021));
    ASSERT_TRUE(writeDated(file("b"), "Bravo", 2019));
    QString question;
    QStringList names;
    run([&](QDialog& dialog) {
        // Row 0 is Bravo, the older file. answerBox sets the reply to the next message box in
        // advance, and No leaves the file in place.
        selectRow(dialog, 0);
        answerBox(QMessageBox::No);
        click(dialog, "delete");
        EXPECT_TRUE(std::filesystem::exists(file("b")));
        // The second delete comes from the Delete key on the list and answers Yes. It captures the
        // box's text, which joins the title and the question with a bar.
        answerBox(QMessageBox::Yes, &question);
        QTest::keyClick(child<QTreeWidget>(dialog, "history"), Qt::Key_Delete);
        names = column(*child<QTreeWidget>(dialog, "history"), 0);
        EXPECT_FALSE(child<QAbstractButton>(dialog, "confirm")->isEnabled());
        click(dialog, "cancel");
    });
    EXPECT_EQ(question, "Confirm Channel Delete|Are you sure you want to delete the channel 'Bravo'?");
    EXPECT_FALSE(std::filesystem::exists(file("b")));
    EXPECT_EQ(names, QStringList({"Alpha"}));
}

TEST_F(SelectDialog, CancelRemembersThePageOnlyWhenTheUserHasADesktopFile)
{
    ASSERT_TRUE(writeDated(file("a"), "Alpha", 2021));
    const auto countFiles = [&] {
        return std::distance(
            std::filesystem::directory_iterator(channels.path()), std::filesystem::directory_iterator());
    };
    run([&](QDialog& dialog) {
        tabs(dialog).setCurrentIndex(1);
        click(dialog, "cancel");
    });
    // Cancelling on New while a channel file exists writes nothing: a.chn is still the only file.
    EXPECT_EQ(countFiles(), 1);
    int current = -1;
    run([&](QDialog& dialog) {
        current = tabs(dialog).currentIndex();
        selectRow(dialog, 0);
        click(dialog, "confirm");
    });
    // That cancelled visit to New was not kept, so the dialog opens on History.
    EXPECT_EQ(current, 0);
    run([&](QDialog& dialog) {
        tabs(dialog).setCurrentIndex(1);
        click(dialog, "cancel");
    });
    run([&](QDialog& dialog) {
        current = tabs(dialog).currentIndex();
        click(dialog, "cancel");
    });
    // After a confirm, the page open at the cancel, New, is the one the next dialog opens on.
    EXPECT_EQ(current, 1);
}

TEST_F(SelectDialog, PromptLineNamesWhatTheFocusedControlDoes)
{
    ASSERT_TRUE(writeDated(file("a"), "Alpha", 2021));
    run([&](QDialog& dialog) {
        // Focus goes to a widget only in the active window, so the dialog is activated before the
        // setFocus calls.
        dialog.activateWindow();
        QLabel* prompt = child<QLabel>(dialog, "promptLine");
        child<QTreeWidget>(dialog, "history")->setFocus();
        QTRY_COMPARE(prompt->text(), QString("Select a channel to open"));
        // favorite is off when no row is selected, and a disabled widget cannot take focus, so it
        // is enabled by hand.
        child<QCheckBox>(dialog, "favorite")->setEnabled(true);
        child<QCheckBox>(dialog, "favorite")->setFocus();
        QTRY_COMPARE(
            prompt->text(), QString("Change the favorites setting of the currently selected channel"));
        tabs(dialog).tabBar()->setFocus();
        QTRY_COMPARE(
            prompt->text(), QString("Select the page from where you want to select the channel to open"));
        click(dialog, "cancel");
    });
}

}  // namespace

namespace {

// Clicks 5 pixels inside the left edge of a heading, at mid height, in the header's viewport
// coordinates, so it hits that section whatever the column widths.
void clickHeading(QTreeWidget& list, int column)
{
    QHeaderView* header = list.header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
        QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
}

TEST_F(SelectDialog, ColumnHeadingsSortTheHistoryAndASecondClickTurnsTheOrder)
{
    // Path order without regard to case, a, B, c, gives Alpha, charlie, bravo; a case-sensitive
    // order, B, a, c, would give charlie, Alpha, bravo instead.
    ASSERT_TRUE(writeDated(file("c"), "bravo", 2021));
    ASSERT_TRUE(writeDated(file("a"), "Alpha", 2019));
    ASSERT_TRUE(writeDated(file("B"), "charlie", 2023));
    struct Step {
        int column;
        QStringList names;
    };
    // The first click on a heading sorts ascending and a second click on it sorts descending; the
    // dates run 2019, 2021, 2023.
    const Step steps[] = {
        {1, {"Alpha", "bravo", "charlie"}},  // date: oldest first
        {1, {"charlie", "bravo", "Alpha"}},  // the same heading again: newest first
        {0, {"Alpha", "bravo", "charlie"}},  // name, capitals before small letters
        {0, {"charlie", "bravo", "Alpha"}},
        {3, {"Alpha", "charlie", "bravo"}},  // path without regard to case: a, B, c
    };
    std::vector<QStringList> seen;
    run([&](QDialog& dialog) {
        tabs(dialog).setCurrentIndex(0);
        QTreeWidget* list = child<QTreeWidget>(dialog, "history");
        for (const Step& step : steps) {
            clickHeading(*list, step.column);
            seen.push_back(column(*list, 0));
        }
        click(dialog, "cancel");
    });
    ASSERT_EQ(seen.size(), std::size(steps));
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], steps[i].names) << i;
}

}  // namespace

namespace {

TEST_F(SelectDialog, PropertiesShowsTheSheetAndItsChangesReachTheConfirmedChannel)
{
    ASSERT_TRUE(writeDated(file("a"), "Alpha", 2021));
    QString sheetTitle;
    QString shownName;
    const NCCHANNEL channel = run([&](QDialog& dialog) {
        tabs(dialog).setCurrentIndex(0);
        selectRow(dialog, 0);
        // The properties sheet is also answered through whenShown, so its steps are registered
        // before the click that opens it. They rename the channel and press OK.
        whenShown([&](QDialog& sheet) {
            sheetTitle = sheet.windowTitle();
            QLineEdit* name = child<QLineEdit>(sheet, "channelName");
            shownName = name->text();
            // Selecting all first makes the typed text replace Alpha instead of being added to it.
            name->selectAll();
            QTest::keyClicks(name, "Alpha renamed");
            QTest::mouseClick(child<QAbstractButton>(sheet, "OK"), Qt::LeftButton);
        });
        click(dialog, "properties");
        click(dialog, "confirm");
    });
    ASSERT_NE(channel, 0u);
    EXPECT_EQ(sheetTitle, "Channel Properties");
    EXPECT_EQ(shownName, "Alpha");
    EXPECT_EQ(textOf(channel, NCPROP_NAME), "Alpha renamed");
    EXPECT_EQ(fileText(file("a"), NCPROP_NAME), "Alpha renamed");
    NCDeselectChannel(channel);
}

}  // namespace
