#include "mml/string_list.h"

#include <cstring>

namespace mirabo::mml {

std::string_view skipBlanks(std::string_view text)
{
    const std::size_t start = text.find_first_not_of(" \t");
    return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

bool StringList::contains(std::string_view text) const
{
    if (!entries_)
        return false;
    for (const char* entry = entries_; *entry; entry += std::strlen(entry) + 1)
        if (text == entry)
            return true;
    return false;
}

const char* StringList::matchLine(std::string_view line) const
{
    if (!entries_)
        return nullptr;
    const std::string_view text = skipBlanks(line);
    for (const char* entry = entries_; *entry; entry += std::strlen(entry) + 1)
        if (text == entry)
            return entry;
    return nullptr;
}

const char* StringList::endOf(std::string_view text) const
{
    if (!entries_)
        return nullptr;
    for (const char* entry = entries_; *entry; entry += std::strlen(entry) + 1)
        if (text.ends_with(entry))
            return entry;
    return nullptr;
}

const char* StringList::first() const
{
    return entries_ && *entries_ ? entries_ : nullptr;
}

}  // namespace mirabo::mml
