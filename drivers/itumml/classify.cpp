/*
 * Classifies a line by testing each class's patterns, in class order, against the line without its
 * surrounding blanks, and reads a decimal fault code written after a configured prefix. faultCode
 * tries prefixes in the order the settings give them and returns the first that yields a number.
 */
#include "drivers/itumml/classify.h"

#include "drivers/itumml/pattern.h"

namespace mirabo::itumml {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view line)
{
    while (!line.empty() && isBlank(line.front()))
        line.remove_prefix(1);
    while (!line.empty() && isBlank(line.back()))
        line.remove_suffix(1);
    return line;
}

}  // namespace

int32_t lineClass(const Settings& settings, std::string_view line)
{
    std::string_view text = trimmed(line);
    // Classes are tried from the lowest number up, so a line matching patterns of two classes gets
    // the lower one.
    for (int32_t cls = TRG_LINE_HEADER; cls <= TRG_LINE_QUIET; ++cls) {
        for (const std::string& pattern : settings.patterns[cls]) {
            if (matchPattern(pattern, text))
                return cls;
        }
    }
    return TRG_LINE_TEXT;
}

std::optional<uint32_t> faultCode(const Settings& settings, std::string_view line)
{
    std::string_view text = trimmed(line);
    for (const std::string& prefix : settings.faultPrefixes) {
        // Empty prefixes are skipped; the prefix must match with its exact letter case.
        if (prefix.empty() || !text.starts_with(prefix))
            continue;
        std::string_view rest = text.substr(prefix.size());
        size_t i = 0;
        while (i < rest.size() && isBlank(rest[i]))
            ++i;
        bool separated = i > 0;
        // With prefix "FAULT", "FAULT=17" and "FAULT 17" give 17, while "FAULT17" has no separator
        // and the next prefix is tried.
        if (i < rest.size() && (rest[i] == '=' || rest[i] == ':')) {
            separated = true;
            ++i;
            while (i < rest.size() && isBlank(rest[i]))
                ++i;
        }
        if (!separated)
            continue;
        uint64_t code = 0;
        size_t digits = 0;
        while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9') {
            code = code * 10 + static_cast<uint64_t>(rest[i] - '0');
            // On overflow the loop stops on a digit, so the line does not end there and gives no
            // code: "4294967296" is refused.
            if (code > UINT32_MAX)
                break;
            ++i;
            ++digits;
        }
        bool ends = i == rest.size() || isBlank(rest[i]);
        // A number followed by other text, as in "17a", fails this prefix and the next is tried.
        if (digits > 0 && ends && code <= UINT32_MAX)
            return static_cast<uint32_t>(code);
    }
    return std::nullopt;
}

}  // namespace mirabo::itumml
