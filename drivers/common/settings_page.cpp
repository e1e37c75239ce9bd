/*
 * Builds a Qt form page whose fields edit named entries of a channel's protocol parameter list and
 * writes the edits back when the sheet sends Apply. offerSettingsPage creates the page, one editor
 * per field and a heap PageState carried in a dynamic property of the page; pageProcedure later
 * reads the current list again, merges each field's value into it with withParam and stores the
 * result. The state is deleted by the page's destroyed signal, so it lives exactly as long as the
 * page.
 */
#include "drivers/common/settings_page.h"

#include <QComboBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QWidget>
#include <cstring>
#include <strings.h>

#include "drivers/common/param_list.h"

namespace mirabo::drivers {

namespace {

// Name of the dynamic property holding the PageState pointer, which pageProcedure reads back from
// the window it is given.
constexpr const char* kStateProperty = "settingsPage";

struct PageState {
    NCCHANNEL channel;
    NCGETPROPPROC getProp;
    NCSETPROPPROC setProp;
    // The editors are children of the page, so these pointers stay valid while the page, and with
    // it this state, exists.
    std::vector<std::pair<std::string, QWidget*>> fields;  // param, editor
};

std::string paramsOf(const PageState& state)
{
    // At most 4095 bytes are asked for, so the zeroed last byte always ends the text.
    char text[4096] = {};
    state.getProp(state.channel, &NCPROP_PROTOCOL_PARAMS, 0, text, sizeof text - 1);
    return text;
}

std::string valueOf(QWidget* editor)
{
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        return edit->text().trimmed().toStdString();
    // Any editor that is not a line edit is a combo box, the only other kind offerSettingsPage
    // creates; only line edit text is trimmed.
    return static_cast<QComboBox*>(editor)->currentText().toStdString();
}

int32_t pageProcedure(void* window, const NCPAGENOTIFY* notify, uint32_t)
{
    auto* page = static_cast<QWidget*>(window);
    auto* state = static_cast<PageState*>(page->property(kStateProperty).value<void*>());
    // Only Apply acts; other notifications, and a page without state, just return 0.
    if (!state || notify->code != NCPN_APPLY)
        return 0;
    // The list is read again at Apply, so entries the page has no field for keep their current
    // values.
    std::string params = paramsOf(*state);
    for (const auto& [param, editor] : state->fields)
        params = withParam(params, param, valueOf(editor));
    state->setProp(state->channel, &NCPROP_PROTOCOL_PARAMS, 0, params.c_str(),
        params.empty() ? 0 : static_cast<uint32_t>(params.size() + 1));
    return 0;
}

}  // namespace

std::string withParam(const std::string& params, const std::string& name, const std::string& value)
{
    std::string out;
    bool done = false;
    // Every entry is written back quoted, so a=1 in the input comes out as a="1".
    const auto append = [&](const std::string& n, const std::string& v) {
        if (!out.empty())
            out += ",";
        out += n + "=\"" + v + "\"";
    };
    const ParamList list = ParamList::parse(params);
    for (const auto& [n, v] : list.entries()) {
        // Only the first entry with the name (case ignored) is replaced, in its place, and later
        // ones are dropped: x="1",X="2" with value 5 becomes x="5"; an empty value removes them
        // all.
        if (strcasecmp(n.c_str(), name.c_str()) != 0) {
            append(n, v);
        } else if (!done) {
            done = true;
            if (!value.empty())
                append(name, value);
        }
    }
    // A name not present yet is appended at the end.
    if (!done && !value.empty())
        append(name, value);
    return out;
}

int32_t offerSettingsPage(COMMCHANNEL* record, PROTOCOLADDPAGEPROC addPage, const char* name,
    const char* description, const std::vector<PageField>& fields)
{
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    auto* state = new PageState{record->channel, record->getProp, record->setProp, {}};
    QObject::connect(page, &QObject::destroyed, [state] { delete state; });
    page->setProperty(kStateProperty, QVariant::fromValue(static_cast<void*>(state)));
    const ParamList current = ParamList::parse(paramsOf(*state));
    auto* form = new QFormLayout(page);
    for (const PageField& field : fields) {
        const QString value = QString::fromStdString(current.value(field.param).value_or(""));
        QWidget* editor;
        if (field.choices.empty()) {
            auto* edit = new QLineEdit(value, page);
            if (field.number)
                edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
            editor = edit;
        } else {
            auto* box = new QComboBox(page);
            // An editable box lets a number not among the choices be typed.
            box->setEditable(field.number);
            for (const std::string& choice : field.choices)
                box->addItem(QString::fromStdString(choice));
            if (!value.isEmpty()) {
                // MatchFixedString compares ignoring case; when no choice matches and the box is
                // not editable, its first choice stays selected.
                const int at = box->findText(value, Qt::MatchFixedString);
                if (at >= 0)
                    box->setCurrentIndex(at);
                else if (box->isEditable())
                    box->setEditText(value);
            }
            editor = box;
        }
        editor->setObjectName(QString::fromStdString(field.param));
        form->addRow(QString::fromStdString(field.label), editor);
        state->fields.emplace_back(field.param, editor);
    }
    NCPROPPAGE description_{};
    description_.size = sizeof description_;
    description_.window = page;
    description_.procedure = pageProcedure;
    // The channel handle is passed again as the page's value, narrowed to 32 bits.
    description_.value = static_cast<uint32_t>(record->channel);
    description_.name = name;
    description_.description = description;
    const int32_t added = addPage(record, &description_);
    // Deleting a refused page also frees its state through the destroyed connection.
    if (!added)
        delete page;
    return added;
}

}  // namespace mirabo::drivers
