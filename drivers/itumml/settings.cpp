/*
 * Holds the generic target driver's settings and their text form, in which each line names one
 * setting and gives its value. A name table maps every setting name to the kind of value it takes
 * and to the slot of Settings it fills. parseSettings looks lines up in that table and applies
 * them over a base, while formatSettings walks the same table in order and writes only what
 * differs from a base. Values are unescaped on reading and escaped on writing, and packList and
 * unpackList convert a list to and from libmml's double-NUL form.
 */
#include "drivers/itumml/settings.h"

#include <optional>

namespace mirabo::itumml {

namespace {

// Picks the member of Settings a name fills and how its value is read: lists, patterns and fault
// prefixes collect strings, a control takes a number or off, and the release command takes one
// string.
enum class Kind { list, pattern, fault, control, releaseCommand };

struct Name {
    const char* text;
    Kind kind;
    int index;  // list number, line class or Control
};

// mml-sim's setting names where the two share a meaning.
constexpr Name kNames[] = {
    {"prompt", Kind::list, TRG_LIST_PROMPT},
    {"subprompt", Kind::list, TRG_LIST_SUBPROMPT},
    {"release", Kind::list, TRG_LIST_RELEASE},
    {"error", Kind::list, TRG_LIST_ERROR},
    {"start", Kind::list, TRG_LIST_START},
    {"end", Kind::list, TRG_LIST_END},
    {"busy", Kind::list, TRG_LIST_BUSY},
    {"followup", Kind::list, TRG_LIST_FOLLOWUP},
    {"endcommand", Kind::list, TRG_LIST_ENDCOMMAND},
    {"closed", Kind::list, TRG_LIST_CONNECTION_END},
    {"more", Kind::list, TRG_LIST_PAGING},
    {"lineprompt", Kind::list, TRG_LIST_LINE_PROMPT},
    {"header", Kind::pattern, TRG_LINE_HEADER},
    {"ordered", Kind::pattern, TRG_LINE_ORDERED},
    {"executed", Kind::pattern, TRG_LINE_EXECUTED},
    {"continued", Kind::pattern, TRG_LINE_CONTINUED},
    {"quiet", Kind::pattern, TRG_LINE_QUIET},
    {"fault", Kind::fault, 0},
    {"ctrl-connect", Kind::control, kConnect},
    {"ctrl-release", Kind::control, kRelease},
    {"ctrl-send", Kind::control, kSend},
    {"ctrl-break", Kind::control, kBreak},
    {"release-command", Kind::releaseCommand, 0},
};

// A negative character gives only the changeable flag, which formatControl writes as off;
// otherwise the character is combined with both flags, so '\r' (13) becomes 13 |
// TRG_CTRL_CHANGEABLE | TRG_CTRL_USED.
constexpr uint32_t controlWord(int character)
{
    return character < 0 ? TRG_CTRL_CHANGEABLE
                         : (static_cast<uint32_t>(character) | TRG_CTRL_CHANGEABLE | TRG_CTRL_USED);
}

Settings makeDefaults()
{
    Settings s;
    s.lists[TRG_LIST_PROMPT] = {"<"};
    s.lists[TRG_LIST_SUBPROMPT] = {"-- MORE --"};
    s.lists[TRG_LIST_RELEASE] = {"CONNECTION RELEASED"};
    s.lists[TRG_LIST_ERROR] = {"NOT ACCEPTED"};
    s.lists[TRG_LIST_START] = {"START"};
    s.lists[TRG_LIST_END] = {"END"};
    s.lists[TRG_LIST_BUSY] = {"FUNCTION BUSY"};
    s.lists[TRG_LIST_FOLLOWUP] = {";"};
    s.lists[TRG_LIST_ENDCOMMAND] = {"END;"};
    s.lists[TRG_LIST_CONNECTION_END] = {"CONNECTION CLOSED"};
    // A page that waits for a key is no prompt: a command sent there would
    // lose its first character to it.
    s.lists[TRG_LIST_PAGING] = {"-- MORE --", "--More--", "Press any key"};
    // "<" also appears inside printout lines ("DN=<number>"); on a slow line
    // the pause after it would pass for the prompt's silence.
    s.lists[TRG_LIST_LINE_PROMPT] = {"<"};
    // Exchange name, two blanks, date, two blanks, time.
    s.patterns[TRG_LINE_HEADER] = {"?*  ####-##-##  ##:##:##*"};
    s.patterns[TRG_LINE_ORDERED] = {"ORDERED"};
    s.patterns[TRG_LINE_EXECUTED] = {"EXECUTED"};
    s.patterns[TRG_LINE_CONTINUED] = {"CONTINUED"};
    // A release or a refused log-on is no answer to a command: it must not
    // open a printout of its own.
    s.patterns[TRG_LINE_QUIET] = {"CONNECTION RELEASED", "LOGIN INCORRECT"};
    s.faultPrefixes = {"FAULT CODE"};
    s.control[kConnect] = controlWord('\r');
    s.control[kRelease] = controlWord(-1);
    s.control[kSend] = controlWord('\r');
    s.control[kBreak] = controlWord(3);
    // The end command: MML exchanges answer it with their release line.
    s.releaseCommand = "END;";
    return s;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The escapes of mml-sim's tables: \\ \t \r \n \s \xHH. nullopt for a NUL,
// which no string of a list can hold, and for a broken escape.
std::optional<std::string> unescape(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\\') {
            if (c == '\0')
                return std::nullopt;
            out += c;
            continue;
        }
        // A backslash as the last character has nothing to escape.
        if (++i >= text.size())
            return std::nullopt;
        switch (text[i]) {
        case '\\':
            out += '\\';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case 'n':
            out += '\n';
            break;
        case 's':
            out += ' ';
            break;
        case 'x': {
            // Each digit is checked against the end first, so a cut-off \x4 at the end of the text
            // fails instead of reading past it.
            int high = i + 1 < text.size() ? hexDigit(text[i + 1]) : -1;
            int low = i + 2 < text.size() ? hexDigit(text[i + 2]) : -1;
            // \x00 is refused for the same reason as a raw NUL; otherwise the two digits give the
            // byte, so \x7F gives 7 * 16 + 15 = 127.
            if (high < 0 || low < 0 || (high == 0 && low == 0))
                return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 2;
            break;
        }
        default:
            return std::nullopt;
        }
    }
    return out;
}

// Writes the escapes unescape reads: backslash, tab, CR and LF as two-character escapes, other
// control characters and DEL as \xHH with upper-case digits, so ESC (27) becomes \x1B.
std::string escape(std::string_view text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Unsigned, so bytes above 127 skip the control-character test and are copied as they are.
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == ' ' && (i == 0 || i + 1 == text.size())) {
            // Blanks at either end would not survive an editor.
            out += "\\s";
        } else if (c < 32 || c == 127) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Accepts off, or one to three decimal digits up to 255: "007" gives 7, while "300" and "1234" are
// refused.
std::optional<uint32_t> parseControl(std::string_view value)
{
    if (value == "off")
        return controlWord(-1);
    if (value.empty() || value.size() > 3)
        return std::nullopt;
    int n = 0;
    for (char c : value) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (n > 255)
        return std::nullopt;
    return controlWord(n);
}

// Gives off whenever the used flag is clear, whatever other bits the word holds; otherwise it
// gives the low byte as a decimal number.
std::string formatControl(uint32_t word)
{
    if (!(word & TRG_CTRL_USED))
        return "off";
    return std::to_string(word & 0xFFu);
}

// Gives null for control and release-command names; parseSettings and formatSettings only reach it
// with the three list kinds.
List* listOf(Settings& s, const Name& name)
{
    switch (name.kind) {
    case Kind::list:
        return &s.lists[name.index];
    case Kind::pattern:
        return &s.patterns[name.index];
    case Kind::fault:
        return &s.faultPrefixes;
    default:
        return nullptr;
    }
}

const List* listOf(const Settings& s, const Name& name)
{
    return listOf(const_cast<Settings&>(s), name);
}

}  // namespace

// A function-local static, so the defaults are built on the first call and the same object is
// returned to every caller.
const Settings& defaultSettings()
{
    static const Settings defaults = makeDefaults();
    return defaults;
}

// Lines end at LF, with an optional CR before it; empty lines and lines starting with # are
// skipped. The name runs up to the first blank or tab, and the value is everything after that
// single separator, so "prompt  x" gives " x". A line that fails leaves its setting as the base
// had it.
Settings parseSettings(std::string_view text, const Settings& base, std::vector<std::string>* problems)
{
    Settings s = base;
    // A list named in the text replaces the base list as a whole.
    std::array<bool, std::size(kNames)> replaced{};
    // Counts every line, blank and comment lines included, so a message points to the line as it
    // stands in the text.
    size_t lineNumber = 0;
    auto complain = [&](const std::string& what) {
        if (problems)
            problems->push_back("line " + std::to_string(lineNumber) + ": " + what);
    };
    while (!text.empty()) {
        ++lineNumber;
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        size_t gap = line.find_first_of(" \t");
        std::string_view key = line.substr(0, gap);
        // With no separator the value is empty: that empties a list, sets no release command, and
        // is refused for a control.
        std::string_view raw = gap == std::string_view::npos ? std::string_view() : line.substr(gap + 1);
        size_t which = 0;
        while (which < std::size(kNames) && key != kNames[which].text)
            ++which;
        if (which == std::size(kNames)) {
            complain("unknown setting '" + std::string(key) + "'");
            continue;
        }
        const Name& name = kNames[which];
        std::optional<std::string> value = unescape(raw);
        if (!value) {
            complain("bad value for '" + std::string(key) + "'");
            continue;
        }
        if (name.kind == Kind::control) {
            std::optional<uint32_t> word = parseControl(*value);
            if (!word) {
                complain("'" + std::string(key) + "' takes 0-255 or off");
                continue;
            }
            s.control[name.index] = *word;
        } else if (name.kind == Kind::releaseCommand) {
            s.releaseCommand = *value;
        } else {
            List* list = listOf(s, name);
            if (!replaced[which]) {
                list->clear();
                replaced[which] = true;
            }
            // A bare name leaves the list empty; an empty string would end a
            // packed list early.
            if (!value->empty())
                list->push_back(*value);
        }
    }
    return s;
}

// Walks the table in order. A changed list is written whole, one line per string, because
// parseSettings replaces a named list as a whole. Lists that are equal item by item, in order, are
// left out.
std::string formatSettings(const Settings& settings, const Settings& base)
{
    std::string out;
    for (const Name& name : kNames) {
        std::string key = name.text;
        if (name.kind == Kind::control) {
            if (settings.control[name.index] != base.control[name.index])
                out += key + " " + formatControl(settings.control[name.index]) + "\n";
        } else if (name.kind == Kind::releaseCommand) {
            if (settings.releaseCommand != base.releaseCommand)
                out += key + " " + escape(settings.releaseCommand) + "\n";
        } else {
            const List& list = *listOf(settings, name);
            if (list == *listOf(base, name))
                continue;
            if (list.empty())
                out += key + "\n";
            for (const std::string& item : list)
                out += key + " " + escape(item) + "\n";
        }
    }
    return out;
}

// {"A", "BC"} packs to A NUL B C NUL NUL, six bytes; an empty list packs to one NUL.
std::string packList(const List& list)
{
    std::string packed;
    for (const std::string& item : list) {
        packed += item;
        packed += '\0';
    }
    packed += '\0';
    return packed;
}

// Each string ends at its NUL and the pointer moves past it; the first empty string, which is the
// second NUL of a pair, ends the list.
List unpackList(const char* packed)
{
    List list;
    if (!packed)
        return list;
    while (*packed) {
        std::string item(packed);
        packed += item.size() + 1;
        list.push_back(std::move(item));
    }
    return list;
}

}  // namespace mirabo::itumml
