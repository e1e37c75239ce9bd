#pragma once

// A driver's last failure, as PROTOCOLError hands it back.

#include <cstdint>
#include <string>

namespace mirabo::drivers {

// Categories as COMMError reports them: settings that do not work, or any
// other failure.
constexpr uint32_t kCategorySettings = 2;
constexpr uint32_t kCategoryOther = 4;

struct DriverError {
    uint32_t code = 0;
    uint32_t category = kCategoryOther;
    std::string text;

    void set(uint32_t newCode, uint32_t newCategory, std::string newText)
    {
        code = newCode;
        category = newCategory;
        text = std::move(newText);
    }
    // Fills PROTOCOLError's results and gives the code.
    uint32_t report(uint32_t* categoryOut, char* buffer, uint32_t size) const;
};

// "what: strerror(err)".
std::string systemError(const std::string& what, int err);

}  // namespace mirabo::drivers
