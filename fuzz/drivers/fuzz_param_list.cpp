// Parses the input as a parameter list: every entry can be looked up by its
// name, and the first entry of a name is the one found.

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

#include "drivers/common/param_list.h"

namespace {

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    const mirabo::drivers::ParamList list = mirabo::drivers::ParamList::parse(text);
    for (const auto& [name, value] : list.entries()) {
        if (name.empty() || value.size() > text.size())
            std::abort();
        const auto found = list.value(name);
        if (!found)
            std::abort();
        for (const auto& [other, otherValue] : list.entries()) {
            if (lower(other) == lower(name)) {
                if (*found != otherValue)
                    std::abort();
                break;
            }
        }
    }
    return 0;
}
