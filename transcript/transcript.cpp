/*
 * Writes and reads transcript records. formatRecords cuts one chunk of bytes after each line feed
 * and escapes each piece through escapeBytes, so every record line is printable and the line feed
 * stays inside the escaped text. parseTranscript reads such lines back with takeLine, field and
 * unescape, skips blank and '#' lines, and stops at the first malformed line.
 */
#include "transcript/transcript.h"

#include <charconv>

#include "transcript/escapes.h"

namespace mirabo::transcript {

std::string escapeBytes(std::string_view bytes)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        // Control bytes without a named escape, bytes above 126 and a space that ends the chunk
        // become \xHH; for example 0xE9 becomes "\xe9". The final space is escaped so that the
        // record line never ends in a blank.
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
    // A do-while loop, so empty bytes still give one record with empty text; "A\nB" gives the
    // records "A\n" and "B".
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
    const std::size_t blank = rest.find(' ');
    const std::string_view f = rest.substr(0, blank);
    rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
    return f;
}

}  // namespace

// On a bad line, error gets its 1-based number, counting blank and comment lines, and an empty
// vector is returned, which drops the records read before it.
std::vector<Record> parseTranscript(std::string_view text, std::optional<TranscriptError>& error)
{
    std::vector<Record> records;
    int lineNo = 0;
    for (std::string_view line; takeLine(text, line);) {
        ++lineNo;
        if (line.empty() || line.front() == '#')
            continue;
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
        // from_chars takes no '+' and stops at the first non-digit; the end check rejects "12a",
        // and "-1" parses but fails the sign check.
        const auto [end, ec] = std::from_chars(conn.data(), conn.data() + conn.size(), record.connection);
        if (conn.empty() || ec != std::errc() || end != conn.data() + conn.size() || record.connection < 0)
            return fail("bad connection number");
        record.time = std::string(field(rest));
        if (record.time.empty())
            return fail("missing time");
        std::string problem;
        // rest is everything after the third blank, so the text may contain blanks; a line with no
        // text gives empty bytes. The reason unescape gives is replaced by a fixed message.
        const auto bytes = unescape(rest, problem);
        if (!bytes)
            return fail("bad escape in text");
        record.bytes = *bytes;
        records.push_back(std::move(record));
    }
    return records;
}

}  // namespace mirabo::transcript
