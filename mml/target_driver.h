#pragma once

// Target drivers: the catalogue of the *.trg files beside the module, and
// the loaded driver of one channel.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "mml_target.h"
#include "platform/module.h"

namespace mirabo::mml {

struct TargetDriver {
    mirabo::platform::Module module;
    TRGFUNCTIONS fn{};
    TRGHANDLE handle = nullptr;
    TRGINFO info{};
    TRGINIT init{};

    ~TargetDriver();
    const char* strings(int list) const;
};

// Loads `file` from `directory` for the type index and initialises it for
// the channel. Gives 0 and the driver, or 19 (no such file, not loadable),
// 20 (refused type, missing entry point) or 21 (TRG_Init failed).
uint32_t loadTargetDriver(const std::string& directory, const char* file, int32_t typeIndex,
    NCCHANNEL channel, struct MsgWnd* owner, std::unique_ptr<TargetDriver>& driver);

struct CatalogueType {
    std::string name;
    int32_t index;
};

struct CatalogueEntry {
    std::string path;
    std::filesystem::file_time_type modified;
    std::vector<CatalogueType> types;
};

// The drivers of `directory` and the target types each offers.
std::vector<CatalogueEntry> buildCatalogue(const std::string& directory);

}  // namespace mirabo::mml
