// The "Protocol" page of the channel property sheet: the protocol driver and
// protocol of the channel, the automated-login switch with the login
// engine's page, and the pages of the chosen driver below it.

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QStandardItemModel>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/msgwnd.h"
#include "trelan.h"
#include "trelan/channel_state.h"
#include "trelan/errors.h"
#include "trelan/module_state.h"
#include "trelan/protocol_catalogue.h"
#include "trelan_login.h"

namespace mirabo::trelan {

namespace {

// The number of pages one driver may add; AddDriverPage refuses any call beyond it.
constexpr int kMaxDriverPages = 16;
// Size of the buffer for the driver's configuration text, which the destructor writes to the
// channel.
constexpr uint32_t kConfigTextSize = 200;
// Name of the Qt dynamic property that carries the ProtocolPage pointer on the page widget; the C
// callbacks below find the page's state through it.
constexpr const char* kStateProperty = "protocolPage";

// Binds only the entry points the page calls: information, start-up, shutdown, configuration text
// and error. Every other slot in functions_ stays null.
void bindAll(mirabo::platform::Module& module, PROTOCOLFUNCTIONS& f)
{
    f.info = module.function<PROTOCOLINFOPROC>("PROTOCOLInfo");
    f.startUp = module.function<PROTOCOLSTARTUPPROC>("PROTOCOLStartUp");
    f.shutdown = module.function<PROTOCOLSHUTDOWNPROC>("PROTOCOLShutdown");
    f.configInfo = module.function<PROTOCOLCONFIGINFOPROC>("PROTOCOLConfigInfo");
    f.error = module.function<PROTOCOLERRORPROC>("PROTOCOLError");
}

// Words 1 and 2 of the channel kind property belong to the protocol.
void writeKindValues(NCCHANNEL channel, uint32_t a, uint32_t b)
{
    // The status is read first and written back whole, so only words 1 and 2 change.
    NCSTATUS status{};
    NCGetProp(channel, &NCPROP_STATUS, 0, &status, sizeof status);
    status.field[1] = static_cast<int32_t>(a);
    status.field[2] = static_cast<int32_t>(b);
    NCSetProp(channel, &NCPROP_STATUS, 0, &status, sizeof status);
}

// State behind one Protocol page. It is a QObject child of the page widget, so it is destroyed
// together with the page.
class ProtocolPage : public QObject {
public:
    ProtocolPage(QWidget* page, NCCHANNEL channel, void* sheet);
    ~ProtocolPage() override;

    int32_t Notify(int32_t code);
    int32_t AddDriverPage(const NCPROPPAGE& description);
    void Show();

    QWidget* page;
    QComboBox* protocols;
    QLabel* icon;
    QCheckBox* autoLogin;

private:
    void choose(int row);
    void removeDriverPages();
    void unloadPageDriver();
    void apply();
    void destroyLoginPage();
    const ProtocolEntry* entry() const
    {
        // The combo box and catalogue_.entries were filled in the same order, so one row index
        // serves both.
        return selected_ >= 0 ? &catalogue_.entries[static_cast<size_t>(selected_)] : nullptr;
    }

    NCCHANNEL channel_;
    void* sheet_;
    ProtocolCatalogue catalogue_;
    int selected_ = -1;
    // The driver loaded for the page and its page-local record, used when
    // the channel's own record does not run the entry shown.
    std::unique_ptr<mirabo::platform::Module> module_;
    PROTOCOLFUNCTIONS functions_{};
    PROTOCOLINFO info_{};
    // The record handed to a driver that this page starts for itself; inUse_ points either here or
    // at the channel's own record.
    COMMCHANNEL local_{};
    bool localStarted_ = false;
    COMMCHANNEL* inUse_ = nullptr;
    std::vector<uint32_t> driverPages_;
    std::unique_ptr<LOGINDATA> login_;
    QWidget* loginPage_ = nullptr;
    // The kind values of the selection the page opened with; NCPN_RESET writes them back.
    uint32_t openingA_ = 0;
    uint32_t openingB_ = 0;
};

ProtocolPage* pageOf(const COMMCHANNEL* record)
{
    // Follows record->pageWindow to the page widget and reads the state pointer from its property.
    // A record without a page, or a page whose property has been cleared, gives null.
    auto* page = static_cast<QWidget*>(record ? record->pageWindow : nullptr);
    return page ? static_cast<ProtocolPage*>(page->property(kStateProperty).value<void*>()) : nullptr;
}

// Handed to the driver as its page-adding callback. Each call adds one page under the Protocol
// page and returns 1 on success, 0 otherwise.
int32_t addPageProcedure(COMMCHANNEL* record, const void* description)
{
    ProtocolPage* page = pageOf(record);
    if (!page || !description)
        return 0;
    return page->AddDriverPage(*static_cast<const NCPROPPAGE*>(description));
}

int32_t pageProcedure(void* window, const NCPAGENOTIFY* notify, uint32_t)
{
    auto* page = static_cast<QWidget*>(window);
    auto* state = static_cast<ProtocolPage*>(page->property(kStateProperty).value<void*>());
    // The destructor clears the property first, so a notification that arrives during teardown
    // finds no state and returns 0.
    return state ? state->Notify(notify->code) : 0;
}

ProtocolPage::ProtocolPage(QWidget* page_, NCCHANNEL channel, void* sheet)
    : QObject(page_)
    , page(page_)
    , channel_(channel)
    , sheet_(sheet)
{
    // The pointer is published before anything else, so the callbacks can reach this object as
    // soon as the page exists.
    page->setProperty(kStateProperty, QVariant::fromValue(static_cast<void*>(this)));
    auto* form = new QFormLayout(page);
    protocols = new QComboBox(page);
    protocols->setObjectName(QStringLiteral("protocols"));
    icon = new QLabel(page);
    icon->setObjectName(QStringLiteral("protocolIcon"));
    autoLogin = new QCheckBox(QStringLiteral("Automated login"), page);
    autoLogin->setObjectName(QStringLiteral("autoLogin"));
    form->addRow(QStringLiteral("Protocol:"), protocols);
    form->addRow(icon);
    form->addRow(autoLogin);

    NCDRIVER stored{};
    std::string storedFile;
    // The stored selection is used only when the full record was read; otherwise storedFile stays
    // empty and the catalogue selects nothing.
    if (NCGetProp(channel_, &NCPROP_PROTOCOL, 0, &stored, sizeof stored) == sizeof stored) {
        stored.driverFile[sizeof stored.driverFile - 1] = '\0';
        stored.typeName[sizeof stored.typeName - 1] = '\0';
        storedFile = stored.driverFile;
    }
    catalogue_ = readProtocolCatalogue(moduleState().directory, storedFile, stored.variant);
    auto* model = static_cast<QStandardItemModel*>(protocols->model());
    for (const ProtocolEntry& e : catalogue_.entries) {
        if (e.problem.empty()) {
            protocols->addItem(QString::fromLocal8Bit(e.name.c_str()));
            continue;
        }
        // A file that does not load is named with its reason and cannot be
        // chosen.
        protocols->addItem(
            QStringLiteral("%1 (unavailable: %2)")
                .arg(QString::fromLocal8Bit(e.file.c_str()), QString::fromLocal8Bit(e.problem.c_str())));
        // A disabled item cannot be picked, and choose also rejects such rows, so a broken file is
        // shown but never selected.
        model->item(protocols->count() - 1)->setEnabled(false);
    }
    selected_ = catalogue_.selected;
    // Show reuses the module the catalogue kept loaded instead of loading the file a second time.
    module_ = std::move(catalogue_.selectedModule);
    // With no stored selection, selected_ is -1, which leaves the combo box with no current item.
    protocols->setCurrentIndex(selected_);
    if (const ProtocolEntry* e = entry()) {
        openingA_ = e->valueA;
        openingB_ = e->valueB;
        writeKindValues(channel_, e->valueA, e->valueB);
    }
    // The switch stays disabled until Show finds a login engine and builds the login record.
    autoLogin->setEnabled(false);
    QObject::connect(protocols, &QComboBox::activated, this, [this](int row) { choose(row); });
    // Toggling only updates the login record and lets the engine enable or disable its page; the
    // property itself is written in apply.
    QObject::connect(autoLogin, &QCheckBox::toggled, this, [this](bool on) {
        if (login_) {
            login_->switchValue = on ? 1 : 0;
            moduleState().login.enablePage(login_.get());
        }
    });
}

ProtocolPage::~ProtocolPage()
{
    page->setProperty(kStateProperty, QVariant());
    // The login page is destroyed before unloadPageDriver, while the record that the login data
    // points at is still intact.
    destroyLoginPage();
    if (ChannelState* state = findChannel(channel_);
        state && state->hasDriver() && state->record.open && state->functions.configInfo) {
        char text[kConfigTextSize] = {};
        // Only a started, open channel with a configInfo entry point is asked. The text is stored,
        // with its NUL, under TRELAN_CONFIG_TEXT_INDEX of the channel id property.
        if (state->functions.configInfo(&state->record, text, sizeof text))
            NCSetProp(channel_, &NCPROP_CHANNEL_ID, TRELAN_CONFIG_TEXT_INDEX, text,
                static_cast<uint32_t>(std::strlen(text) + 1));
    }
    unloadPageDriver();
}

void ProtocolPage::Show()
{
    const ProtocolEntry* e = entry();
    if (!e)
        return;
    ChannelState* state = findChannel(channel_);
    NCDRIVER stored{};
    NCGetProp(channel_, &NCPROP_PROTOCOL, 0, &stored, sizeof stored);
    stored.driverFile[sizeof stored.driverFile - 1] = '\0';
    // The channel's own driver is used when it already runs exactly the shown entry: the same file
    // as stored and the same protocol index. Otherwise the page loads and starts the driver itself
    // on local_.
    if (state && state->hasDriver() && e->file == stored.driverFile
        && e->index == state->record.protocolIndex) {
        inUse_ = &state->record;
    } else {
        // module_ may already hold the file, from the catalogue or from choose, so the file is
        // loaded only when module_ is empty.
        if (!module_)
            module_ = std::make_unique<mirabo::platform::Module>(moduleState().directory + "/" + e->file);
        functions_ = {};
        if (module_->isLoaded())
            bindAll(*module_, functions_);
        local_ = COMMCHANNEL{};
        local_.size = sizeof local_;
        local_.owner = moduleState().owner;
        local_.protocolIndex = e->index;
        local_.channel = channel_;
        local_.getProp = NCGetProp;
        local_.setProp = NCSetProp;
        local_.functions = &functions_;
        local_.info = &info_;
        info_ = PROTOCOLINFO{};
        info_.size = sizeof info_;
        inUse_ = &local_;
        // A missing PROTOCOLInfo or a refused variant gives class 1, and a failed start-up gives
        // class 3. Either way Show stops before the icon, the login page and the driver pages, and
        // inUse_ still points at local_, so later errors land there.
        if (!functions_.info || !functions_.info(&info_, e->index)) {
            setError(&local_, kInternal, TRELANERR_DRIVER_INVALID);
            return;
        }
        if (!functions_.startUp || !functions_.startUp(&local_)) {
            setError(&local_, kDriver);
            return;
        }
        // driverModule is set only after a successful start-up, and localStarted_ tells
        // unloadPageDriver that shutdown must run.
        local_.driverModule = module_.get();
        localStarted_ = true;
    }
    icon->setPixmap(page->style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(32, 32));

    const LoginEngine& engine = moduleState().login;
    if (engine.module) {
        // The login page is built once per ProtocolPage; a later Show, after choose, only points
        // the login data at the record now in use.
        if (!login_) {
            autoLogin->setEnabled(true);
            int32_t on = 0;
            NCGetProp(channel_, &TRELANPROP_AUTO_LOGIN, 0, &on, sizeof on);
            {
                // The checkbox shows the stored switch without emitting toggled.
                const QSignalBlocker quiet(autoLogin);
                autoLogin->setChecked(on != 0);
            }
            login_ = std::make_unique<LOGINDATA>();
            login_->engineModule = engine.module;
            login_->setProp = NCSetProp;
            login_->getProp = NCGetProp;
            login_->pageWindow = page;
            login_->switchValue = on ? 1 : 0;
            login_->one = 1;
            login_->channel = channel_;
            login_->record = inUse_;
            // createPage returns the engine's widget, which is reparented into the form so that it
            // is laid out and destroyed with the Protocol page.
            loginPage_ = static_cast<QWidget*>(engine.createPage(login_.get()));
            if (loginPage_) {
                loginPage_->setParent(page);
                static_cast<QFormLayout*>(page->layout())->addRow(loginPage_);
            }
        } else {
            login_->record = inUse_;
        }
    }
    // PROTOCOLCanAddPropertyPages is looked up in the module that runs the record in use: the
    // page's own module for local_, otherwise the channel's driver. With neither, no driver pages
    // are added.
    const auto canAdd = module_ && inUse_ == &local_
        ? module_->function<PROTOCOLCANADDPROPERTYPAGESPROC>("PROTOCOLCanAddPropertyPages")
        : (state && state->driver
                ? state->driver->function<PROTOCOLCANADDPROPERTYPAGESPROC>("PROTOCOLCanAddPropertyPages")
                : nullptr);
    if (canAdd) {
        // The sheet and the page are stored on the record first, because addPageProcedure finds
        // this object through record->pageWindow.
        inUse_->sheetWindow = sheet_;
        inUse_->pageWindow = page;
        if (!canAdd(inUse_, addPageProcedure))
            setError(inUse_, kDriver);
    }
}

int32_t ProtocolPage::AddDriverPage(const NCPROPPAGE& description)
{
    // With kMaxDriverPages at 16, sixteen pages are accepted and the seventeenth call fails with
    // class 1.
    if (driverPages_.size() >= kMaxDriverPages) {
        setError(inUse_, kInternal, TRELANERR_PAGE);
        return 0;
    }
    NCPROPPAGE record = description;
    record.size = sizeof record;
    // Driver pages nest under the Protocol page and are appended after its existing children.
    record.parent = NCGetPropertyPage(sheet_, NCPAGE_PROTOCOL);
    record.insertAfter = NCPP_LAST;
    record.pageNumber = 0;
    const uint32_t item = NCAddPropertyPage(sheet_, &record);
    if (!item) {
        setError(inUse_, kNaming);
        return 0;
    }
    // The item ids are kept so that removeDriverPages can delete these pages later.
    driverPages_.push_back(item);
    return 1;
}

void ProtocolPage::removeDriverPages()
{
    // Pages are deleted newest first, the reverse of the order they were added. A failed delete
    // records a class-2 error, and the remaining pages are still tried.
    for (auto it = driverPages_.rbegin(); it != driverPages_.rend(); ++it) {
        if (!NCDeletePropertyPage(sheet_, *it))
            setError(inUse_, kNaming);
    }
    driverPages_.clear();
}

void ProtocolPage::unloadPageDriver()
{
    // shutdown runs only for a driver this page started itself; the channel's own driver is never
    // shut down here.
    if (localStarted_ && functions_.shutdown)
        functions_.shutdown(&local_);
    localStarted_ = false;
    functions_ = {};
    local_ = COMMCHANNEL{};
    // inUse_ is cleared only when it pointed at local_; a pointer to the channel's own record is
    // kept.
    if (inUse_ == &local_)
        inUse_ = nullptr;
    // The module is reset last, after shutdown has finished running in its code.
    module_.reset();
}

void ProtocolPage::choose(int row)
{
    // Picking the current row, no row, or an unavailable entry does nothing.
    if (row == selected_ || row < 0 || !catalogue_.entries[static_cast<size_t>(row)].problem.empty())
        return;
    // The old driver's pages are removed while that driver is still loaded. The driver is then
    // shut down and unloaded before the new file is loaded.
    removeDriverPages();
    unloadPageDriver();
    selected_ = row;
    const ProtocolEntry& e = *entry();
    module_ = std::make_unique<mirabo::platform::Module>(moduleState().directory + "/" + e.file);
    if (!module_->isLoaded()) {
        // No record is in use at this point, so the error goes only to the module-wide pair.
        setError(nullptr, kInternal, TRELANERR_DRIVER_MISSING);
        module_.reset();
        return;
    }
    Show();
    // The kind words follow the new selection at once; NCPN_RESET puts back the ones the page
    // opened with.
    writeKindValues(channel_, e.valueA, e.valueB);
}

void ProtocolPage::destroyLoginPage()
{
    if (!login_)
        return;
    moduleState().login.destroyPage(login_.get());
    login_.reset();
    loginPage_ = nullptr;
}

void ProtocolPage::apply()
{
    if (login_) {
        // The switch chosen on the page becomes the active flag before the engine's page is
        // destroyed.
        login_->active = login_->switchValue;
        destroyLoginPage();
    }
    const int32_t on = autoLogin->isChecked() ? 1 : 0;
    // The switch is saved on every apply, even when no protocol is selected.
    if (!NCSetProp(channel_, &TRELANPROP_AUTO_LOGIN, 0, &on, sizeof on))
        setError(nullptr, kNaming);
    const ProtocolEntry* e = entry();
    if (!e)
        return;
    NCDRIVER stored{};
    NCGetProp(channel_, &NCPROP_PROTOCOL, 0, &stored, sizeof stored);
    stored.driverFile[sizeof stored.driverFile - 1] = '\0';
    // same compares against what was stored before this apply; the new selection keeps the stored
    // typeName.
    const bool same = e->file == stored.driverFile && e->index == stored.variant;
    NCDRIVER selection{};
    // strncpy with size - 1 into a zeroed record leaves the last byte NUL, even for a name that
    // fills the field.
    std::strncpy(selection.driverFile, e->file.c_str(), sizeof selection.driverFile - 1);
    selection.variant = e->index;
    std::memcpy(selection.typeName, stored.typeName, sizeof selection.typeName);
    if (!NCSetProp(channel_, &NCPROP_PROTOCOL, 0, &selection, sizeof selection))
        setError(nullptr, kNaming);
    if (same)
        return;
    ChannelState* state = findChannel(channel_);
    // Only a changed selection restarts a started channel. It is closed if open, shut down, and
    // started again with its old start value and notify window, so the newly selected driver
    // loads.
    if (state && state->hasDriver()) {
        const bool wasOpen = state->record.open != 0;
        const uint32_t startValue = state->record.startValue;
        MsgWnd* notify = state->record.notify;
        removeDriverPages();
        if (wasOpen)
            COMMClose(channel_, 1);
        COMMShutdown(channel_);
        COMMStartUp(channel_, startValue, notify);
        // Clients that had the port open are told the protocol was exchanged, since after the
        // restart the port is closed.
        if (wasOpen && notify)
            msgwnd_post(
                notify, PROTOCOL_EVENT_MESSAGE, PROTOCOL_EVENT_EXCHANGED, static_cast<intptr_t>(channel_));
    }
    removeDriverPages();
}

int32_t ProtocolPage::Notify(int32_t code)
{
    switch (code) {
    case NCPN_APPLY:
        apply();
        break;
    case NCPN_RESET:
        // Reset drops the driver pages and restores the kind words the page opened with; the
        // stored selection is left unchanged.
        removeDriverPages();
        writeKindValues(channel_, openingA_, openingB_);
        break;
    default:
        break;
    }
    return 0;
}

}  // namespace

}  // namespace mirabo::trelan

extern "C" TRELAN_API int32_t TRELANCanAddPropertyPage(NCCHANNEL channel, void* sheet)
{
    // Channel 0 gets no Protocol page.
    if (channel == 0)
        return 0;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("protocolPage"));
    auto* state = new mirabo::trelan::ProtocolPage(page, channel, sheet);
    NCPROPPAGE record{};
    record.size = sizeof record;
    record.templateId = 101;
    record.window = page;
    record.procedure = mirabo::trelan::pageProcedure;
    record.value = static_cast<uint32_t>(channel);
    record.name = "Protocol";
    record.description = "Select the communication protocol";
    record.parent = NCPP_ROOT;
    record.insertAfter = NCPP_LAST;
    record.pageNumber = NCPAGE_PROTOCOL;
    const uint32_t item = NCAddPropertyPage(sheet, &record);
    if (!item) {
        // Deleting the widget also deletes the ProtocolPage, which is its child.
        delete page;
        return 0;
    }
    // Show runs only after the page is in the sheet, because driver pages are added under
    // NCPAGE_PROTOCOL, which NCGetPropertyPage looks up in the sheet.
    state->Show();
    return static_cast<int32_t>(item);
}
