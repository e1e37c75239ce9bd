/*
 * Parses a comma-joined list of name=value entries into pairs in their order of appearance and
 * looks values up by name regardless of ASCII case. parse scans the text once from left to right;
 * value returns the first match, so a later duplicate is never seen; number passes the found text
 * through parseNumber.
 */
#include "drivers/common/param_list.h"

#include <cctype>
#include <charconv>

namespace mirabo::drivers {

namespace {

// Only spaces and tabs count as blanks.
std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// ASCII letter case ignored; every byte counts, NUL included.
bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

ParamList ParamList::parse(std::string_view text)
{
    ParamList list;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t equals = text.find('=', at);
        const std::size_t comma = text.find(',', at);
        // With no "=" left, or a "," before the next "=", the text up to that comma is an entry
        // without "=" and is skipped; with no comma either, parsing stops.
        if (equals == std::string_view::npos || (comma != std::string_view::npos && comma < equals)) {
            if (comma == std::string_view::npos)
                break;
            at = comma + 1;
            continue;
        }
        const std::string_view name = trim(text.substr(at, equals - at));
        std::size_t valueStart = equals + 1;
        // Only spaces are skipped before a value, not tabs.
        while (valueStart < text.size() && text[valueStart] == ' ')
            ++valueStart;
        std::string_view value;
        std::size_t next;
        if (valueStart < text.size() && text[valueStart] == '"') {
            std::size_t close = valueStart + 1;
            // A quote ends the value only when followed, after spaces, by "," or the end of the
            // text; other quotes belong to the value: a="x"y",b="2" gives a = x"y.
            for (;; ++close) {
                close = text.find('"', close);
                if (close == std::string_view::npos || close + 1 == text.size()) {
                    break;
                }
                std::size_t after = close + 1;
                while (after < text.size() && text[after] == ' ')
                    ++after;
                if (after == text.size() || text[after] == ',')
                    break;
            }
            // Without a closing quote the value runs to the end of the text, without its opening
            // quote.
            if (close == std::string_view::npos) {
                value = text.substr(valueStart + 1);
                next = text.size();
            } else {
                value = text.substr(valueStart + 1, close - valueStart - 1);
                // Anything between the closing quote and the next "," is discarded.
                const std::size_t c = text.find(',', close + 1);
                next = c == std::string_view::npos ? text.size() : c + 1;
            }
        } else {
            const std::size_t c = text.find(',', valueStart);
            value = trim(text.substr(
                valueStart, c == std::string_view::npos ? std::string_view::npos : c - valueStart));
            next = c == std::string_view::npos ? text.size() : c + 1;
        }
        // An entry with a blank name is dropped, but parsing goes on after it.
        if (!name.empty())
            list.entries_.emplace_back(std::string(name), std::string(value));
        at = next;
    }
    return list;
}

std::optional<std::string> ParamList::value(std::string_view name) const
{
    for (const auto& [key, value] : entries_) {
        if (equalIgnoringCase(key, name))
            return value;
    }
    return std::nullopt;
}

std::optional<long> ParamList::number(std::string_view name, long min, long max) const
{
    const auto text = value(name);
    return text ? parseNumber(*text, min, max) : std::nullopt;
}

std::optional<long> parseNumber(std::string_view text, long min, long max)
{
    long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars would accept a leading "-", so it is refused here; text must be all digits and
    // fully used: "23" in [1, 65535] gives 23, while "23x", "-0" and values too large for long
    // give nullopt. The empty check comes before front() is read.
    if (text.empty() || text.front() == '-' || ec != std::errc() || end != text.data() + text.size()
        || value < min || value > max)
        return std::nullopt;
    return value;
}

}  // namespace mirabo::drivers
