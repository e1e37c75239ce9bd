/*
 * Gives the communication tests two ways to reach the COMM* calls. linkedApi takes them from the
 * library the test program links. LibraryCopy puts a private copy of libtrelan.so.1 and the chosen
 * files in a temporary folder, then binds every export through dlsym. Channels points the
 * machine-scope channel-file setting at its own temporary folder, writes channel files there,
 * selects them and deselects each one when destroyed. EventWindow records protocol event messages
 * and pumps messages until one arrives or a one-shot timer ends the wait, while readUntil and
 * errorOf wrap COMMRead and COMMError for assertions.
 */
#include "tests/trelan/harness.h"

#include <QString>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

#include "platform/settings.h"
#include "vireo.h"

namespace mirabo::trelan::test {

namespace {

using Clock = std::chrono::steady_clock;

template <typename Proc> void bind(void* handle, Proc& slot, const char* name)
{
    // The cast assumes the export has the same signature as the slot's declared COMM* type; a
    // missing symbol throws with its name, so a library lacking one export fails at construction
    // rather than at first call.
    slot = reinterpret_cast<Proc>(dlsym(handle, name));
    if (!slot)
        throw std::runtime_error(std::string("missing export ") + name);
}

// NCGUID and VIREO_GUID are separate types for the same key, so the bytes are copied as they are;
// the static_assert stops the build if the two layouts ever differ in size.
VIREO_GUID vireoKey(const NCGUID& k)
{
    VIREO_GUID out;
    static_assert(sizeof out == sizeof k);
    std::memcpy(&out, &k, sizeof out);
    return out;
}

// Timer identifier that lets proc tell the wait timeout apart from any other timer on the window.
constexpr uintptr_t kTimeoutTimer = 77;

}  // namespace

const Api& linkedApi()
{
    // Built once, on the first call, from the symbols the test binary links directly; every later
    // call returns the same table.
    static const Api api{COMMInitialisation, COMMFinale, COMMStartUp, COMMShutdown, COMMOpen, COMMClose,
        COMMInfo, COMMConfigInfo, COMMMode, COMMError, COMMState, COMMWrite, COMMRead, COMMSetupConnection,
        COMMHangupConnection, COMMFileUpload, COMMFileDownload};
    return api;
}

std::string libraryFile(const std::string& name)
{
    return std::string(MIRABO_BINARY_DIR) + "/lib/" + name;
}

std::string testModule(const std::string& name)
{
    return std::string(MIRABO_BINARY_DIR) + "/tests/trelan/" + name;
}

// std::filesystem::copy_file throws when the destination already exists, so two entries with the
// same name, or a name equal to libtrelan.so.1, end construction with an exception. RTLD_LOCAL
// keeps the copy's symbols out of the global namespace, so its exports come only through the bind
// calls below.
LibraryCopy::LibraryCopy(const std::vector<File>& files)
{
    namespace fs = std::filesystem;
    const fs::path library = dir_.path() / "libtrelan.so.1";
    fs::copy_file(libraryFile("libtrelan.so.1"), library);
    for (const File& file : files)
        fs::copy_file(file.source, dir_.path() / file.name);
    // Kept loaded: norvel keeps the copy's page provider for the process.
    handle_ = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle_)
        throw std::runtime_error(dlerror());
    bind(handle_, api_.initialisation, "COMMInitialisation");
    bind(handle_, api_.finale, "COMMFinale");
    bind(handle_, api_.startUp, "COMMStartUp");
    bind(handle_, api_.shutdown, "COMMShutdown");
    bind(handle_, api_.open, "COMMOpen");
    bind(handle_, api_.close, "COMMClose");
    bind(handle_, api_.info, "COMMInfo");
    bind(handle_, api_.configInfo, "COMMConfigInfo");
    bind(handle_, api_.mode, "COMMMode");
    bind(handle_, api_.error, "COMMError");
    bind(handle_, api_.state, "COMMState");
    bind(handle_, api_.write, "COMMWrite");
    bind(handle_, api_.read, "COMMRead");
    bind(handle_, api_.setupConnection, "COMMSetupConnection");
    bind(handle_, api_.hangupConnection, "COMMHangupConnection");
    bind(handle_, api_.fileUpload, "COMMFileUpload");
    bind(handle_, api_.fileDownload, "COMMFileDownload");
}

LibraryCopy::~LibraryCopy()
{
    // Because of RTLD_NODELETE this drops the reference but leaves the library mapped.
    if (handle_)
        dlclose(handle_);
}

Channels::Channels()
{
    // Channel files are then looked up in this object's temporary folder, so channels made here
    // cannot collide with those of another Channels instance that was destroyed earlier.
    mirabo::platform::Settings::setValue(mirabo::platform::Settings::Scope::Machine,
        "Software\\Arkenor\\Corvane Tools\\ChnFiles", "", QString::fromStdString(dir_.path().string()));
}

Channels::~Channels()
{
    for (const NCCHANNEL channel : selected_)
        NCDeselectChannel(channel);
}

NCCHANNEL Channels::make(
    const std::string& name, const std::string& idTail, const std::string& driverFile, int32_t variant)
{
    // The channel ID starts with the file's own path; idTail then adds the rest of the ID, such as
    // the address and port.
    const std::string path = dir_.file(name + ".chn");
    const std::string id = path + idTail;
    TPropList list("CHN", 256);
    list.Set(vireoKey(NCPROP_CHANNEL_ID), 0, id.c_str(), uint32_t(id.size() + 1));
    list.Set(vireoKey(NCPROP_NAME), 0, name.c_str(), uint32_t(name.size() + 1));
    if (list.Write(path.c_str(), 0) != 1)
        throw std::runtime_error("cannot write " + path);
    const NCCHANNEL channel = NCSelectChannelDirectly(id.c_str(), NCSEL_NO_TABLE);
    if (!channel)
        throw std::runtime_error("cannot select " + id);
    // Recorded before the protocol is set so that the destructor deselects the channel even if
    // later steps misbehave.
    selected_.push_back(channel);
    if (!driverFile.empty()) {
        NCDRIVER driver{};
        // The zero-initialised struct and the copy limit of size minus one keep driverFile
        // NUL-terminated even when the name is too long and gets cut.
        std::strncpy(driver.driverFile, driverFile.c_str(), sizeof driver.driverFile - 1);
        driver.variant = variant;
        NCSetProp(channel, &NCPROP_PROTOCOL, 0, &driver, sizeof driver);
    }
    return channel;
}

// Unlike make, this only writes the file, with the protocol and optional parameters stored on
// disk, and selects nothing; the caller gets the path.
std::string Channels::writeFile(const std::string& name, const std::string& idTail,
    const std::string& driverFile, const std::string& params)
{
    const std::string path = dir_.file(name + ".chn");
    const std::string id = path + idTail;
    TPropList list("CHN", 256);
    list.Set(vireoKey(NCPROP_CHANNEL_ID), 0, id.c_str(), uint32_t(id.size() + 1));
    NCDRIVER driver{};
    std::strncpy(driver.driverFile, driverFile.c_str(), sizeof driver.driverFile - 1);
    list.Set(vireoKey(NCPROP_PROTOCOL), 0, &driver, sizeof driver);
    if (!params.empty())
        list.Set(vireoKey(NCPROP_PROTOCOL_PARAMS), 0, params.c_str(), uint32_t(params.size() + 1));
    if (list.Write(path.c_str(), 0) != 1)
        throw std::runtime_error("cannot write " + path);
    return path;
}

void Channels::setText(NCCHANNEL channel, const NCGUID& key, uint32_t index, const std::string& text)
{
    NCSetProp(channel, &key, index, text.c_str(), uint32_t(text.size() + 1));
}

std::string Channels::text(NCCHANNEL channel, const NCGUID& key, uint32_t index)
{
    char buffer[1024] = {};
    // Reading at most size minus one keeps a zero at the end of the buffer; going through c_str
    // cuts the text at its first NUL, which drops the stored terminator.
    const uint32_t n = NCGetProp(channel, &key, index, buffer, sizeof buffer - 1);
    return std::string(buffer, n).c_str();
}

EventWindow::EventWindow()
    : wnd_(msgwnd_create(&EventWindow::proc, this))
{
}

EventWindow::~EventWindow()
{
    msgwnd_destroy(wnd_);
}

// Both branches clear waiting_, which is what ends the msgwnd_wait_while loop in waitForEvent: an
// event message records wParam and lParam, and the timeout timer kills itself first.
intptr_t EventWindow::proc(MsgWnd* wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam, void* user)
{
    auto* self = static_cast<EventWindow*>(user);
    if (msg == PROTOCOL_EVENT_MESSAGE) {
        self->events_.push_back({wParam, lParam});
        self->waiting_ = 0;
    } else if (msg == MSGWND_TIMER && wParam == kTimeoutTimer) {
        msgwnd_kill_timer(wnd, kTimeoutTimer);
        self->waiting_ = 0;
    }
    return 0;
}

// Compares the event count before and after the wait, so it returns true only when at least one
// new event arrived during this call; events from earlier calls do not count.
bool EventWindow::waitForEvent(std::chrono::milliseconds timeout)
{
    const std::size_t before = events_.size();
    waiting_ = 1;
    msgwnd_set_timer_once(wnd_, kTimeoutTimer, uint32_t(timeout.count()));
    msgwnd_wait_while(&waiting_);
    // Killed here as well, because an event can end the wait while the timer is still pending.
    msgwnd_kill_timer(wnd_, kTimeoutTimer);
    return events_.size() > before;
}

std::string readUntil(
    const Api& api, NCCHANNEL channel, const std::string& needle, std::chrono::milliseconds timeout)
{
    // The deadline is checked only between reads, so a read that blocks can run past the timeout.
    const auto deadline = Clock::now() + timeout;
    std::string text;
    char buffer[4096];
    while (text.find(needle) == std::string::npos && Clock::now() < deadline) {
        const int32_t n = api.read(channel, buffer, sizeof buffer);
        if (n < 0)
            break;
        // A read of zero bytes means nothing has arrived yet; the 2 ms pause keeps the loop from
        // spinning.
        if (n == 0)
            usleep(2000);
        else
            text.append(buffer, std::size_t(n));
    }
    return text;
}

ErrorReport errorOf(const Api& api, NCCHANNEL channel)
{
    // Zero-initialised so that an error call writing no text yields an empty string; the returned
    // string stops at the first NUL.
    char text[256] = {};
    uint32_t category = 0;
    const uint32_t code = api.error(channel, &category, text, sizeof text);
    return {code, category, text};
}

}  // namespace mirabo::trelan::test
