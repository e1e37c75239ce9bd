#pragma once

// How command files are split into commands: a command may run over several
// lines, and "!" opens a comment that the next "!" or ";" closes.

#include <cstdio>
#include <string>
#include <string_view>

namespace mirabo::mml {

// True when the next line belongs to the same command: once comment parts
// are gone there is no ";", and the last "," (or, without one, the last ")")
// is followed only by blanks and tabs. A line starting with "@" never
// continues.
bool continuesCommand(std::string_view line);

// True for a line that is blank or, unless comments are sent, a "!" line.
bool skippedLine(std::string_view command, bool sendComments);

// True when the text starts with `c` after leading blanks and tabs.
bool startsWith(std::string_view text, char c);

// A command file read line by line: at most 255 characters a line, the line
// end removed, code page 850 turned into the display set.
class FileSource {
public:
    // Opens `path` and skips the lines before `startLine`; a file that cannot
    // be read behaves as an empty one.
    FileSource(const std::string& path, int startLine);
    ~FileSource();
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    bool readLine(std::string& line);
    bool atEnd();

private:
    std::FILE* file_ = nullptr;
};

}  // namespace mirabo::mml
