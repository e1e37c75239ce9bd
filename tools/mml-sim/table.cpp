/*
 * Parses the command-table text line by line into a Table of entries, an optional fallback entry
 * and the conventional strings, collecting every error with its line number instead of stopping at
 * the first one, and looks commands up in the result. A `command` or `default` line opens an
 * entry, and the step lines after it become that entry's actions until the next entry opens or the
 * text ends. Parser keeps the open entry in current_ and moves it into the table in finishEntry,
 * which must run once more after the last line. Patterns and looked-up commands both pass through
 * normalizeCommand, so matching ignores case and surrounding blanks.
 */
#include "tools/mml-sim/table.h"

#include "transcript/escapes.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace mirabo::mmlsim {

using mirabo::transcript::takeLine;
using mirabo::transcript::unescape;

namespace {

// Upper bounds for parsed numbers; number() rejects anything above them. maxMs is one hour in
// milliseconds.
constexpr std::int64_t maxMs = 3600 * 1000;
// Limit for `lines` and `bytes` counts after the K, M or G suffix is applied.
constexpr std::int64_t maxCount = std::int64_t(1) << 40;
constexpr std::int64_t maxWidth = 4096;
// Width used when a `lines` step gives none, and always for `bytes` steps.
constexpr std::int64_t defaultWidth = 72;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Only spaces and tabs are removed; a CR or other control byte stays part of the text.
std::string_view trim(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

char upper(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// A non-negative decimal number, optionally with K, M or G (powers of 1024).
std::optional<std::int64_t> number(std::string_view s, bool allowSuffix, std::int64_t max)
{
    // The suffix is cut off before parsing, so "4K" parses 4 and scales it to 4096. Comparing
    // value with max / scale instead of value * scale with max keeps the product from overflowing:
    // with max 2^40 and G, max / scale is 1024, so "1024G" passes and "1025G" fails.
    std::int64_t scale = 1;
    if (allowSuffix && !s.empty()) {
        const char u = upper(s.back());
        if (u == 'K' || u == 'M' || u == 'G') {
            scale = u == 'K' ? 1024 : u == 'M' ? 1024 * 1024 : 1024 * 1024 * 1024;
            s.remove_suffix(1);
        }
    }
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // A bare suffix leaves s empty, trailing characters leave end short, and a leading minus is
    // parsed by from_chars but caught by value < 0.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || value < 0 || value > max / scale)
        return std::nullopt;
    return value * scale;
}

// Maps each `set` name to the Strings member it overwrites, so parseSet needs one lookup and one
// assignment through the member pointer.
const std::map<std::string_view, std::string Strings::*>& stringNames()
{
    static const std::map<std::string_view, std::string Strings::*> names = {
        {"exchange", &Strings::exchange},
        {"prompt", &Strings::prompt},
        {"start", &Strings::start},
        {"end", &Strings::end},
        {"ordered", &Strings::ordered},
        {"executed", &Strings::executed},
        {"continued", &Strings::continued},
        {"error", &Strings::error},
        {"fault", &Strings::fault},
        {"busy", &Strings::busy},
        {"release", &Strings::release},
        {"closed", &Strings::closed},
        {"more", &Strings::more},
        {"username", &Strings::username},
        {"password", &Strings::password},
        {"login-failed", &Strings::loginFailed},
    };
    return names;
}

// Step keywords that take no argument; parseStep tries them before any keyword that has one.
const std::map<std::string_view, Action::Kind>& bareActions()
{
    static const std::map<std::string_view, Action::Kind> kinds = {
        {"header", Action::Header},
        {"start", Action::Start},
        {"end", Action::End},
        {"ordered", Action::Ordered},
        {"executed", Action::Executed},
        {"continued", Action::Continued},
        {"busy", Action::Busy},
        {"release", Action::Release},
        {"prompt", Action::Prompt},
        {"hold", Action::Hold},
        {"close", Action::Close},
    };
    return kinds;
}

class Parser {
public:
    ParseResult run(std::string_view text)
    {
        int lineNo = 0;
        // Every line is counted, blank and comment lines too, so error numbers match the text.
        for (std::string_view line; takeLine(text, line);)
            parseLine(++lineNo, line);
        // The last entry has no following `command` or `default` line to close it.
        finishEntry();
        return std::move(result_);
    }

private:
    void fail(int line, std::string message) { result_.errors.push_back({line, std::move(message)}); }

    void finishEntry()
    {
        if (!current_)
            return;
        if (currentIsDefault_)
            result_.table.fallback = std::move(*current_);
        else
            result_.table.entries.push_back(std::move(*current_));
        // Resetting makes a second call a no-op, which startCommand and startDefault rely on when
        // they close an entry that may already be closed.
        current_.reset();
    }

    void parseLine(int no, std::string_view line)
    {
        std::string_view rest = line;
        while (!rest.empty() && isBlank(rest.front()))
            rest.remove_prefix(1);
        if (rest.empty() || rest.front() == '#')
            return;
        std::size_t cut = 0;
        while (cut < rest.size() && !isBlank(rest[cut]))
            ++cut;
        const std::string_view keyword = rest.substr(0, cut);
        // One blank separates the keyword; the rest is kept as written so
        // that printout lines may start with spaces.
        const std::string_view raw = cut < rest.size() ? rest.substr(cut + 1) : std::string_view();
        // Number and name arguments use the trimmed arg; `line` and `text` use raw so leading
        // blanks survive. For "line   X", raw is "  X" and arg is "X".
        const std::string_view arg = trim(raw);

        // `set` is handled before the current_ check, so a setting may stand anywhere, even
        // between the steps of an entry, without closing it.
        if (keyword == "set")
            return parseSet(no, arg);
        if (keyword == "command")
            return startCommand(no, arg);
        if (keyword == "default") {
            if (!arg.empty())
                return fail(no, "default takes no argument");
            return startDefault(no);
        }
        // A step line before the first entry, or after an entry line that failed, lands here.
        if (!current_) {
            // Appended piece by piece: GCC 12 at -O3 misreads a literal
            // prepended to a temporary as an overlapping copy (-Wrestrict).
            std::string message(1, '\'');
            message += keyword;
            message += "' outside a command entry";
            return fail(no, std::move(message));
        }
        parseStep(no, keyword, raw, arg);
    }

    void parseSet(int no, std::string_view arg)
    {
        std::size_t cut = 0;
        while (cut < arg.size() && !isBlank(arg[cut]))
            ++cut;
        const std::string_view name = arg.substr(0, cut);
        const auto it = stringNames().find(name);
        if (it == stringNames().end())
            return fail(no, "unknown setting '" + std::string(name) + "'");
        std::string error;
        // The value is everything after the name, trimmed and then unescaped; an empty result is
        // rejected, so no conventional line can be set to nothing.
        const auto value = unescape(trim(arg.substr(cut)), error);
        if (!value)
            return fail(no, error);
        if (value->empty())
            return fail(no, "setting '" + std::string(name) + "' needs a value");
        result_.table.strings.*(it->second) = *value;
    }

    void startCommand(int no, std::string_view arg)
    {
        // The previous entry is closed even when this line then fails; current_ stays empty and
        // each step line of the rejected entry reports its own "outside a command entry" error.
        finishEntry();
        std::string pattern = normalizeCommand(arg);
        if (!pattern.empty() && pattern.back() == ';')
            pattern.pop_back();
        Entry entry;
        entry.line = no;
        // The trailing ';' goes first, so "DSP*;" becomes the prefix pattern "DSP". A lone "*"
        // gives an empty prefix pattern, which find matches against every command.
        if (!pattern.empty() && pattern.back() == '*') {
            entry.prefix = true;
            pattern.pop_back();
        }
        if (pattern.empty() && !entry.prefix)
            return fail(no, "command needs a pattern");
        if (pattern.find('*') != std::string::npos)
            return fail(no, "'*' may only end a pattern");
        if (pattern.find(';') != std::string::npos)
            return fail(no, "';' inside a pattern");
        entry.pattern = pattern;
        // An exact pattern and a prefix pattern with the same text are distinct, so "DSP" and
        // "DSP*" may both exist.
        for (const Entry& other : result_.table.entries) {
            if (other.pattern == entry.pattern && other.prefix == entry.prefix)
                return fail(no,
                    "duplicate command " + std::string(arg) + " (first on line " + std::to_string(other.line)
                        + ")");
        }
        current_ = std::move(entry);
        currentIsDefault_ = false;
    }

    void startDefault(int no)
    {
        finishEntry();
        // finishEntry has just moved any earlier default into fallback, so a non-empty fallback
        // means this is a second one.
        if (result_.table.fallback)
            return fail(no,
                "second default entry (first on line " + std::to_string(result_.table.fallback->line) + ")");
        current_ = Entry();
        current_->line = no;
        currentIsDefault_ = true;
    }

    // A failure is recorded here; callers only return, and the step is not added.
    std::optional<std::int64_t> needNumber(
        int no, std::string_view keyword, std::string_view s, bool suffix, std::int64_t max)
    {
        const auto value = number(s, suffix, max);
        if (!value)
            fail(no,
                std::string(keyword) + " needs a number up to " + std::to_string(max) + ", not '"
                    + std::string(s) + "'");
        return value;
    }

    void parseStep(int no, std::string_view keyword, std::string_view raw, std::string_view arg)
    {
        Entry& entry = *current_;
        Action action;
        std::string error;
        if (const auto it = bareActions().find(keyword); it != bareActions().end()) {
            if (!arg.empty())
                return fail(no, std::string(keyword) + " takes no argument");
            action.kind = it->second;
        } else if (keyword == "line" || keyword == "text") {
            action.kind = keyword == "line" ? Action::Line : Action::Text;
            const auto text = unescape(raw, error);
            if (!text)
                return fail(no, error);
            if (action.kind == Action::Text && text->empty())
                return fail(no, "text needs a value");
            action.text = *text;
        } else if (keyword == "delay" || keyword == "busy-first") {
            const auto value = needNumber(no, keyword, arg, false, keyword == "delay" ? maxMs : 1000000);
            if (value && keyword == "delay")
                entry.delayMs = *value;
            else if (value)
                entry.busyFirst = int(*value);
            return;
        } else if (keyword == "pause") {
            const auto value = needNumber(no, keyword, arg, false, maxMs);
            if (!value)
                return;
            action.kind = Action::Pause;
            action.number = *value;
        } else if (keyword == "error") {
            std::size_t cut = 0;
            while (cut < arg.size() && !isBlank(arg[cut]))
                ++cut;
            const auto code = needNumber(no, keyword, arg.substr(0, cut), false, 0x7fffffff);
            if (!code)
                return;
            const auto text = unescape(trim(arg.substr(cut)), error);
            if (!text)
                return fail(no, error);
            action.kind = Action::Error;
            action.number = *code;
            action.text = *text;
        } else if (keyword == "lines") {
            std::size_t cut = 0;
            while (cut < arg.size() && !isBlank(arg[cut]))
                ++cut;
            const auto count = needNumber(no, keyword, arg.substr(0, cut), true, maxCount);
            if (!count)
                return;
            action.kind = Action::Lines;
            action.number = *count;
            action.width = defaultWidth;
            const std::string_view widthText = trim(arg.substr(cut));
            if (!widthText.empty()) {
                const auto width = needNumber(no, "lines width", widthText, false, maxWidth);
                if (!width)
                    return;
                if (*width < 9)
                    return fail(no, "lines width must be at least 9");
                action.width = *width;
            }
        } else if (keyword == "bytes") {
            const auto count = needNumber(no, keyword, arg, true, maxCount);
            if (!count)
                return;
            action.kind = Action::Bytes;
            action.number = *count;
            action.width = defaultWidth;
        } else {
            return fail(no, "unknown keyword '" + std::string(keyword) + "'");
        }
        entry.actions.push_back(std::move(action));
    }

    ParseResult result_;
    std::optional<Entry> current_;
    bool currentIsDefault_ = false;
};

}  // namespace

// upper changes only ASCII letters and inner blanks are kept: " dsp  ab " becomes "DSP  AB".
std::string normalizeCommand(std::string_view command)
{
    std::string out(trim(command));
    std::transform(out.begin(), out.end(), out.begin(), upper);
    return out;
}

// An exact match returns at once, even after prefix matches were seen. Among prefix patterns the
// longest wins and, on equal length, the earlier entry. For "dsp ab", patterns "DSP*" and "DSP
// AB*" both match and "DSP AB" is chosen.
const Entry* Table::find(std::string_view command) const
{
    const std::string key = normalizeCommand(command);
    const Entry* best = nullptr;
    for (const Entry& e : entries) {
        if (!e.prefix && e.pattern == key)
            return &e;
        if (e.prefix && key.compare(0, e.pattern.size(), e.pattern) == 0
            && (!best || e.pattern.size() > best->pattern.size()))
            best = &e;
    }
    if (best)
        return best;
    return fallback ? &*fallback : nullptr;
}

ParseResult parseTable(std::string_view text)
{
    return Parser().run(text);
}

Entry unknownCommandEntry()
{
    Entry entry;
    entry.actions.push_back({Action::Error, "UNKNOWN COMMAND", 12, 0});
    return entry;
}

}  // namespace mirabo::mmlsim
