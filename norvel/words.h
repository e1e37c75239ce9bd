#pragma once

// The word rules shared by attribute lists (distinguished names such as
// "NE=Alpha,EQ=Term1") and the NAME=VALUE lines of the directory
// configuration file.
//
// Words are separated by blanks, tabs and "=" (and "," where commas
// separate pairs). A word that starts with a double quote runs to the next
// double quote and may hold separators; its leading blanks are dropped.
// Every word loses its trailing blanks, ";" and double quotes. The text ends
// at its end or at the first line end. A double quote that is never closed
// is skipped and stands for whatever item the reader expects there.

#include <string>
#include <string_view>
#include <vector>

namespace mirabo::norvel {

struct WordItem {
    enum Kind { Word, Equals, Comma, Unclosed };
    Kind kind;
    std::string text;  // the word for Word, empty otherwise

    bool operator==(const WordItem&) const = default;
};

enum class PairSeparator {
    Comma,  // "a=b,c=d": attribute lists
    Blank,  // "a=b c=d": configuration lines; "," is an ordinary character
};

std::vector<WordItem> splitWords(std::string_view text, PairSeparator separator);

}  // namespace mirabo::norvel
