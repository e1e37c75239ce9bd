#pragma once

// The protocols offered on the Protocol page: every protocol of every
// "*.prt" file beside libtrelan, and the files that do not load, with the
// reason, so that the page can show them as unavailable.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/module.h"

namespace mirabo::trelan {

struct ProtocolEntry {
    std::string file;  // file name beside libtrelan
    std::string name;  // display name; for a file that does not load, its name
    int32_t index = 0;
    uint32_t valueA = 0;
    uint32_t valueB = 0;
    std::string problem;  // why the file cannot be used; empty when it can
};

struct ProtocolCatalogue {
    std::vector<ProtocolEntry> entries;  // by display name
    int selected = -1;                   // the entry of the stored selection
    // The selected entry's driver, kept loaded; the others are unloaded.
    std::unique_ptr<mirabo::platform::Module> selectedModule;
};

// storedFile empty: no selection stored.
ProtocolCatalogue readProtocolCatalogue(
    const std::string& directory, const std::string& storedFile, int32_t storedIndex);

}  // namespace mirabo::trelan
