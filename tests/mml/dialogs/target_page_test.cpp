// The Target page of the channel property sheet with the generic target
// driver (itumml.trg), driven with QTest events on the offscreen platform.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "mml.h"
#include "norvel.h"
#include "platform/settings.h"
#include "tests/norvel/dialogs/dialog_driver.h"
#include "tests/support/temp_dir.h"
#include "vireo.h"

using namespace mirabo::norvel::test;
using mirabo::platform::Settings;
using mirabo::test::TempDir;

namespace {

// libmml registers its page provider when it is loaded: naming its provider
// keeps it linked.
[[maybe_unused]] const void* const kTargetProvider = reinterpret_cast<const void*>(&CanAddPropSheetPages);

// Copies as many bytes as a VIREO_GUID holds out of the NCGUID, so channel property keys can be
// passed to TPropList.
VIREO_GUID key(const NCGUID& k)
{
    VIREO_GUID out;
    std::memcpy(&out, &k, sizeof out);
    return out;
}

// Lists each prompt's text, adding "|sub" when the item's Qt::UserRole data is non-zero, so one
// joined string shows both text and kind, as in "--(32)MORE(32)--|sub".
QStringList promptsOf(QDialog& sheet)
{
    QListWidget* list = child<QListWidget>(sheet, "prompts");
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text() + (list->item(row)->data(Qt::UserRole).toInt() ? "|sub" : "");
    return texts;
}

void click(QDialog& sheet, const char* name)
{
    QTest::mouseClick(child<QAbstractButton>(sheet, name), Qt::LeftButton);
}

// Focus sends the key clicks to this field, and select-all makes the typed text replace what is
// there instead of adding to it.
void type(QDialog& sheet, const char* field, const QString& text)
{
    QLineEdit* edit = child<QLineEdit>(sheet, field);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

class TargetPage : public testing::Test {
protected:
    void SetUp() override
    {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        const std::string prefix
            = std::string("mml-page-") + std::to_string(getpid()) + "-" + test->name() + "-";
        setenv("MIRABO_SHM_PREFIX", prefix.c_str(), 1);
        Settings::setValue(Settings::Scope::Machine, "Software\\Arkenor\\Corvane Tools\\ChnFiles", "",
            QString::fromStdString(channels.path().string()));
        ASSERT_EQ(NCStartup(NC_API_VERSION, nullptr), 1);
        path = channels.file("exchange.chn");
        TPropList list("CHN", 256);
        const std::string id = path + ";;127.0.0.1;23";
        // The size counts the terminating NUL.
        list.Set(key(NCPROP_CHANNEL_ID), 0, id.c_str(), static_cast<uint32_t>(id.size() + 1));
        // Value-initialised, so every field but driverFile is zero and the copied name stays
        // NUL-terminated.
        NCDRIVER target{};
        std::strcpy(target.driverFile, "itumml.trg");
        list.Set(key(NCPROP_TARGET), 0, &target, sizeof target);
        ASSERT_EQ(list.Write(path.c_str(), 0), 1);
        select();
    }
    void TearDown() override
    {
        // The channel is deselected before the API is shut down.
        NCDeselectChannel(channel);
        NCShutDown();
    }
    void select()
    {
        channel = NCSelectChannelDirectly(path.c_str(), NCSEL_NO_TABLE);
        ASSERT_NE(channel, 0u);
    }
    // The sheet on the Target page; the channel is read again from its file
    // first, as the next client would.
    int32_t show(std::function<void(QDialog&)> steps)
    {
        NCDeselectChannel(channel);
        select();
        // The steps are handed to whenShown before NCShowProperties opens the sheet on the Target
        // page; every step list here closes the sheet with OK or Cancel.
        whenShown(std::move(steps));
        return NCShowProperties(channel, nullptr, NCPAGE_TARGET, nullptr);
    }

    TempDir channels;
    std::string path;
    NCCHANNEL channel = 0;
};

TEST_F(TargetPage, ShowsTheTypeAndItsDefaultsAndAPromptWithACarriageReturnRoundTrips)
{
    QString type;
    QStringList shown;
    QString send;
    QStringList translations;
    show([&](QDialog& sheet) {
        ASSERT_NE(child<QComboBox>(sheet, "targetTypes"), nullptr);
        type = child<QComboBox>(sheet, "targetTypes")->currentText();
        translations << child<QComboBox>(sheet, "translations")->itemText(0);
        shown = promptsOf(sheet);
        send = child<QLineEdit>(sheet, "sendChar")->text();
        EXPECT_FALSE(child<QAbstractButton>(sheet, "deletePrompt")->isEnabled());
        click(sheet, "addPrompt");
        // A new prompt's text reads "*" until typed over; the reopened list shows only the typed
        // text.
        EXPECT_EQ(child<QLineEdit>(sheet, "promptText")->text(), "*");
        QTest::keyClicks(child<QLineEdit>(sheet, "promptText"), "ENTER(32)<(13)");
        QCheckBox* sub = child<QCheckBox>(sheet, "subCommand");
        // Clicking 8 pixels from the left, halfway down, lands on the box rather than its label.
        QTest::mouseClick(sub, Qt::LeftButton, {}, QPoint(8, sub->height() / 2));
        click(sheet, "OK");
    });
    EXPECT_FALSE(type.isEmpty());
    // These values are what itumml.trg gives a fresh channel: the translation "None", the prompts
    // "<" and a sub-command prompt, and send character 13.
    EXPECT_EQ(translations, QStringList({"None"}));
    EXPECT_EQ(shown.join(","), "<,--(32)MORE(32)--|sub");
    EXPECT_EQ(send, "13");

    QStringList reopened;
    show([&](QDialog& sheet) {
        reopened = promptsOf(sheet);
        click(sheet, "Cancel");
    });
    // The new entry, marked as a sub-command prompt, went to list 2.
    EXPECT_EQ(reopened.join(","), "<,--(32)MORE(32)--|sub,ENTER(32)<(13)|sub");
}

TEST_F(TargetPage, ASendCharacterAbove255LeavesTheCharacterAsItWas)
{
    struct Case {
        QString typed;
        QString kept;
    };
    // Each case reads back what the one before saved, so order matters: 300 keeps the default 13,
    // 10 is stored, 256 keeps that 10, and 255, the highest value, is stored.
    const Case cases[] = {{"300", "13"}, {"10", "10"}, {"256", "10"}, {"255", "255"}};
    for (const Case& c : cases) {
        show([&](QDialog& sheet) {
            type(sheet, "sendChar", c.typed);
            click(sheet, "OK");
        });
        QString send;
        show([&](QDialog& sheet) {
            send = child<QLineEdit>(sheet, "sendChar")->text();
            click(sheet, "Cancel");
        });
        EXPECT_EQ(send, c.kept) << c.typed.toStdString();
    }
}

TEST_F(TargetPage, RestoreDefaultsAndApplyBringBackTheDriversPromptsAndCharacters)
{
    show([&](QDialog& sheet) {
        QListWidget* list = child<QListWidget>(sheet, "prompts");
        list->setCurrentRow(0);
        // Row 0 is the "<" prompt, which is why the next sheet shows only the sub-command prompt.
        click(sheet, "deletePrompt");
        type(sheet, "connectChar", "7");
        click(sheet, "OK");
    });
    QStringList changed;
    QStringList restored;
    QString connect;
    show([&](QDialog& sheet) {
        changed = promptsOf(sheet);
        // Restore Defaults brings back the driver's prompts, and OK saves them; the third sheet
        // also shows a connect character other than the 7 saved by the first sheet.
        click(sheet, "restoreDefaults");
        restored = promptsOf(sheet);
        click(sheet, "OK");
    });
    show([&](QDialog& sheet) {
        connect = child<QLineEdit>(sheet, "connectChar")->text();
        EXPECT_EQ(promptsOf(sheet), restored);
        click(sheet, "Cancel");
    });
    EXPECT_EQ(changed.join(","), "--(32)MORE(32)--|sub");
    EXPECT_EQ(restored.join(","), "<,--(32)MORE(32)--|sub");
    EXPECT_NE(connect, "7");
}

TEST_F(TargetPage, TheSixteenthPromptDisablesAddAndDeletingOneEnablesIt)
{
    std::vector<bool> addEnabled;
    show([&](QDialog& sheet) {
        QAbstractButton* add = child<QAbstractButton>(sheet, "addPrompt");
        // The limit of 20 ends the loop if Add never disables; it should disable at 16, counting
        // the two driver prompts.
        while (add->isEnabled() && child<QListWidget>(sheet, "prompts")->count() < 20) {
            click(sheet, "addPrompt");
        }
        addEnabled.push_back(add->isEnabled());
        EXPECT_EQ(child<QListWidget>(sheet, "prompts")->count(), 16);
        click(sheet, "deletePrompt");
        addEnabled.push_back(add->isEnabled());
        EXPECT_EQ(child<QListWidget>(sheet, "prompts")->count(), 15);
        // Cancel discards the added prompts, leaving the saved channel untouched.
        click(sheet, "Cancel");
    });
    EXPECT_EQ(addEnabled, (std::vector<bool>{false, true}));
}

}  // namespace
