/*
 * Writes and reads the line-based transcript format, where each record is a direction letter, a
 * connection number, a time and the escaped bytes, and rebuilds from the records what the exchange
 * answered to each typed command. formatRecords splits the bytes after every LF, and
 * parseTranscript turns each line back into one Record. recordedAnswers groups records by
 * connection into a Dialogue that replays the client's keystrokes to find where each command line
 * ends and where the next keystroke begins, and takes the exchange output between those two points
 * as the answer.
 */
#include "tools/mml-sim/transcript.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "tools/mml-sim/escapes.h"
#include "tools/mml-sim/table.h"

namespace mirabo::mmlsim {

std::string escapeBytes(std::string_view bytes)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        // Backslash is doubled, CR, LF and tab get short names, other control bytes and bytes
        // above 126 become \x with two hex digits (0x1b gives "\x1b"), and a final space becomes
        // \x20 so the line never ends in a blank.
        if (c == '\\')
            out += "\\\\";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c < 32 || c > 126 || (c == ' ' && i + 1 == bytes.size()))
            out += {'\\', 'x', hex[c >> 4], hex[c & 15]};
        else
            out += char(c);
    }
    return out;
}

std::string formatRecords(char direction, int connection, std::string_view time, std::string_view bytes)
{
    std::string out;
    const std::string head
        = std::string(1, direction) + ' ' + std::to_string(connection) + ' ' + std::string(time) + ' ';
    // A do-while so that empty bytes still give one record with empty text. "A\r\nB" gives two
    // lines, one with "A\r\n" and one with "B".
    do {
        const std::size_t nl = bytes.find('\n');
        const std::size_t take = nl == std::string_view::npos ? bytes.size() : nl + 1;
        out += head;
        out += escapeBytes(bytes.substr(0, take));
        out += '\n';
        bytes.remove_prefix(take);
    } while (!bytes.empty());
    return out;
}

namespace {

// A field up to the next blank; the view moves past the blank.
std::string_view field(std::string_view& rest)
{
    // Without a blank the whole rest is the field and rest becomes empty.
    const std::size_t blank = rest.find(' ');
    const std::string_view f = rest.substr(0, blank);
    rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
    return f;
}

}  // namespace

std::vector<Record> parseTranscript(std::string_view text, std::optional<TranscriptError>& error)
{
    std::vector<Record> records;
    int lineNo = 0;
    for (std::string_view line; takeLine(text, line);) {
        ++lineNo;
        if (line.empty() || line.front() == '#')
            continue;
        // The first bad line ends parsing with an empty vector; error is set only in that case.
        auto fail = [&](std::string message) {
            error = TranscriptError{lineNo, std::move(message)};
            return std::vector<Record>();
        };
        std::string_view rest = line;
        const std::string_view dir = field(rest);
        if (dir != "E" && dir != "C" && dir != "N")
            return fail("direction must be E, C or N");
        const std::string_view conn = field(rest);
        Record record;
        record.direction = dir.front();
        const auto [end, ec] = std::from_chars(conn.data(), conn.data() + conn.size(), record.connection);
        if (conn.empty() || ec != std::errc() || end != conn.data() + conn.size() || record.connection < 0)
            return fail("bad connection number");
        record.time = std::string(field(rest));
        if (record.time.empty())
            return fail("missing time");
        std::string problem;
        // Everything after the third field is the text, with no trimming.
        const auto bytes = unescape(rest, problem);
        if (!bytes)
            return fail("bad escape in text");
        record.bytes = *bytes;
        records.push_back(std::move(record));
    }
    return records;
}

namespace {

struct Dialogue {
    std::string output;  // everything the exchange sent
    struct Command {
        std::string typed;        // the line as typed
        std::size_t answerFrom;   // output position at its line end
        std::size_t answerUntil;  // output position at the next keystroke
    };
    std::vector<Command> commands;
    std::string line;
    bool lastWasCr = false;
    bool awaitingKeystroke = false;  // a command's answer is still open
    bool hangUp = false;

    void typed(std::string_view bytes)
    {
        for (const char c : bytes) {
            // CR LF and CR NUL count as one line end: the byte after the CR is dropped.
            if ((c == '\n' || c == '\0') && lastWasCr) {
                lastWasCr = false;
                continue;
            }
            // The first keystroke after a command closes the output window of its answer.
            if (awaitingKeystroke) {
                commands.back().answerUntil = output.size();
                awaitingKeystroke = false;
            }
            lastWasCr = c == '\r';
            if (c == '\r' || c == '\n') {
                // Only a line with non-blank text before a ';' counts as a command, so login
                // answers and empty lines are not recorded. The answer starts at the current
                // output size, so the echo of the line end may fall inside it.
                if (line.find(';') != std::string::npos
                    && !normalizeCommand(std::string_view(line).substr(0, line.find(';'))).empty()) {
                    commands.push_back({line, output.size(), output.size()});
                    awaitingKeystroke = true;
                }
                line.clear();
            } else if (c == '\b' || c == 0x7f) {
                if (!line.empty())
                    line.pop_back();
            } else {
                line += c;
            }
        }
    }

    void finish()
    {
        if (awaitingKeystroke)
            commands.back().answerUntil = output.size();
    }
};

}  // namespace

std::vector<RecordedAnswer> recordedAnswers(const std::vector<Record>& records)
{
    // The map orders the answers by connection, then by the order the commands were typed.
    std::map<int, Dialogue> dialogues;
    for (const Record& r : records) {
        Dialogue& d = dialogues[r.connection];
        if (r.direction == 'E')
            d.output += r.bytes;
        else if (r.direction == 'C')
            d.typed(r.bytes);
        else if (r.bytes.starts_with("close exchange"))
            d.hangUp = true;
    }
    std::vector<RecordedAnswer> answers;
    for (auto& [connection, d] : dialogues) {
        d.finish();
        for (std::size_t i = 0; i < d.commands.size(); ++i) {
            const Dialogue::Command& c = d.commands[i];
            std::string output = d.output.substr(c.answerFrom, c.answerUntil - c.answerFrom);
            // Output that begins with the end of the typed line is its echo.
            const std::size_t nl = output.find('\n');
            if (nl != std::string::npos) {
                std::string_view first(output.data(), nl);
                if (first.ends_with('\r'))
                    first.remove_suffix(1);
                // An output starting with "\r\n" gives an empty first line, which every typed line
                // ends with, so that CR LF is dropped as well.
                if (c.typed.ends_with(first))
                    output.erase(0, nl + 1);
            }
            const std::string typed = c.typed;
            // The key is the typed text before its ';', normalized the way Table::find normalizes
            // commands.
            answers.push_back({normalizeCommand(std::string_view(typed).substr(0, typed.find(';'))),
                std::move(output), d.hangUp && i + 1 == d.commands.size()});
        }
    }
    return answers;
}

}  // namespace mirabo::mmlsim
