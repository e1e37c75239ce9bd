/*
 * Sets libtrelan up when the loader maps it and tears it down when it is unmapped. It finds its
 * own directory, loads an optional login engine from there, starts norvel, takes a local-data
 * index and registers the Protocol page provider. A single ModuleState is created on first use and
 * kept for the life of the process, so the load hook, the unload hook and every later call share
 * it. besideLibrary builds paths from the directory that load recorded.
 */
#include "trelan/module_state.h"

#include <filesystem>

#include "norvel.h"
#include "platform/module.h"
#include "trelan.h"
#include "trelan/errors.h"

namespace mirabo::trelan {

namespace {

const char kLoginEngineFile[] = "login.so";

bool bind(mirabo::platform::Module& module, LoginEngine& engine)
{
    engine.createPage = module.function<LOGINCREATEPROPERTYPAGEPROC>("LOGINCreatePropertyPage");
    engine.destroyPage = module.function<LOGINDESTROYPROPERTYPAGEPROC>("LOGINDestroyPropertyPage");
    engine.enablePage = module.function<LOGINENABLEPROPERTYPAGEPROC>("LOGINEnablePropertyPage");
    engine.initLogon = module.function<LOGININITLOGONPROC>("LOGINInitLogon");
    engine.dataAvailable = module.function<LOGINDATAAVAILABLEPROC>("LOGINDataAvailable");
    engine.stopLogon = module.function<LOGINSTOPLOGONPROC>("LOGINStopLogon");
    // The engine is used only when all six entry points are present; an engine missing any of them
    // is refused as a whole.
    return engine.createPage && engine.destroyPage && engine.enablePage && engine.initLogon
        && engine.dataAvailable && engine.stopLogon;
}

void loadLoginEngine(ModuleState& state)
{
    const std::string path = besideLibrary(kLoginEngineFile);
    std::error_code error;
    // A missing engine file is not an error: the module runs without automated login, and
    // state.login keeps a null module.
    if (!std::filesystem::is_regular_file(path, error))
        return;
    auto module = std::make_unique<mirabo::platform::Module>(path);
    LoginEngine engine;
    if (!module->isLoaded() || !bind(*module, engine)) {
        setError(nullptr, kInternal, TRELANERR_LOGIN_ENGINE);
        return;
    }
    // Ownership leaves the unique_ptr here and is held as a bare pointer in LoginEngine, which
    // unloadLoginEngine deletes. On the failure path above, the unique_ptr unloads the file on
    // return instead.
    engine.module = module.release();
    state.login = engine;
}

void unloadLoginEngine(ModuleState& state)
{
    delete static_cast<mirabo::platform::Module*>(state.login.module);
    state.login = LoginEngine{};
}

// Run by the loader: clients find the module started with norvel and its
// page provider registered before their first call.
__attribute__((constructor)) void load()
{
    ModuleState& state = moduleState();
    // load's own address lies inside this library, so it identifies the file whose directory is
    // wanted.
    state.directory = mirabo::platform::moduleDirectory(reinterpret_cast<const void*>(&load));
    loadLoginEngine(state);
    state.started = NCStartup(NC_API_VERSION, nullptr) != 0;
    if (!state.started)
        return;
    state.dataIndex = NCAllocIndex();
    // ready is true only when the index is nonzero and the page provider was registered; if either
    // fails, started still stays true.
    state.ready = state.dataIndex != 0 && NCRegisterCallBack(4, TRELANCanAddPropertyPage);
}

__attribute__((destructor)) void unload()
{
    ModuleState& state = moduleState();
    unloadLoginEngine(state);
    // Each step is undone only if it succeeded: the index is freed only when one was taken, and
    // NCShutDown runs only after a successful NCStartup.
    if (state.dataIndex)
        NCFreeIndex(state.dataIndex);
    if (state.started)
        NCShutDown();
    state.started = state.ready = false;
}

}  // namespace

ModuleState& moduleState()
{
    // Never destroyed: the loader's destructor above still reads it after
    // the library's static objects may be gone.
    static ModuleState* state = new ModuleState;
    return *state;
}

std::string besideLibrary(const std::string& fileName)
{
    return moduleState().directory + "/" + fileName;
}

}  // namespace mirabo::trelan
