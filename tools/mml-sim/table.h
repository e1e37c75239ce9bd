#pragma once

// The command table of the simulated exchange: which answer each command
// gets. The text format is described in README.md beside this file.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirabo::mmlsim {

// One step of an answer, in the order the exchange performs them.
struct Action {
    enum Kind {
        Line,       // text followed by CR LF
        Text,       // text as it is, no line end
        Header,     // exchange name, date and time
        Start,      // printout start line
        End,        // printout end line
        Ordered,    // acknowledgement: the order is taken, the result follows later
        Executed,   // acknowledgement: the command was carried out
        Continued,  // a continuation printout follows
        Error,      // error line, fault code line, optional reason line
        Busy,       // error line followed by the busy line
        Release,    // release and connection-end lines; a line end connects again
        Prompt,     // the prompt in the middle of an answer
        Pause,      // wait `number` milliseconds
        Hold,       // wait until the exchange is released (SIGUSR1)
        Lines,      // `number` generated lines of `width` characters
        Bytes,      // generated lines of exactly `number` bytes in all
        Close,      // connection-end line, then the exchange hangs up
    };
    Kind kind = Line;
    std::string text;
    std::int64_t number = 0;
    std::int64_t width = 0;

    bool operator==(const Action&) const = default;
};

struct Entry {
    std::string pattern;  // upper case, without the trailing '*'
    bool prefix = false;  // the pattern ended with '*'
    int line = 0;         // where the entry starts in the table text
    std::int64_t delayMs = 0;
    int busyFirst = 0;  // answer busy this many times per connection first
    std::vector<Action> actions;
};

// The texts the exchange uses for its conventional lines.
struct Strings {
    std::string exchange = "MIRABO-SIM";
    std::string prompt = "<";
    std::string start = "START";
    std::string end = "END";
    std::string ordered = "ORDERED";
    std::string executed = "EXECUTED";
    std::string continued = "CONTINUED";
    std::string error = "NOT ACCEPTED";
    std::string fault = "FAULT CODE";
    std::string busy = "FUNCTION BUSY";
    std::string release = "CONNECTION RELEASED";
    std::string closed = "CONNECTION CLOSED";
    std::string more = "-- MORE --";
    std::string username = "USERNAME:";
    std::string password = "PASSWORD:";
    std::string loginFailed = "LOGIN INCORRECT";
};

struct Table {
    Strings strings;
    std::vector<Entry> entries;
    std::optional<Entry> fallback;  // the `default` entry: unknown commands

    // The entry for a command (text before ';', any case): an exact pattern
    // first, then the longest matching prefix pattern, then the default
    // entry; null when none applies.
    const Entry* find(std::string_view command) const;
};

struct TableError {
    int line = 0;
    std::string message;
};

struct ParseResult {
    Table table;
    std::vector<TableError> errors;
    bool ok() const { return errors.empty(); }
};

ParseResult parseTable(std::string_view text);

// The table the exchange uses when none is given (default.tbl).
std::string_view builtinTableText();

// Upper case and surrounding blanks removed: the form commands are matched in.
std::string normalizeCommand(std::string_view command);

// Answer used when a table has no default entry.
Entry unknownCommandEntry();

}  // namespace mirabo::mmlsim
