/*
 * Formats dates and times into a caller's buffer following the current regional settings.
 * FormatDate walks the short-date pattern in runs of one letter, ignoring case, and turns D, M and
 * Y runs into numbers. FormatTime writes hour, separator, minute, an optional second and, on a
 * 12-hour clock, a designator. Both end in finish, which cuts the text to fit
 * VIREO_FORMAT_BUFFER_SIZE and terminates it.
 */
#include "vireo.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// `digits` is the least number of digits written, leading zeros filling up.
std::string number(int value, int digits)
{
    char text[16];
    // Zeros pad up to `digits`, but wider values are not cut: 2024 with 2 digits stays "2024".
    std::snprintf(text, sizeof text, "%0*d", digits, value);
    return text;
}

char* finish(char* buffer, const std::string& text)
{
    if (!buffer)
        return nullptr;
    // The buffer must hold VIREO_FORMAT_BUFFER_SIZE bytes; longer text is cut to one less, leaving
    // room for the terminator.
    const size_t n = text.size() < VIREO_FORMAT_BUFFER_SIZE ? text.size() : VIREO_FORMAT_BUFFER_SIZE - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return buffer;
}

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

extern "C" VIREO_API char* FormatDate(char* buffer, int year, int month, int day, int /*dayOfWeek*/)
{
    // Two-digit years map 51..99 to 1951..1999 and 0..50 to 2000..2050.
    if (year >= 0 && year < 100)
        year += year > 50 ? 1900 : 2000;
    const std::string pattern = mirabo::vireo::currentRegional().shortDate;
    std::string text;
    for (size_t i = 0; i < pattern.size();) {
        const char c = upper(pattern[i]);
        size_t run = 1;
        while (i + run < pattern.size() && upper(pattern[i + run]) == c)
            ++run;
        if (c == 'D') {
            text += number(day, run >= 2 ? 2 : 1);
        } else if (c == 'M') {
            text += number(month, run >= 2 ? 2 : 1);
        } else if (c == 'Y') {
            // One or two Y write the last two digits (2024 gives "24"); three or more write four
            // digits.
            text += run <= 2 ? number(year % 100, 2) : number(year, 4);
        } else {
            // Other characters are copied as a run after upper(), so a literal letter 'x' in the
            // pattern comes out as 'X'.
            text.append(run, c);
        }
        i += run;
    }
    return finish(buffer, text);
}

extern "C" VIREO_API char* FormatTime(char* buffer, int hour, int minute, int second)
{
    const mirabo::vireo::Regional r = mirabo::vireo::currentRegional();
    const std::string* designator = nullptr;
    if (!r.hours24) {
        // Hours 13..23 become 1..11 with the afternoon designator; every other hour keeps its
        // value and takes the morning one.
        if (hour >= 13 && hour <= 23) {
            hour -= 12;
            designator = &r.afternoon;
        } else {
            designator = &r.morning;
        }
    }
    std::string text = number(hour, r.hourLeadingZero ? 2 : 1) + r.timeSeparator + number(minute, 2);
    // A second of -1 leaves the seconds field out.
    if (second != -1)
        text += r.timeSeparator + number(second, 2);
    if (designator)
        text += *designator;
    return finish(buffer, text);
}
