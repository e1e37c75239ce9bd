/*
 * Reads a driver's NUL-separated, empty-terminated string list into views once. It then answers
 * exact, leading-blank-insensitive and suffix matches by returning pointers into the driver's own
 * entries.
 */
#include "mml/string_list.h"

#include <cstring>

namespace mirabo::mml {

std::string_view skipBlanks(std::string_view text)
{
    std::size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    return text.substr(start);
}

StringList::StringList(const char* entries)
{
    if (!entries)
        return;
    // A null list stays empty; parsing ends at the first empty entry.
    for (const char* entry = entries; *entry; entry += std::strlen(entry) + 1)
        entries_.emplace_back(entry);
}

bool StringList::contains(std::string_view text) const
{
    for (const std::string_view entry : entries_)
        if (text == entry)
            return true;
    return false;
}

const char* StringList::matchLine(std::string_view line) const
{
    if (entries_.empty())
        return nullptr;
    // Only leading blanks are skipped; trailing blanks must match the entry.
    const std::string_view text = skipBlanks(line);
    for (const std::string_view entry : entries_)
        if (text == entry)
            return entry.data();
    return nullptr;
}

// Entries are never empty, so the size test ensures text is non-empty before back() is read; the
// first matching entry in list order wins.
const char* StringList::endOf(std::string_view text) const
{
    // Most texts end in none of the entries: their last characters differ.
    for (const std::string_view entry : entries_)
        if (entry.size() <= text.size() && entry.back() == text.back() && text.ends_with(entry))
            return entry.data();
    return nullptr;
}

const char* StringList::first() const
{
    return entries_.empty() ? nullptr : entries_.front().data();
}

}  // namespace mirabo::mml
