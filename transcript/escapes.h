#pragma once

// What the text formats of command tables and transcripts share: their
// lines, and the backslash escapes that let either hold any byte:
// \\ \t \r \n \s (space) \xHH.

#include <optional>
#include <string>
#include <string_view>

namespace mirabo::transcript {

// The bytes the text stands for; nullopt with `error` saying why for a
// broken escape.
std::optional<std::string> unescape(std::string_view text, std::string& error);

// Takes the next line off the front of `text` (LF or CR LF ended, the last
// one maybe unended); false when no text is left.
inline bool takeLine(std::string_view& text, std::string_view& line)
{
    if (text.empty())
        return false;
    const std::size_t nl = text.find('\n');
    line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return true;
}

}  // namespace mirabo::transcript
