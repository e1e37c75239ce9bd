/*
 * Builds the property sheet's "General" page as a Qt widget and hands it to the sheet through an
 * NCPROPPAGE record. The record carries the channel handle as its value, and the page procedure
 * uses that value to find the channel again when the sheet sends notifications. When the user
 * applies, the procedure writes the name and owner edits back into the channel's properties. The
 * dates, file name and ID parts are read once, when the page is built, and are shown as labels
 * only.
 */
#include "norvel/general_page.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <optional>
#include <string>

#include "norvel/channel.h"
#include "norvel/channel_table.h"
#include "norvel/sheet_rules.h"
#include "vireo/app.h"

namespace mirabo::norvel {

namespace {

constexpr int kHelpGeneral = 257;
constexpr int kTextLimit = 99;

// Converts with the local 8-bit encoding, which is the encoding the apply step uses to turn edited
// text back into bytes.
QString text(const std::string& s)
{
    return QString::fromLocal8Bit(s.data(), static_cast<qsizetype>(s.size()));
}

// A time counts only when Get returns exactly sizeof(NCTIME) bytes; a missing or short value gives
// nullopt, and the page then shows an empty date.
std::optional<NCTIME> timeOf(const Channel& channel, const NCGUID& key)
{
    NCTIME time{};
    if (channel.properties.Get(toKey(key), 0, &time, sizeof time) != sizeof time)
        return std::nullopt;
    return time;
}

// The edit's object name is the key the page procedure later uses with findChild, so it must match
// the names passed to store there.
QLineEdit* editable(QWidget* page, const char* name, const std::optional<std::string>& value)
{
    auto* edit = new QLineEdit(page);
    edit->setObjectName(QString::fromLatin1(name));
    // Caps input at kTextLimit (99) characters, the same limit used when the ID parts are read.
    edit->setMaxLength(kTextLimit);
    edit->setText(text(value.value_or("")));
    return edit;
}

QLabel* shown(QWidget* page, const char* name, const QString& value)
{
    auto* label = new QLabel(value, page);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Help notifications record the page's help topic in the application; apply notifications save the
// edits; every other code is ignored, and the procedure returns 0 in all cases.
int32_t generalPageProcedure(void* window, const NCPAGENOTIFY* notify, uint32_t value)
{
    auto* page = static_cast<QWidget*>(window);
    if (notify->code == NCPN_HELP) {
        if (vireo::TApp* app = vireo::TApp::Get())
            app->lastHelpTopic = kHelpGeneral;
        return 0;
    }
    if (notify->code != NCPN_APPLY)
        return 0;
    // value is the channel handle placed in the record by addGeneralPage; when no channel with
    // that handle exists any more, nothing is saved.
    const std::shared_ptr<Channel> channel = findChannel(value);
    if (!channel)
        return 0;
    const auto store = [&](const char* field, const NCGUID& key) {
        const auto* edit = page->findChild<QLineEdit*>(QString::fromLatin1(field));
        setText(channel->properties, key, 0, edit->text().toLocal8Bit().toStdString());
    };
    store("channelName", NCPROP_NAME);
    store("owner", NCPROP_OWNER);
    return 0;
}

}  // namespace

// The widgets are parented to the page, so deleting the page also deletes all of them.
uint32_t addGeneralPage(void* sheet, NCCHANNEL handle, const Channel& channel)
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("generalPage"));
    auto* form = new QFormLayout(page);
    auto* name = editable(page, "channelName", getText(channel.properties, NCPROP_NAME, 0));
    auto* owner = editable(page, "owner", getText(channel.properties, NCPROP_OWNER, 0));
    form->addRow(QStringLiteral("&Channel name:"), name);
    form->addRow(QStringLiteral("&Owned by:"), owner);
    const auto dateOf = [&](const NCGUID& key) {
        const auto time = timeOf(channel, key);
        return time ? text(sheetDateText(*time)) : QString();
    };
    form->addRow(QStringLiteral("Created:"), shown(page, "created", dateOf(NCPROP_CREATED)));
    form->addRow(QStringLiteral("Last modified:"), shown(page, "modified", dateOf(NCPROP_MODIFIED)));
    form->addRow(QStringLiteral("File name:"),
        shown(page, "fileName", channel.fileName.empty() ? QStringLiteral("-") : text(channel.fileName)));
    // Reads entry index of the channel ID property, capped at kTextLimit characters; an entry that
    // is missing shows as an empty label.
    const auto idText = [&](uint32_t index) {
        return text(getText(channel.properties, NCPROP_CHANNEL_ID, index, kTextLimit).value_or(""));
    };
    form->addRow(QStringLiteral("Configuration:"), shown(page, "configuration", idText(4)));
    form->addRow(QStringLiteral("Element name:"), shown(page, "elementName", idText(3)));

    NCPROPPAGE record{};
    record.size = sizeof record;
    record.window = page;
    record.procedure = generalPageProcedure;
    // Lets generalPageProcedure recover the channel through findChannel.
    record.value = static_cast<uint32_t>(handle);
    record.name = "General";
    record.description = "Define general channel settings";
    record.parent = NCPP_ROOT;
    record.insertAfter = NCPP_FIRST;
    record.pageNumber = NCPAGE_GENERAL;
    const uint32_t item = NCAddPropertyPage(sheet, &record);
    // A result of 0 means the sheet did not add the page, so the page is deleted here to avoid
    // leaking it.
    if (!item)
        delete page;
    return item;
}

}  // namespace mirabo::norvel
