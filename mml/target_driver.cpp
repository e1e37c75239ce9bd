/*
 * Loads a target driver library from the module directory, checks that it reports a visible type
 * of the expected interface version, binds its entry points and starts an instance with the
 * communication callbacks. Each failing stage returns its own code: 19 for loading, 20 for an
 * invalid driver, 21 for initialisation. buildCatalogue scans the directory the same way and lists
 * each driver's accepted types with its modification time.
 */
#include "mml/target_driver.h"

#include <cstring>
#include <string_view>

#include "trelan.h"

namespace mirabo::mml {

namespace {

// A target driver is a ".trg" file beside the module: a path (channel files
// may come from a shared directory) or any other library lying there would
// load code nobody chose as a driver.
bool targetFileName(const char* file)
{
    static constexpr std::string_view suffix = ".trg";
    const std::string_view name(file);
    // At least one character must come before ".trg", so a bare ".trg" is refused.
    return name.find('/') == std::string_view::npos && name.size() > suffix.size() && name.ends_with(suffix);
}

bool acceptedType(TRGGETINFOPROC getInfo, int32_t index, TRGINFO& info)
{
    // The struct is zeroed and sized before every query, so no fields from the previous index
    // reach the driver.
    info = TRGINFO{};
    info.size = sizeof info;
    return getInfo(&info, index) && info.version == TRG_VERSION && !(info.valueB & TRG_INFO_HIDDEN);
}

bool bindAll(mirabo::platform::Module& module, TRGFUNCTIONS& fn)
{
    bool all = true;
// Expands once per entry in TRG_ENTRY_POINTS; every lookup still runs after one fails, and the
// result is false if any is missing.
#define TRG_BIND(name, type, field)                                                                          \
    fn.field = module.function<type>(#name);                                                                 \
    all = all && fn.field != nullptr;
    TRG_ENTRY_POINTS(TRG_BIND)
#undef TRG_BIND
    return all;
}

}  // namespace

TargetDriver::~TargetDriver()
{
    if (handle)
        fn.done(handle, 0);
}

const char* TargetDriver::strings(int list) const
{
    return fn.getStrings(handle, uint32_t(list), 0);
}

uint32_t loadTargetDriver(const std::string& directory, const char* file, int32_t typeIndex,
    NCCHANNEL channel, struct MsgWnd* owner, std::unique_ptr<TargetDriver>& driver)
{
    namespace fs = std::filesystem;
    // The output is cleared first, so after any failure the caller holds no driver.
    driver.reset();
    std::error_code error;
    const fs::path path = fs::path(directory) / file;
    if (!targetFileName(file) || !fs::is_regular_file(path, error))
        return 19;
    auto loaded = std::make_unique<TargetDriver>();
    loaded->module = mirabo::platform::Module(path.string());
    if (!loaded->module.isLoaded())
        return 19;
    TRGINIT& init = loaded->init;
    init.size = sizeof init;
    init.typeIndex = typeIndex;
    init.commRead = COMMRead;
    init.commWrite = COMMWrite;
    init.commMode = COMMMode;
    init.getProp = NCGetProp;
    init.setProp = NCSetProp;
    const auto getInfo = loaded->module.function<TRGGETINFOPROC>("TRG_GetInfo");
    if (!getInfo || !acceptedType(getInfo, typeIndex, loaded->info) || !bindAll(loaded->module, loaded->fn))
        return 20;
    init.owner = owner;
    init.state = TRG_STATE_RELEASED;
    init.reserved = 0;
    loaded->handle = loaded->fn.init(channel, &init);
    if (!loaded->handle)
        return 21;
    // Ownership passes only on success; on an early return the partly built driver is destroyed
    // with no handle, so done is not called.
    driver = std::move(loaded);
    return 0;
}

std::vector<CatalogueEntry> buildCatalogue(const std::string& directory)
{
    namespace fs = std::filesystem;
    std::vector<CatalogueEntry> catalogue;
    for (const std::string& name : mirabo::platform::listFiles(directory, "*.trg")) {
        CatalogueEntry entry;
        entry.path = (fs::path(directory) / name).string();
        mirabo::platform::Module module(entry.path);
        const auto getInfo = module.isLoaded() ? module.function<TRGGETINFOPROC>("TRG_GetInfo") : nullptr;
        if (!getInfo)
            continue;
        TRGINFO info;
        // Types are taken from index 0 up to the first rejected index, so a hidden type or version
        // mismatch ends the list even if later indices would pass.
        for (int32_t index = 0; acceptedType(getInfo, index, info); ++index)
            entry.types.push_back({info.name ? info.name : "", index});
        std::error_code error;
        entry.modified = fs::last_write_time(entry.path, error);
        // A library with no accepted types, or whose modification time can't be read, is left out.
        if (error || entry.types.empty())
            continue;
        catalogue.push_back(std::move(entry));
    }
    return catalogue;
}

}  // namespace mirabo::mml
