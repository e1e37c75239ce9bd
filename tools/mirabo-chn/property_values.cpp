/*
 * Converts between the command line's text forms of channel property values and the bytes stored
 * in a channel file. A key is named either by the channel library's NCPROP_* list, extended with
 * one key from the communication library and one from the login engine, or by a GUID in braces.
 * kindOf sorts each key into driver, time, status, switch, text or other, and both encodeValue and
 * describeValue branch on that kind. encodeValue packs a driver, time, status or switch value into
 * its fixed record and stores any other value as a Windows-1252 text with its NUL. describeValue
 * reverses this for display and falls back to hex whenever the byte count does not match the
 * record.
 */
#include "tools/mirabo-chn/property_values.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "norvel/channel.h"
#include "norvel/channel_id.h"
#include "norvel/properties.h"
#include "platform/codepage.h"
#include "trelan.h"
#include "trelan_login.h"

namespace mirabo::chn {

namespace {

// Other covers keys without a known name; their values are encoded like texts but shown as hex.
enum class Kind { Driver, Time, Status, Switch, Text, Other };

// Two keys are equal when every byte of them is.
bool sameKey(const NCGUID& a, const NCGUID& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The channel's own keys plus those the communication library and the login
// engine keep on a channel, so that users can name them too.
const std::vector<mirabo::norvel::PropertyName>& knownNames()
{
    // The list is built once, on the first call. The two extra keys are appended to a copy of
    // propertyNames, so lookup by name and lookup by key both see them.
    static const std::vector<mirabo::norvel::PropertyName> names = [] {
        std::vector<mirabo::norvel::PropertyName> all = mirabo::norvel::propertyNames();
        all.push_back({"TRELANPROP_AUTO_LOGIN", &TRELANPROP_AUTO_LOGIN});
        all.push_back({"LOGINPROP_SETTINGS", &LOGINPROP_SETTINGS});
        return all;
    }();
    return names;
}

// Driver keys are checked first, then the time, status and switch keys. Any other key with a known
// name is Text, found by a linear walk.
Kind kindOf(const NCGUID& key)
{
    for (const NCGUID* driver : {&NCPROP_PROTOCOL, &NCPROP_TARGET, &NCPROP_BROWSER}) {
        if (sameKey(key, *driver))
            return Kind::Driver;
    }
    if (sameKey(key, NCPROP_MODIFIED) || sameKey(key, NCPROP_CREATED))
        return Kind::Time;
    if (sameKey(key, NCPROP_STATUS))
        return Kind::Status;
    if (sameKey(key, TRELANPROP_AUTO_LOGIN))
        return Kind::Switch;
    for (const auto& named : knownNames()) {
        if (sameKey(key, *named.key))
            return Kind::Text;
    }
    return Kind::Other;
}

// The text must be the braced form as a whole: %n records how many characters were read, so
// trailing text is refused. The field widths are maxima, so shorter hex groups also pass.
std::optional<NCGUID> parseGuid(const std::string& text)
{
    unsigned d1, d2, d3, b[8];
    int end = 0;
    if (std::sscanf(text.c_str(), "{%8x-%4x-%4x-%2x%2x-%2x%2x%2x%2x%2x%2x}%n", &d1, &d2, &d3, &b[0], &b[1],
            &b[2], &b[3], &b[4], &b[5], &b[6], &b[7], &end)
            != 11
        || end != static_cast<int>(text.size()))
        return std::nullopt;
    // Data4 starts zeroed and is filled byte by byte from the eight parsed pairs.
    NCGUID key{d1, static_cast<uint16_t>(d2), static_cast<uint16_t>(d3), {}};
    for (int i = 0; i < 8; ++i)
        key.Data4[i] = static_cast<uint8_t>(b[i]);
    return key;
}

// Upper-case hex with fixed widths, so parseGuid reads the result back. The 38 characters and the
// NUL fit in 40.
std::string guidText(const NCGUID& key)
{
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", key.Data1,
        key.Data2, key.Data3, key.Data4[0], key.Data4[1], key.Data4[2], key.Data4[3], key.Data4[4],
        key.Data4[5], key.Data4[6], key.Data4[7]);
    return text;
}

// Only decimal digits are accepted, at most ten of them. Ten digits can still exceed UINT32_MAX
// (9999999999), so the value is checked after stoull, which can neither throw nor overflow on this
// input.
std::optional<uint32_t> parseNumber(const std::string& text)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 10)
        return std::nullopt;
    const unsigned long long value = std::stoull(text);
    if (value > UINT32_MAX)
        return std::nullopt;
    return static_cast<uint32_t>(value);
}

// An optional leading '-', then the unsigned rule. The magnitude is capped at INT32_MAX, so
// -2147483647 passes and -2147483648 is refused.
std::optional<int32_t> parseSigned(const std::string& text)
{
    const bool negative = !text.empty() && text[0] == '-';
    const auto magnitude = parseNumber(negative ? text.substr(1) : text);
    if (!magnitude || *magnitude > static_cast<uint32_t>(INT32_MAX))
        return std::nullopt;
    return negative ? -static_cast<int32_t>(*magnitude) : static_cast<int32_t>(*magnitude);
}

// The raw bytes of a record, padding included, in the form a property stores them.
template <typename Record> std::string bytesOf(const Record& record)
{
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// Display characters of a stored text; control characters as \xNN.
std::string readable(const std::string& ansi)
{
    std::string out;
    for (const char c : ansi) {
        const auto byte = static_cast<unsigned char>(c);
        // The quote and the backslash are escaped as well, so text inside quoted() stays
        // unambiguous. Every other byte is converted from the ANSI code page one at a time.
        if (byte < 0x20 || byte == 0x7F || c == '"' || c == '\\') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        } else {
            out += mirabo::platform::codepage::fromAnsi(std::string_view(&c, 1)).toStdString();
        }
    }
    return out;
}

// Lower-case pairs separated by single spaces with no leading space: the bytes 0x0A and 0xFF give
// "0a ff".
std::string hex(const std::string& bytes)
{
    std::string out;
    char pair[4];
    for (const char c : bytes) {
        std::snprintf(pair, sizeof pair, out.empty() ? "%02x" : " %02x", static_cast<unsigned char>(c));
        out += pair;
    }
    return out;
}

// Reads up to the first NUL but never more than size bytes, for fixed char arrays that may be full
// without a terminator.
std::string cString(const char* field, std::size_t size)
{
    return std::string(field, strnlen(field, size));
}

std::optional<std::string> encodeTime(const std::string& text)
{
    // "now" takes the current local time from the channel library; any other text must match the
    // pattern completely.
    if (text == "now")
        return bytesOf(mirabo::norvel::currentLocalTime());
    std::tm t{};
    int end = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour,
            &t.tm_min, &t.tm_sec, &end)
            != 6
        || end != static_cast<int>(text.size()))
        return std::nullopt;
    // The parsed values are kept because mktime rewrites t. Comparing them afterwards catches a
    // normalised date: February 30 would come back as a March date and is refused.
    const int year = t.tm_year;
    const int month = t.tm_mon;
    const int day = t.tm_mday;
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    // A negative tm_isdst lets mktime decide on daylight saving, so the given hour is not shifted.
    // mktime also fills tm_wday, which is used below.
    t.tm_isdst = -1;
    // mktime normalises an impossible date; such a date is refused instead.
    if (std::mktime(&t) == -1 || t.tm_year != year - 1900 || t.tm_mon != month - 1 || t.tm_mday != day)
        return std::nullopt;
    // The fields follow NCTIME's order: year, month, weekday, day, hour, minute, second and
    // milliseconds, with milliseconds always 0.
    NCTIME time{static_cast<uint16_t>(year), static_cast<uint16_t>(month), static_cast<uint16_t>(t.tm_wday),
        static_cast<uint16_t>(day), static_cast<uint16_t>(t.tm_hour), static_cast<uint16_t>(t.tm_min),
        static_cast<uint16_t>(t.tm_sec), 0};
    return bytesOf(time);
}

// The text in double quotes, built by appending: GCC 12 at -O3 misreads a
// literal prepended to a temporary as an overlapping copy (-Wrestrict).
std::string quoted(const std::string& text)
{
    std::string out(1, '"');
    out += text;
    out += '"';
    return out;
}

}  // namespace

// The name is the text before the first colon, and an index after the colon must pass parseNumber,
// so "NCPROP_NAME:" with nothing after it is refused. Without a colon the index keeps
// PropertyRef's default. A braced GUID is tried before the names, which are matched ignoring case.
std::optional<PropertyRef> parseProperty(const std::string& text)
{
    const auto colon = text.find(':');
    const std::string name = text.substr(0, colon);
    PropertyRef ref;
    if (colon != std::string::npos) {
        const auto index = parseNumber(text.substr(colon + 1));
        if (!index)
            return std::nullopt;
        ref.index = *index;
    }
    if (const auto guid = parseGuid(name)) {
        ref.key = *guid;
        return ref;
    }
    for (const auto& named : knownNames()) {
        if (mirabo::norvel::equalsIgnoringCase(name, named.name)) {
            ref.key = *named.key;
            return ref;
        }
    }
    return std::nullopt;
}

// The reverse of the name lookup. An unknown key is printed as a braced GUID, which parseProperty
// accepts back.
std::string propertyName(const NCGUID& key)
{
    for (const auto& named : knownNames()) {
        if (sameKey(key, *named.key))
            return named.name;
    }
    return guidText(key);
}

std::optional<std::string> encodeValue(const NCGUID& key, const std::string& text, std::string& error)
{
    switch (kindOf(key)) {
    case Kind::Driver: {
        // The last colon splits the text, so a driver name containing colons stays whole:
        // "telnet.prt:0" gives driver "telnet.prt" and variant 0. The text is refused when the
        // variant is not a signed 32-bit number, the driver part is empty, or the driver part is
        // longer than 255 characters.
        const auto colon = text.rfind(':');
        const auto variant = colon == std::string::npos ? std::nullopt : parseSigned(text.substr(colon + 1));
        if (!variant || colon == 0 || colon > 255) {
            error = "a driver is given as DRIVER:VARIANT, e.g. telnet.prt:0";
            return std::nullopt;
        }
        return bytesOf(mirabo::norvel::driverRecord(text.substr(0, colon), *variant));
    }
    case Kind::Time: {
        auto bytes = encodeTime(text);
        if (!bytes)
            error = "a time is given as \"now\" or \"YYYY-MM-DD HH:MM:SS\"";
        return bytes;
    }
    case Kind::Status: {
        NCSTATUS status{};
        std::size_t start = 0;
        int n = 0;
        // Reads up to seven comma-separated signed fields. A start of size + 1 marks that the last
        // field had no comma after it. "1,2,3,4,5,6,7" passes. Six fields, an eighth field or a
        // trailing comma all leave n below 7 or start within the text, and fail.
        for (; n < 7 && start <= text.size(); ++n) {
            const auto comma = text.find(',', start);
            const auto field = parseSigned(text.substr(start, comma - start));
            if (!field)
                break;
            status.field[n] = *field;
            start = comma == std::string::npos ? text.size() + 1 : comma + 1;
        }
        if (n != 7 || start <= text.size()) {
            error = "a status is given as seven integers separated by \",\"";
            return std::nullopt;
        }
        return bytesOf(status);
    }
    case Kind::Switch: {
        // A 32-bit value: stored as text, "0" would read as non-zero and switch it on.
        std::optional<int32_t> value;
        // Only lower-case "on" and "off" are words here; anything else must be a signed integer.
        if (text == "on")
            value = 1;
        else if (text == "off")
            value = 0;
        else
            value = parseSigned(text);
        if (!value) {
            error = "a switch is given as on, off or an integer";
            return std::nullopt;
        }
        return bytesOf(*value);
    }
    case Kind::Text:
    case Kind::Other:
        break;
    }
    // Channel files hold texts in Windows-1252; a character it lacks would
    // be stored as "?" without a word.
    const QString unicode = QString::fromStdString(text);
    // Each code point is checked, with a surrogate pair combined first. A character fits when it
    // is '?' itself or maps to a non-zero ANSI code, so anything beyond U+FFFF never fits. NUL is
    // let through. The error names the first character that does not fit and its code, for example
    // U+2603.
    for (qsizetype i = 0; i < unicode.size(); ++i) {
        const char32_t u = unicode.at(i).isHighSurrogate() && i + 1 < unicode.size()
            ? QChar::surrogateToUcs4(unicode.at(i), unicode.at(i + 1))
            : char32_t(unicode.at(i).unicode());
        const bool fits
            = u <= 0xFFFF && (u == '?' || mirabo::platform::codepage::unicodeToAnsi(char16_t(u), 0) != 0);
        if (!fits && u != 0) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", unsigned(u));
            const qsizetype length = u > 0xFFFF ? 2 : 1;
            error = quoted(unicode.mid(i, length).toStdString());
            error += " (";
            error += code;
            error += ") cannot be stored: channel files hold texts in Windows-1252";
            return std::nullopt;
        }
    }
    // The terminating NUL is part of the stored value; describeValue strips it and marks texts
    // stored without it.
    std::string bytes = mirabo::platform::codepage::toAnsi(unicode);
    bytes.push_back('\0');
    return bytes;
}

// Each kind is decoded only when the byte count equals its record's size. Otherwise, and always
// for Other keys, the bytes are shown as hex.
std::string describeValue(const NCGUID& key, const std::string& bytes)
{
    switch (kindOf(key)) {
    case Kind::Driver:
        if (bytes.size() == sizeof(NCDRIVER)) {
            NCDRIVER d;
            std::memcpy(&d, bytes.data(), sizeof d);
            std::string text = "driver ";
            text += quoted(readable(cString(d.driverFile, sizeof d.driverFile)));
            text += " variant ";
            text += std::to_string(d.variant);
            text += " type ";
            text += quoted(readable(cString(d.typeName, sizeof d.typeName)));
            return text;
        }
        break;
    case Kind::Time:
        if (bytes.size() == sizeof(NCTIME)) {
            static const char* const days[]
                = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
            NCTIME t;
            std::memcpy(&t, bytes.data(), sizeof t);
            char text[64];
            // A weekday outside 0 to 6 prints as "?", and milliseconds print as three digits.
            std::snprintf(text, sizeof text, "time %04u-%02u-%02u %02u:%02u:%02u.%03u %s", t.year, t.month,
                t.day, t.hour, t.minute, t.second, t.milliseconds, t.dayOfWeek < 7 ? days[t.dayOfWeek] : "?");
            return text;
        }
        break;
    case Kind::Status:
        if (bytes.size() == sizeof(NCSTATUS)) {
            NCSTATUS s;
            std::memcpy(&s, bytes.data(), sizeof s);
            std::string text = "status ";
            for (int i = 0; i < 7; ++i) {
                if (i)
                    text += ',';
                text += std::to_string(s.field[i]);
            }
            return text;
        }
        break;
    case Kind::Switch:
        if (bytes.size() == sizeof(int32_t)) {
            int32_t value;
            std::memcpy(&value, bytes.data(), sizeof value);
            // Any non-zero value reads as on, and the stored number follows in parentheses.
            return std::string(value ? "switch on (" : "switch off (") + std::to_string(value) + ")";
        }
        break;
    case Kind::Text:
        if (!bytes.empty() && bytes.back() == '\0')
            return quoted(readable(bytes.substr(0, bytes.size() - 1)));
        return quoted(readable(bytes)) + " (no NUL)";
    case Kind::Other:
        break;
    }
    std::string text = "hex ";
    text += hex(bytes);
    return text;
}

}  // namespace mirabo::chn
