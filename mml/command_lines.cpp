/*
 * Splits command-file text into commands, decides which lines are skipped, and reads files line by
 * line through FileSource. withoutComments removes text between "!" marks and cuts the line at the
 * first ";", even one inside a comment, keeping that ";". continuesCommand relies on this to see a
 * command that has ended.
 */
#include "mml/command_lines.h"

#include <cstdio>
#include <unistd.h>

#include "platform/codepage.h"
#include "platform/regular_file.h"

namespace mirabo::mml {

namespace {

std::string_view trimLeft(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

// The line without its comment parts; stops at the first ";" outside a
// comment, which it keeps.
std::string withoutComments(std::string_view line)
{
    std::string out;
    bool comment = false;
    for (char c : line) {
        if (c == ';') {
            out += c;
            break;
        }
        if (c == '!')
            comment = !comment;
        else if (!comment)
            out += c;
    }
    return out;
}

bool onlyBlanksAfter(const std::string& text, std::size_t pos)
{
    // A mark at the last character leaves a start past the end, which finds nothing and so counts
    // as only blanks.
    return text.find_first_not_of(" \t", pos + 1) == std::string::npos;
}

}  // namespace

bool startsWith(std::string_view text, char c)
{
    const std::string_view rest = trimLeft(text);
    return !rest.empty() && rest.front() == c;
}

bool continuesCommand(std::string_view line)
{
    if (startsWith(line, '@'))
        return false;
    const std::string text = withoutComments(line);
    if (text.find(';') != std::string::npos)
        return false;
    // The last "," takes precedence: "A,B)" does not continue, since "B)" follows the comma. "F(1)
    // !x!" becomes "F(1) ", whose ")" is followed by a blank, so it continues.
    std::size_t mark = text.rfind(',');
    if (mark == std::string::npos)
        mark = text.rfind(')');
    return mark != std::string::npos && onlyBlanksAfter(text, mark);
}

bool skippedLine(std::string_view command, bool sendComments)
{
    const std::string_view rest = trimLeft(command);
    // A line of only blanks and tabs trims to empty and is always skipped.
    return rest.empty() || (!sendComments && rest.front() == '!');
}

FileSource::FileSource(const std::string& path, int startLine)
{
    const int fd = mirabo::platform::openRegularFile(path);
    file_ = fd < 0 ? nullptr : ::fdopen(fd, "rb");
    // If fdopen fails, the descriptor is closed here, and the source then reads as empty.
    if (fd >= 0 && !file_)
        ::close(fd);
    std::string skipped;
    // A file shorter than startLine stops the skipping early and then reads as ended.
    for (int i = 1; i < startLine && readLine(skipped); ++i) { }
}

FileSource::~FileSource()
{
    if (file_)
        std::fclose(file_);
}

bool FileSource::readLine(std::string& line)
{
    line.clear();
    if (!file_)
        return false;
    int c = std::fgetc(file_);
    // End of file before any character means no line. An empty line still returns true with an
    // empty string.
    if (c == EOF)
        return false;
    // Longer lines are cut into pieces of 255, as a fixed line buffer reads them.
    while (c != EOF && c != '\n') {
        line += char(c);
        // The piece ends before the next character is read. A line of exactly 255 characters
        // leaves its "\n" to be read next as an empty line.
        if (line.size() == 255)
            break;
        c = std::fgetc(file_);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    mirabo::platform::codepage::oemToAnsi(line.data(), line.size());
    return true;
}

bool FileSource::atEnd()
{
    if (!file_)
        return true;
    // Peeks one character and pushes it back, so the next readLine still sees it.
    const int c = std::fgetc(file_);
    if (c == EOF)
        return true;
    std::ungetc(c, file_);
    return false;
}

}  // namespace mirabo::mml
