#include "drivers/itumml/pattern.h"

namespace mirabo::itumml {

namespace {

// Matches one pattern element at p against the character c; `width` gets the
// element's length in the pattern (2 for an escape).
bool matchOne(std::string_view pattern, size_t p, char c, size_t& width)
{
    width = 1;
    switch (pattern[p]) {
    case '?':
        return true;
    case '#':
        return c >= '0' && c <= '9';
    case '\\':
        if (p + 1 < pattern.size()) {
            width = 2;
            return pattern[p + 1] == c;
        }
        return c == '\\';
    default:
        return pattern[p] == c;
    }
}

bool isLiteral(char c)
{
    return c != '?' && c != '#' && c != '\\' && c != '*';
}

}  // namespace

// Greedy matching that backtracks only to the latest `*`: every earlier star
// can absorb whatever the later one would have, so linear backtracking is
// enough and a line costs at most length x pattern steps.
bool matchPattern(std::string_view pattern, std::string_view text)
{
    size_t p = 0;
    size_t t = 0;
    size_t starP = std::string_view::npos;
    size_t starT = 0;
    while (t < text.size()) {
        size_t width = 1;
        if (p < pattern.size() && pattern[p] == '*') {
            starP = ++p;
            starT = t;
        } else if (p < pattern.size() && matchOne(pattern, p, text[t], width)) {
            p += width;
            ++t;
        } else if (starP != std::string_view::npos) {
            p = starP;
            t = ++starT;
            // A literal after the star can only match where that character
            // stands: skip to it instead of trying every place between.
            if (p < pattern.size() && isLiteral(pattern[p])) {
                const size_t at = text.find(pattern[p], t);
                if (at == std::string_view::npos)
                    return false;
                t = starT = at;
            }
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

}  // namespace mirabo::itumml
