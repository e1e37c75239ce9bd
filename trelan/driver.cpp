/*
 * Loads the protocol driver named by a channel's NCPROP_PROTOCOL selection and fills the channel
 * state's entry-point table from it. loadDriver checks in a fixed order: it reads the selection,
 * requires a non-empty name, requires a plain "*.prt" name that exists as a regular file beside
 * libtrelan, loads that file, requires PROTOCOLInfo, binds the other entry points and lets
 * PROTOCOLInfo accept the chosen variant. Each failure records a class-1 code on the channel
 * record and returns false. The loaded module stays in a local unique_ptr until every check has
 * passed, so each failure path unloads it on return.
 */
#include "trelan/driver.h"

#include <filesystem>
#include <string_view>

#include "trelan/errors.h"
#include "trelan/module_state.h"

namespace mirabo::trelan {

namespace {

template <typename Proc> void bind(mirabo::platform::Module& module, Proc& slot, const char* name)
{
    // Asks the module for the named symbol and stores the result with the slot's own
    // function-pointer type; the slot's type fixes Proc, so the calls below need no explicit type.
    slot = module.function<Proc>(name);
}

void bindAll(mirabo::platform::Module& module, PROTOCOLFUNCTIONS& f)
{
    // PROTOCOLInfo is not in this list, because loadDriver binds it on its own: it is the only
    // entry point loadDriver requires before going on.
    bind(module, f.startUp, "PROTOCOLStartUp");
    bind(module, f.shutdown, "PROTOCOLShutdown");
    bind(module, f.open, "PROTOCOLOpen");
    bind(module, f.close, "PROTOCOLClose");
    bind(module, f.configInfo, "PROTOCOLConfigInfo");
    bind(module, f.mode, "PROTOCOLMode");
    bind(module, f.error, "PROTOCOLError");
    bind(module, f.state, "PROTOCOLState");
    bind(module, f.write, "PROTOCOLWrite");
    bind(module, f.read, "PROTOCOLRead");
    bind(module, f.setupConnection, "PROTOCOLSetupConnection");
    bind(module, f.hangupConnection, "PROTOCOLHangupConnection");
    bind(module, f.fileUpload, "PROTOCOLFileUpload");
    bind(module, f.fileDownload, "PROTOCOLFileDownload");
}

// The selection names a protocol driver file beside libtrelan; a name that
// leads anywhere else (channel files may come from a shared directory), or
// any other library that happens to lie there, would load code nobody chose
// as a driver.
bool driverFileName(const char* name)
{
    static constexpr std::string_view suffix = ".prt";
    const std::string_view text(name);
    // Example: "serial.prt" passes; ".prt" alone fails the length test (4 is not greater than 4);
    // "../x.prt" and "dir/x.prt" fail on the slash.
    return text.find('/') == std::string_view::npos && text.size() > suffix.size() && text.ends_with(suffix);
}

}  // namespace

bool loadDriver(ChannelState& state)
{
    COMMCHANNEL& record = state.record;
    NCDRIVER selection{};
    if (!NCGetProp(record.channel, &NCPROP_PROTOCOL, 0, &selection, sizeof selection)) {
        setError(&record, kInternal, TRELANERR_NO_PROTOCOL);
        return false;
    }
    // The property is a fixed array read raw, so it may arrive unterminated; forcing its last byte
    // to NUL keeps every string operation below inside the array.
    selection.driverFile[sizeof selection.driverFile - 1] = '\0';
    if (!selection.driverFile[0]) {
        setError(&record, kInternal, TRELANERR_NO_PROTOCOL);
        return false;
    }
    const std::string path = besideLibrary(selection.driverFile);
    std::error_code error;
    // The name is checked before the path is used. The error_code overload makes is_regular_file
    // report false instead of throwing on a path it cannot inspect.
    if (!driverFileName(selection.driverFile) || !std::filesystem::is_regular_file(path, error)) {
        setError(&record, kInternal, TRELANERR_DRIVER_MISSING);
        return false;
    }
    auto module = std::make_unique<mirabo::platform::Module>(path);
    if (!module->isLoaded()) {
        setError(&record, kInternal, TRELANERR_DRIVER_INVALID);
        return false;
    }
    state.functions.info = module->function<PROTOCOLINFOPROC>("PROTOCOLInfo");
    if (!state.functions.info) {
        // Clearing the table here means no pointer into the module survives it, and the module is
        // destroyed when this function returns.
        state.functions = {};
        setError(&record, kInternal, TRELANERR_DRIVER_INVALID);
        return false;
    }
    bindAll(*module, state.functions);
    // The driver fills the information record for the requested variant; a refusal means the file
    // does not offer the selected protocol.
    if (!state.functions.info(&state.info, selection.variant)) {
        state.functions = {};
        setError(&record, kInternal, TRELANERR_DRIVER_INVALID);
        return false;
    }
    // The variant and the module are stored only here, after every check has passed.
    record.protocolIndex = selection.variant;
    state.driver = std::move(module);
    return true;
}

void unloadDriver(ChannelState& state)
{
    // The table is emptied and driverModule nulled before the module is reset, so hasDriver
    // already reports false and no entry point can be called once the code is unmapped.
    state.functions = {};
    state.record.driverModule = nullptr;
    state.driver.reset();
}

}  // namespace mirabo::trelan
