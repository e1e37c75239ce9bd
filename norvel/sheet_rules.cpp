/*
 * Holds the property sheet's decisions that need no widgets. pageNameOfCode maps NCShowProperties
 * page codes to page names. pageChecksum gives each name a CalcCRC checksum, and one process-wide
 * value holds the checksum of the page current when a sheet last closed. sheetDateText formats a
 * time for the General page.
 */
#include "norvel/sheet_rules.h"

#include <atomic>

#include "vireo.h"

namespace mirabo::norvel {

namespace {

// Atomic, so any thread may read or set it; 0 until rememberPage is first called.
std::atomic<uint32_t> remembered{0};

}  // namespace

std::optional<std::string> pageNameOfCode(uint32_t code)
{
    switch (code) {
    case NCPAGE_GENERAL:
        return "General";
    case NCPAGE_PROTOCOL:
        return "Protocol";
    case NCPAGE_TARGET:
        return "Target";
    case NCPAGE_BROWSER:
        return "Browser";
    case NCPAGE_FORM:
        return "Form";
    case NCPAGE_SCRIPT:
        return "Script";
    default:
        return std::nullopt;
    }
}

uint32_t pageChecksum(const std::string& name)
{
    return CalcCRC(name.data(), static_cast<uint32_t>(name.size()), 0xFFFFFFFF);
}

uint32_t rememberedPage()
{
    return remembered.load();
}

void rememberPage(uint32_t checksum)
{
    remembered.store(checksum);
}

std::string sheetDateText(const NCTIME& time)
{
    static const char* const days[]
        = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    char dateText[VIREO_FORMAT_BUFFER_SIZE];
    char timeText[VIREO_FORMAT_BUFFER_SIZE];
    FormatDate(dateText, time.year, time.month, time.day, time.dayOfWeek);
    FormatTime(timeText, time.hour, time.minute, time.second);
    // A dayOfWeek of 7 or more gives an empty day name, so the text then starts with the two
    // blanks.
    const std::string day = time.dayOfWeek < 7 ? days[time.dayOfWeek] : "";
    return day + "  " + dateText + "  " + timeText;
}

}  // namespace mirabo::norvel
