// The "Target" page of the channel property sheet: the exchange type (a
// target type of an installed target driver), its control characters and
// prompts, and the translation file.

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "mml.h"
#include "mml/module_state.h"
#include "mml/prompt_display.h"
#include "mml/target_driver.h"

namespace mirabo::mml {

namespace {

// Kinds of prompt change that apply() acts on: kChangeNone leaves the driver's lists alone,
// kChangeEdited writes the page's lists, and kChangeDefaults clears both lists in the driver.
// Prompts and sub-prompts share the one list widget, so the cap of 16 counts both kinds together.
constexpr int kMaxPrompts = 16;
// Name of the dynamic property on the page widget that holds a raw pointer to its TargetPage;
// pageProcedure finds the state through it.
constexpr const char* kStateProperty = "targetPage";
constexpr int kChangeNone = 0;
constexpr int kChangeEdited = 1;
constexpr int kChangeDefaults = 2;

// One row of the type combo box; choices_ holds these in the same order as the combo rows, so a
// row number indexes both.
struct TypeChoice {
    std::string file;  // base name of the driver file
    int32_t index;
};

// Each control character edit is parented to the page and takes up to 6 characters; apply() only
// takes text that parses as a number below 256.
QLineEdit* numberEdit(QWidget* page, const char* name)
{
    auto* edit = new QLineEdit(page);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(6);
    return edit;
}

// Channel kind words 3 and 4 belong to the target.
void writeKindValues(NCCHANNEL channel, uint32_t a, uint32_t b)
{
    // Reads the whole status record, replaces only words 3 and 4 and writes it back, so the other
    // words keep their values. If the read fills nothing, the zeroed record is written back with
    // just these two words set.
    NCSTATUS status{};
    NCGetProp(channel, &NCPROP_STATUS, 0, &status, sizeof status);
    status.field[3] = static_cast<int32_t>(a);
    status.field[4] = static_cast<int32_t>(b);
    NCSetProp(channel, &NCPROP_STATUS, 0, &status, sizeof status);
}

// State of one Target page. Its QObject parent is the page widget, so it is deleted with the page.
class TargetPage : public QObject {
public:
    TargetPage(QWidget* page, NCCHANNEL channel);
    ~TargetPage() override;
    int32_t Notify(int32_t code);

private:
    void selectType(int row, bool opening);
    void showSettings();
    void clearSettings();
    void entryChosen();
    void mark() { change_ = kChangeEdited; }
    void apply();
    void releaseDriver();
    std::vector<std::string> promptList(int data) const;

    QWidget* page_;
    NCCHANNEL channel_;
    QComboBox* types_;
    QLabel* icon_;
    QPushButton* restore_;
    QLineEdit* send_;
    QLineEdit* connect_;
    QLineEdit* release_;
    QCheckBox* breakOn_;
    QLineEdit* break_;
    QListWidget* prompts_;
    QLineEdit* promptText_;
    QCheckBox* subCommand_;
    QPushButton* add_;
    QPushButton* delete_;
    QComboBox* translations_;

    std::vector<TypeChoice> choices_;
    std::unique_ptr<TargetDriver> driver_;
    // Row whose driver is loaded, or -1 before any selection.
    int selected_ = -1;
    int stored_ = -1;  // the row of the channel's stored selection
    std::string storedTranslation_;
    int change_ = kChangeNone;
    // Passed to the driver's done call; only apply() sets it, so settings changed on the page are
    // kept only after an apply.
    bool keep_ = false;
    // Set while the code itself fills the prompt edit, check box and list, so their handlers
    // neither rewrite the current item nor mark the page edited.
    bool busy_ = false;
    // The driver's info values when the page opened on the stored type; NCPN_RESET writes them
    // back into status words 3 and 4.
    uint32_t openingA_ = 0;
    uint32_t openingB_ = 0;
};

// The sheet calls this with the page widget. Once the destructor has cleared the property, the
// pointer is null and every code gets 0.
int32_t pageProcedure(void* window, const NCPAGENOTIFY* notify, uint32_t)
{
    auto* page = static_cast<QWidget*>(window);
    auto* state = static_cast<TargetPage*>(page->property(kStateProperty).value<void*>());
    return state ? state->Notify(notify->code) : 0;
}

TargetPage::TargetPage(QWidget* page, NCCHANNEL channel)
    : QObject(page)
    , page_(page)
    , channel_(channel)
{
    // Stored before anything else, so pageProcedure can reach the state as soon as the page
    // exists.
    page->setProperty(kStateProperty, QVariant::fromValue(static_cast<void*>(this)));
    auto* outer = new QVBoxLayout(page);
    auto* typeRow = new QHBoxLayout;
    auto* typeLabel = new QLabel(QStringLiteral("&Target exchange type:"), page);
    types_ = new QComboBox(page);
    types_->setObjectName(QStringLiteral("targetTypes"));
    typeLabel->setBuddy(types_);
    icon_ = new QLabel(page);
    icon_->setObjectName(QStringLiteral("targetIcon"));
    typeRow->addWidget(typeLabel);
    typeRow->addWidget(types_, 1);
    typeRow->addWidget(icon_);
    outer->addLayout(typeRow);
    restore_ = new QPushButton(QStringLiteral("&Restore default settings"), page);
    restore_->setObjectName(QStringLiteral("restoreDefaults"));
    outer->addWidget(restore_, 0, Qt::AlignRight);

    auto* group = new QGroupBox(QStringLiteral("Control characters:"), page);
    auto* grid = new QGridLayout(group);
    send_ = numberEdit(page, "sendChar");
    connect_ = numberEdit(page, "connectChar");
    release_ = numberEdit(page, "releaseChar");
    breakOn_ = new QCheckBox(QStringLiteral("&Break:"), page);
    breakOn_->setObjectName(QStringLiteral("breakOn"));
    break_ = numberEdit(page, "breakChar");
    const auto labelled = [&](const char* text, QLineEdit* edit, int row, int column) {
        auto* label = new QLabel(QString::fromLatin1(text), group);
        label->setBuddy(edit);
        grid->addWidget(label, row, column);
        grid->addWidget(edit, row, column + 1);
    };
    labelled("&Send:", send_, 0, 0);
    labelled("&Connect:", connect_, 0, 2);
    labelled("&Release:", release_, 1, 0);
    grid->addWidget(breakOn_, 1, 2);
    grid->addWidget(break_, 1, 3);
    outer->addWidget(group);

    auto* promptsLabel = new QLabel(QStringLiteral("&Prompts:"), page);
    outer->addWidget(promptsLabel);
    auto* promptRow = new QHBoxLayout;
    prompts_ = new QListWidget(page);
    prompts_->setObjectName(QStringLiteral("prompts"));
    promptsLabel->setBuddy(prompts_);
    auto* promptSide = new QVBoxLayout;
    promptText_ = new QLineEdit(page);
    promptText_->setObjectName(QStringLiteral("promptText"));
    subCommand_ = new QCheckBox(QStringLiteral("Sub-cmd."), page);
    subCommand_->setObjectName(QStringLiteral("subCommand"));
    add_ = new QPushButton(QStringLiteral("&Add"), page);
    add_->setObjectName(QStringLiteral("addPrompt"));
    delete_ = new QPushButton(QStringLiteral("&Delete"), page);
    delete_->setObjectName(QStringLiteral("deletePrompt"));
    promptSide->addWidget(promptText_);
    promptSide->addWidget(subCommand_);
    promptSide->addWidget(add_);
    promptSide->addWidget(delete_);
    promptSide->addStretch(1);
    promptRow->addWidget(prompts_, 1);
    promptRow->addLayout(promptSide);
    outer->addLayout(promptRow, 1);

    auto* translationRow = new QHBoxLayout;
    auto* translationLabel = new QLabel(QStringLiteral("&Translation file:"), page);
    translations_ = new QComboBox(page);
    translations_->setObjectName(QStringLiteral("translations"));
    translationLabel->setBuddy(translations_);
    translationRow->addWidget(translationLabel);
    translationRow->addWidget(translations_, 1);
    outer->addLayout(translationRow);

    // The type list, by display name, each type with its driver file.
    NCDRIVER stored{};
    // Counts as stored only when the read returned the full record. The last byte of driverFile is
    // then forced to zero, so the comparison below stays inside the array.
    const bool hasStored = NCGetProp(channel_, &NCPROP_TARGET, 0, &stored, sizeof stored) == sizeof stored;
    stored.driverFile[sizeof stored.driverFile - 1] = '\0';
    struct Row {
        std::string name;
        TypeChoice choice;
    };
    std::vector<Row> rows;
    // Flattens the catalogue into one row per offered type; several types of one driver file share
    // that file's base name.
    for (const CatalogueEntry& entry : state().catalogue) {
        const std::string file = std::filesystem::path(entry.path).filename().string();
        for (const CatalogueType& type : entry.types)
            rows.push_back({type.name, {file, type.index}});
    }
    // Sorted by display name only. stable_sort keeps catalogue order among equal names, so two
    // drivers that both offer a type of the same name stay in catalogue order.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.name < b.name; });
    for (const Row& row : rows) {
        types_->addItem(QString::fromLocal8Bit(row.name.c_str()));
        choices_.push_back(row.choice);
        // The stored choice is matched by driver file base name and type index, not by display
        // name.
        if (hasStored && row.choice.file == stored.driverFile && row.choice.index == stored.variant)
            stored_ = static_cast<int>(choices_.size()) - 1;
    }
    // With no match stored_ stays -1, and the combo box shows no selection.
    types_->setCurrentIndex(stored_);

    char translation[NC_TEXT_SIZE] = {};
    // Reads at most one byte less than the buffer, so the zeroed last byte always ends the string.
    NCGetProp(channel_, &MMLPROP_TRANSLATION, 0, translation, sizeof translation - 1);
    storedTranslation_ = translation;
    translations_->addItem(QStringLiteral("None"));
    for (const std::string& name : mirabo::platform::listFiles(state().directory, "*.xlt"))
        translations_->addItem(QString::fromLocal8Bit(name.c_str()));
    // Row 0, "None", stands for an empty stored name. A stored name that is not among the listed
    // .xlt files makes findText give -1, which std::max turns into 0.
    const int at = storedTranslation_.empty()
        ? 0
        : translations_->findText(QString::fromLocal8Bit(storedTranslation_.c_str()));
    translations_->setCurrentIndex(std::max(at, 0));

    // opening is true only here, so only the stored type's values become the reset values.
    if (stored_ >= 0)
        selectType(stored_, true);
    else
        clearSettings();

    // activated fires only on a user choice. Choosing the row already loaded does nothing;
    // otherwise the loaded driver would be released and its unapplied edits lost.
    QObject::connect(types_, &QComboBox::activated, this, [this](int row) {
        if (row != selected_)
            selectType(row, false);
    });
    QObject::connect(prompts_, &QListWidget::currentRowChanged, this, [this] { entryChosen(); });
    QObject::connect(prompts_, &QListWidget::itemDoubleClicked, this, [this] { promptText_->setFocus(); });
    // textEdited fires only for typing, not for setText, so the item follows the user's edits
    // alone.
    QObject::connect(promptText_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (QListWidgetItem* item = prompts_->currentItem(); item && !busy_) {
            item->setText(text);
            mark();
        }
    });
    QObject::connect(subCommand_, &QCheckBox::toggled, this, [this](bool on) {
        if (QListWidgetItem* item = prompts_->currentItem(); item && !busy_) {
            // UserRole 0 marks a prompt and 1 a sub-prompt; promptList() splits the list by this
            // value.
            item->setData(Qt::UserRole, on ? 1 : 0);
            mark();
        }
    });
    QObject::connect(add_, &QPushButton::clicked, this, [this] {
        // A new entry starts as a plain prompt with the text "*". Making it current runs
        // entryChosen(), and selecting all of the edit's text lets the first keystroke replace it.
        auto* item = new QListWidgetItem(QStringLiteral("*"), prompts_);
        item->setData(Qt::UserRole, 0);
        prompts_->setCurrentItem(item);
        promptText_->setFocus();
        promptText_->selectAll();
        add_->setEnabled(prompts_->count() < kMaxPrompts);
        mark();
    });
    QObject::connect(delete_, &QPushButton::clicked, this, [this] {
        const int row = prompts_->currentRow();
        if (row < 0)
            return;
        delete prompts_->takeItem(row);
        // Selects the row that moved into the deleted one's place, or the new last row. On an
        // emptied list this is -1, which clears the selection and disables the entry controls.
        prompts_->setCurrentRow(std::min(row, prompts_->count() - 1));
        add_->setEnabled(prompts_->count() < kMaxPrompts);
        mark();
    });
    QObject::connect(breakOn_, &QCheckBox::toggled, this, [this](bool on) { break_->setEnabled(on); });
    // Has the driver reset its init record, then refreshes the page. kChangeDefaults makes
    // showSettings() read the default strings and makes apply() clear both lists.
    QObject::connect(restore_, &QPushButton::clicked, this, [this] {
        if (!driver_ || !driver_->handle)
            return;
        driver_->fn.setDefaults(driver_->handle, &driver_->init);
        change_ = kChangeDefaults;
        showSettings();
    });
}

// The property is cleared first, so pageProcedure no longer reaches this object. A driver still
// held is released with keep_, which stays false unless apply() ran.
TargetPage::~TargetPage()
{
    page_->setProperty(kStateProperty, QVariant());
    releaseDriver();
}

// Calls done with the keep flag once and nulls the handle, so a driver is never done twice before
// it is freed.
void TargetPage::releaseDriver()
{
    if (driver_ && driver_->handle) {
        driver_->fn.done(driver_->handle, keep_ ? 1 : 0);
        driver_->handle = nullptr;
    }
    driver_.reset();
}

// The previous driver is released before the new one loads. The code does not check
// loadTargetDriver's return; an empty driver_ is taken as failure.
void TargetPage::selectType(int row, bool opening)
{
    releaseDriver();
    selected_ = row;
    const TypeChoice& choice = choices_[static_cast<size_t>(row)];
    loadTargetDriver(state().directory, choice.file.c_str(), choice.index, channel_, nullptr, driver_);
    {
        // Blocks currentRowChanged while the list empties, so entryChosen() does not run on a
        // half-cleared page.
        const QSignalBlocker quiet(prompts_);
        prompts_->clear();
        promptText_->clear();
    }
    if (!driver_) {
        icon_->clear();
        clearSettings();
        return;
    }
    icon_->setPixmap(page_->style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    showSettings();
    if (opening) {
        openingA_ = driver_->info.valueA;
        openingB_ = driver_->info.valueB;
    }
    // The channel's status words change as soon as a type is chosen, not only on apply; NCPN_RESET
    // undoes this with the opening values.
    writeKindValues(channel_, driver_->info.valueA, driver_->info.valueB);
}

void TargetPage::clearSettings()
{
    for (QLineEdit* edit : {send_, connect_, release_, break_, promptText_})
        edit->clear();
    breakOn_->setChecked(false);
}

// Each control word holds the character in its TRG_CTRL_CHAR_MASK bits and flags beside it.
// TRG_CTRL_CHANGEABLE enables the edit; for Break, TRG_CTRL_USED also sets the check box, and the
// Break edit is enabled only when both flags are set.
void TargetPage::showSettings()
{
    busy_ = true;
    const TRGINIT& init = driver_->init;
    const auto show = [](QLineEdit* edit, uint32_t word) {
        edit->setText(QString::number(word & TRG_CTRL_CHAR_MASK));
        edit->setEnabled((word & TRG_CTRL_CHANGEABLE) != 0);
    };
    show(send_, init.ctrlSend);
    show(connect_, init.ctrlConnect);
    show(release_, init.ctrlRelease);
    break_->setText(QString::number(init.ctrlBreak & TRG_CTRL_CHAR_MASK));
    breakOn_->setChecked((init.ctrlBreak & TRG_CTRL_USED) != 0);
    breakOn_->setEnabled((init.ctrlBreak & TRG_CTRL_CHANGEABLE) != 0);
    break_->setEnabled((init.ctrlBreak & TRG_CTRL_CHANGEABLE) && (init.ctrlBreak & TRG_CTRL_USED));

    // After Restore, the driver is asked for its default strings instead of the current ones.
    const bool defaults = change_ == kChangeDefaults;
    prompts_->clear();
    // Prompts are listed first and sub-prompts after them, each tagged with its kind in UserRole.
    for (uint32_t list : {TRG_LIST_PROMPT, TRG_LIST_SUBPROMPT}) {
        for (const std::string& prompt :
            unpackStrings(driver_->fn.getStrings(driver_->handle, list, defaults))) {
            auto* item = new QListWidgetItem(QString::fromLatin1(toDisplayForm(prompt).c_str()), prompts_);
            item->setData(Qt::UserRole, list == TRG_LIST_PROMPT ? 0 : 1);
        }
    }
    add_->setEnabled(prompts_->count() < kMaxPrompts);
    // After a refill no row is current, so Delete, the text edit and Sub-cmd stay disabled until
    // entryChosen() runs for a chosen row.
    delete_->setEnabled(false);
    promptText_->setEnabled(false);
    promptText_->clear();
    subCommand_->setEnabled(false);
    busy_ = false;
}

// Fills the edit and the check box from the current item under busy_, so their handlers do not
// write back, then enables the three entry controls only when an item is current.
void TargetPage::entryChosen()
{
    QListWidgetItem* item = prompts_->currentItem();
    busy_ = true;
    promptText_->setText(item ? item->text() : QString());
    subCommand_->setChecked(item && item->data(Qt::UserRole).toInt() == 1);
    busy_ = false;
    for (QWidget* w : std::initializer_list<QWidget*>{delete_, promptText_, subCommand_})
        w->setEnabled(item != nullptr);
}

// Collects, in list order, the texts whose UserRole equals data, turned back from display form
// into the driver's form.
std::vector<std::string> TargetPage::promptList(int data) const
{
    std::vector<std::string> list;
    for (int row = 0; row < prompts_->count(); ++row) {
        const QListWidgetItem* item = prompts_->item(row);
        if (item->data(Qt::UserRole).toInt() == data)
            list.push_back(fromDisplayForm(item->text().toLatin1().toStdString()));
    }
    return list;
}

void TargetPage::apply()
{
    if (selected_ >= 0) {
        const TypeChoice& choice = choices_[static_cast<size_t>(selected_)];
        // The stored record is read first so that its other fields are written back unchanged.
        // driverFile is zeroed before the copy, so the name always ends with a zero byte.
        NCDRIVER selection{};
        NCGetProp(channel_, &NCPROP_TARGET, 0, &selection, sizeof selection);
        std::memset(selection.driverFile, 0, sizeof selection.driverFile);
        std::strncpy(selection.driverFile, choice.file.c_str(), sizeof selection.driverFile - 1);
        selection.variant = choice.index;
        NCSetProp(channel_, &NCPROP_TARGET, 0, &selection, sizeof selection);
    }
    // Without a loaded driver only the type selection is written; the translation and the control
    // characters stay as they were.
    if (!driver_)
        return;
    const std::string translation = translations_->currentText().toStdString();
    const std::string chosen = translation == "None" ? std::string() : translation;
    // Written only when changed: an empty choice removes the value (null, size 0), and any other
    // name is stored with its terminating zero.
    if (chosen != storedTranslation_) {
        if (chosen.empty())
            NCSetProp(channel_, &MMLPROP_TRANSLATION, 0, nullptr, 0);
        else
            NCSetProp(
                channel_, &MMLPROP_TRANSLATION, 0, chosen.c_str(), static_cast<uint32_t>(chosen.size() + 1));
    }
    TRGINIT& init = driver_->init;
    // Text that does not parse, or a value of 256 or more, leaves the word unchanged. Otherwise
    // only the old CHANGEABLE flag is kept, and the new character and USED are added. For example,
    // "300" is ignored, while "10" with used gives CHANGEABLE (if it was set) | 10 | USED.
    const auto take = [](QLineEdit* edit, uint32_t& word, bool used) {
        bool ok = false;
        const uint value = edit->text().toUInt(&ok);
        if (!ok || value >= 256)
            return;
        word = (word & TRG_CTRL_CHANGEABLE) | value | (used ? TRG_CTRL_USED : 0);
    };
    take(send_, init.ctrlSend, true);
    take(connect_, init.ctrlConnect, true);
    take(release_, init.ctrlRelease, true);
    take(break_, init.ctrlBreak, breakOn_->isChecked());
    // Also clears USED when the Break text was rejected and the old word was kept.
    if (!breakOn_->isChecked())
        init.ctrlBreak &= ~TRG_CTRL_USED;
    // Makes the release at the end of apply() keep the driver's settings.
    keep_ = true;

    int change = change_;
    // An empty prompt list is applied as defaults: both driver lists are cleared instead of being
    // set to empty packs.
    if (prompts_->count() == 0)
        change = kChangeDefaults;
    if (change == kChangeDefaults) {
        driver_->fn.setStrings(driver_->handle, TRG_LIST_PROMPT, nullptr);
        driver_->fn.setStrings(driver_->handle, TRG_LIST_SUBPROMPT, nullptr);
    } else if (change == kChangeEdited) {
        driver_->fn.setStrings(driver_->handle, TRG_LIST_PROMPT, packStrings(promptList(0)).c_str());
        driver_->fn.setStrings(driver_->handle, TRG_LIST_SUBPROMPT, packStrings(promptList(1)).c_str());
    }
    // The name is copied into a zeroed record with at most size minus 1 bytes, so it stays
    // terminated; a null driver name gives an empty one.
    MMLTARGETSUMMARY summary{};
    summary.size = sizeof summary;
    summary.valueA = driver_->info.valueA;
    summary.valueB = driver_->info.valueB;
    std::strncpy(summary.name, driver_->info.name ? driver_->info.name : "", sizeof summary.name - 1);
    NCSetProp(channel_, &MMLPROP_TARGET_SUMMARY, 0, &summary, sizeof summary);
    // The driver keeps its settings in the channel when it is done; done
    // here, so that the sheet writes them to the channel file with the rest.
    releaseDriver();
}

// Apply writes the page; reset only restores status words 3 and 4. The page always returns 0.
int32_t TargetPage::Notify(int32_t code)
{
    if (code == NCPN_APPLY)
        apply();
    else if (code == NCPN_RESET)
        writeKindValues(channel_, openingA_, openingB_);
    return 0;
}

}  // namespace

}  // namespace mirabo::mml

// Channel 0 gives no page. If the sheet refuses the page, deleting the widget also deletes its
// TargetPage child. Returns 1 when the page was added.
extern "C" MML_API int32_t CanAddPropSheetPages(NCCHANNEL channel, void* sheet)
{
    if (channel == 0)
        return 0;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("targetPage"));
    new mirabo::mml::TargetPage(page, channel);
    NCPROPPAGE record{};
    record.size = sizeof record;
    record.templateId = 769;
    record.window = page;
    record.procedure = mirabo::mml::pageProcedure;
    record.value = static_cast<uint32_t>(channel);
    record.name = "Target";
    record.description = "Select the target exchange type";
    record.parent = NCPP_ROOT;
    record.insertAfter = NCPP_LAST;
    record.pageNumber = NCPAGE_TARGET;
    if (!NCAddPropertyPage(sheet, &record)) {
        delete page;
        return 0;
    }
    return 1;
}
