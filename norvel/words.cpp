/*
 * Splits one line of text into a flat list of items: words, "=" signs, commas where they separate
 * pairs, and markers for unclosed quotes. A quoted word jumps to its closing quote and a bare word
 * runs to the next separator. Both kinds of word pass through trimmedWord, and the caller decides
 * what each position means.
 */
#include "norvel/words.h"

namespace mirabo::norvel {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Trailing blanks, ";" and double quotes never belong to a word: they are
// what is left of quoting and of a channel ID's token separator.
std::string trimmedWord(std::string_view word)
{
    while (!word.empty() && (isBlank(word.back()) || word.back() == ';' || word.back() == '"'))
        word.remove_suffix(1);
    return std::string(word);
}

}  // namespace

std::vector<WordItem> splitWords(std::string_view text, PairSeparator separator)
{
    // Only the first line counts: "a=b\nc=d" yields the items of "a=b" alone.
    const auto lineEnd = text.find_first_of("\r\n");
    if (lineEnd != std::string_view::npos)
        text = text.substr(0, lineEnd);
    const bool commas = separator == PairSeparator::Comma;
    // With Blank pairs a comma is no separator, so "a,b" stays one word.
    auto separates = [commas](char c) { return isBlank(c) || c == '=' || (commas && c == ','); };

    std::vector<WordItem> items;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (isBlank(c)) {
            ++i;
        } else if (c == '=') {
            items.push_back({WordItem::Equals, {}});
            ++i;
        } else if (c == ',' && commas) {
            items.push_back({WordItem::Comma, {}});
            ++i;
        } else if (c == '"') {
            const auto close = text.find('"', i + 1);
            // The lone quote becomes an Unclosed item and scanning resumes just after it, so the
            // rest of the line still yields words.
            if (close == std::string_view::npos) {
                items.push_back({WordItem::Unclosed, {}});
                ++i;
                continue;
            }
            std::string_view inner = text.substr(i + 1, close - i - 1);
            while (!inner.empty() && isBlank(inner.front()))
                inner.remove_prefix(1);
            items.push_back({WordItem::Word, trimmedWord(inner)});
            i = close + 1;
        } else {
            const std::size_t start = i;
            while (i < text.size() && !separates(text[i]))
                ++i;
            items.push_back({WordItem::Word, trimmedWord(text.substr(start, i - start))});
        }
    }
    return items;
}

}  // namespace mirabo::norvel
