#pragma once

// A driver's list of strings: NUL-separated entries ended by an empty one.
// The driver owns the memory; the list only looks at it, and notes where
// each entry lies and how long it is once, since lines are matched against
// the lists many times a second.

#include <string_view>
#include <vector>

namespace mirabo::mml {

class StringList {
public:
    StringList() = default;
    explicit StringList(const char* entries);

    // The entry equal to the line once its leading spaces and tabs are
    // skipped, or nullptr. Case matters.
    const char* matchLine(std::string_view line) const;
    // The entry the text ends with, or nullptr.
    const char* endOf(std::string_view text) const;
    // The first entry, or nullptr for an empty or absent list.
    const char* first() const;
    bool contains(std::string_view text) const;

private:
    std::vector<std::string_view> entries_;
};

std::string_view skipBlanks(std::string_view text);

}  // namespace mirabo::mml
