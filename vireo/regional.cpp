/*
 * Supplies the date and time display settings. Settings given through setRegional take precedence;
 * otherwise each call derives them afresh from the LC_TIME locale named by the environment,
 * translating its strftime date and time formats into pattern letters, a separator and an hour
 * style. The mutex guards only the explicit copy, and the locale is read outside it.
 */
#include "vireo.h"

#include <clocale>
#include <cstdlib>
#include <langinfo.h>
#include <mutex>
#include <optional>
#include <string_view>

namespace {

std::mutex gMutex;
std::optional<mirabo::vireo::Regional> gExplicit;

// The locale name setlocale(LC_TIME, "") would pick.
std::string_view timeLocaleName()
{
    // The first of these variables that is set and not empty names the locale, in the same
    // precedence setlocale uses.
    for (const char* var : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v)
            return v;
    }
    return "C";
}

bool isPlainC(std::string_view name)
{
    // "C", "POSIX" and names such as "C.UTF-8" keep the Regional defaults without opening a
    // locale.
    return name == "C" || name == "POSIX" || name.starts_with("C.");
}

// strftime date conversions -> pattern letters; others are dropped because
// the pattern has no way to express them.
std::string datePattern(std::string_view fmt)
{
    std::string out;
    for (size_t i = 0; i < fmt.size(); ++i) {
        if (fmt[i] != '%' || i + 1 == fmt.size()) {
            out += fmt[i];
            continue;
        }
        char c = fmt[++i];
        // Flags and widths (%-d, %0e, %Ey) change no more than padding here.
        while ((c == '-' || c == '_' || c == '0' || c == '^' || c == '#' || c == 'E' || c == 'O')
            && i + 1 < fmt.size())
            c = fmt[++i];
        // For example, "%d.%m.%Y" becomes "dd.MM.yyyy" and "%e/%m/%y" becomes "d/MM/yy".
        // Conversions not listed, such as %b, vanish and leave the text around them in place.
        switch (c) {
        case 'd':
            out += "dd";
            break;
        case 'e':
            out += "d";
            break;
        case 'm':
            out += "MM";
            break;
        case 'y':
            out += "yy";
            break;
        case 'Y':
        case 'G':
            out += "yyyy";
            break;
        case 'D':
            out += "MM/dd/yy";
            break;
        case 'F':
            out += "yyyy-MM-dd";
            break;
        case '%':
            out += '%';
            break;
        default:
            break;
        }
    }
    return out;
}

void applyTimeFormat(mirabo::vireo::Regional& r, std::string_view fmt)
{
    // The first hour conversion decides the result, and the text between it and the next '%' is
    // the separator. "%H.%M" gives 24-hour time with a leading zero and ".", while "%l:%M %p"
    // gives 12-hour time without a leading zero and ":".
    for (size_t i = 0; i + 1 < fmt.size(); ++i) {
        if (fmt[i] != '%')
            continue;
        const char c = fmt[i + 1];
        std::string_view separator = ":";
        if (c == 'H' || c == 'I' || c == 'k' || c == 'l') {
            const size_t stop = fmt.find('%', i + 2);
            separator = fmt.substr(i + 2, stop == std::string_view::npos ? 0 : stop - (i + 2));
        } else if (c != 'T' && c != 'R') {
            continue;
        }
        // %T and %R are %H:%M(:%S).
        r.hours24 = c != 'I' && c != 'l';
        r.hourLeadingZero = c != 'k' && c != 'l';
        // An hour conversion with no later '%' yields no separator text, so the previous separator
        // stays.
        if (!separator.empty())
            r.timeSeparator = std::string(separator);
        return;
    }
}

std::string designator(const char* text)
{
    // A designator gets a leading space, so "PM" becomes " PM"; a null or empty string gives an
    // empty designator.
    return text && *text ? std::string(" ") + text : std::string();
}

mirabo::vireo::Regional fromLocale()
{
    mirabo::vireo::Regional r;
    const std::string name(timeLocaleName());
    if (isPlainC(name))
        return r;
    locale_t loc = newlocale(LC_TIME_MASK, name.c_str(), static_cast<locale_t>(0));
    if (loc == static_cast<locale_t>(0))
        return r;
    const std::string pattern = datePattern(nl_langinfo_l(D_FMT, loc));
    if (!pattern.empty())
        r.shortDate = pattern;
    std::string_view timeFormat = nl_langinfo_l(T_FMT, loc);
    // %r stands for the whole 12-hour time, which the scan does not recognise, so the locale's
    // AM/PM time format is read instead.
    if (timeFormat.find("%r") != std::string_view::npos)
        timeFormat = nl_langinfo_l(T_FMT_AMPM, loc);
    applyTimeFormat(r, timeFormat);
    r.morning = designator(nl_langinfo_l(AM_STR, loc));
    r.afternoon = designator(nl_langinfo_l(PM_STR, loc));
    // The locale is freed last because timeFormat points into its strings until applyTimeFormat
    // has run.
    freelocale(loc);
    return r;
}

}  // namespace

namespace mirabo::vireo {

void setRegional(const Regional& settings)
{
    std::lock_guard lock(gMutex);
    gExplicit = settings;
}

void clearRegional()
{
    std::lock_guard lock(gMutex);
    gExplicit.reset();
}

Regional currentRegional()
{
    {
        std::lock_guard lock(gMutex);
        if (gExplicit)
            return *gExplicit;
    }
    return fromLocale();
}

}  // namespace mirabo::vireo
