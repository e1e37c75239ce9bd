#pragma once

// The transcript: a text file with one record per line,
//
//     DIR CONN TIME TEXT
//
// DIR is E (the exchange sent), C (the client sent) or N (a note such as
// "connect 127.0.0.1:40000" or "close exchange"); CONN numbers the
// connections of one run from 1; TIME is local time as
// 2026-12-12T21:30:00.123; TEXT holds the bytes with \\ \r \n \t and \xHH
// escapes for everything outside printable ASCII, and a trailing blank as
// \x20. A record ends after each line feed of the data, so a printout reads
// line by line. Lines starting with '#' are comments.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirabo::transcript {

struct Record {
    char direction = 'E';
    int connection = 0;
    std::string time;
    std::string bytes;

    bool operator==(const Record&) const = default;
};

// The lines (each with its line feed) that record `bytes`.
std::string formatRecords(char direction, int connection, std::string_view time, std::string_view bytes);

std::string escapeBytes(std::string_view bytes);

struct TranscriptError {
    int line = 0;
    std::string message;
};

// Records of a transcript; the first malformed line is reported.
std::vector<Record> parseTranscript(std::string_view text, std::optional<TranscriptError>& error);

}  // namespace mirabo::transcript
