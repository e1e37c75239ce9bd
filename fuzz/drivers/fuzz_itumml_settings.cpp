// The generic target driver's settings text comes from channel files. Any
// text must parse; what formatSettings writes must read back to the same
// settings; classing and fault codes must cope with any line.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "drivers/itumml/classify.h"
#include "drivers/itumml/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    // Settings first, then lines to class, after a NUL.
    size_t split = input.find('\0');
    std::string_view text = input.substr(0, split);
    std::string_view lines = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

    const mirabo::itumml::Settings& defaults = mirabo::itumml::defaultSettings();
    mirabo::itumml::Settings settings = mirabo::itumml::parseSettings(text, defaults);
    std::string written = mirabo::itumml::formatSettings(settings, defaults);
    if (!(mirabo::itumml::parseSettings(written, defaults) == settings))
        __builtin_trap();
    for (int list = 1; list <= TRG_LIST_COUNT; ++list) {
        std::string packed = mirabo::itumml::packList(settings.lists[list]);
        if (mirabo::itumml::unpackList(packed.c_str()) != settings.lists[list])
            __builtin_trap();
    }

    while (!lines.empty()) {
        size_t end = lines.find('\n');
        std::string line(lines.substr(0, end));
        lines = end == std::string_view::npos ? std::string_view() : lines.substr(end + 1);
        int32_t cls = mirabo::itumml::lineClass(settings, line);
        if (cls < TRG_LINE_TEXT || cls > TRG_LINE_QUIET)
            __builtin_trap();
        mirabo::itumml::faultCode(settings, line);
    }
    return 0;
}
