/*
 * Lists every protocol of every "*.prt" driver in a directory. It loads each file and asks
 * PROTOCOLInfo for variants 0, 1, 2 and so on until the driver refuses one. A file that does not
 * load, or that lacks PROTOCOLInfo, becomes a single entry carrying a problem text. The entries
 * are then sorted by display name and the stored file and variant are looked up afterwards, so
 * selected is an index into the sorted list. Only the module that holds that selection stays
 * loaded.
 */
#include "trelan/protocol_catalogue.h"

#include <algorithm>

#include "trelan_protocol.h"

namespace mirabo::trelan {

ProtocolCatalogue readProtocolCatalogue(
    const std::string& directory, const std::string& storedFile, int32_t storedIndex)
{
    ProtocolCatalogue catalogue;
    std::string selectedFile;
    int32_t selectedIndex = -1;
    for (const std::string& file : mirabo::platform::listFiles(directory, "*.prt")) {
        auto module = std::make_unique<mirabo::platform::Module>(directory + "/" + file);
        const auto info = module->isLoaded() ? module->function<PROTOCOLINFOPROC>("PROTOCOLInfo") : nullptr;
        if (!info) {
            catalogue.entries.push_back({file, file, 0, 0, 0,
                module->isLoaded() ? std::string("it has no PROTOCOLInfo") : module->errorString()});
            continue;
        }
        bool keep = false;
        for (int32_t i = 0;; ++i) {
            PROTOCOLINFO record{};
            record.size = sizeof record;
            if (!info(&record, i))
                break;
            // A variant without a name is skipped, but the counter still advances, so later
            // variants keep their own indices.
            if (!record.name)
                continue;
            catalogue.entries.push_back({file, record.name, i, record.valueA, record.valueB, {}});
            if (file == storedFile && i == storedIndex) {
                keep = true;
                selectedFile = file;
                selectedIndex = i;
            }
        }
        // Any other module is destroyed at the end of this iteration, which unloads its file.
        if (keep)
            catalogue.selectedModule = std::move(module);
    }
    // stable_sort keeps entries with equal names in file and index order. Example: B(0), A(1)
    // becomes A(1), B(0), so a stored variant 1 is then found at row 0.
    std::stable_sort(catalogue.entries.begin(), catalogue.entries.end(),
        [](const ProtocolEntry& a, const ProtocolEntry& b) { return a.name < b.name; });
    for (size_t i = 0; i < catalogue.entries.size(); ++i) {
        const ProtocolEntry& e = catalogue.entries[i];
        // Problem entries never match. With nothing stored, selectedIndex stays -1, no entry's
        // index equals it, and selected stays -1.
        if (e.problem.empty() && e.file == selectedFile && e.index == selectedIndex)
            catalogue.selected = static_cast<int>(i);
    }
    return catalogue;
}

}  // namespace mirabo::trelan
