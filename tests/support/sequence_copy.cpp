/*
 * Copies a sequence folder file by file, editing the text of one sequence on the way. Only the
 * first match of the whole command line is replaced, and other files are copied byte for byte.
 */
#include "tests/support/sequence_copy.h"

#include <filesystem>
#include <stdexcept>

#include "tests/support/temp_dir.h"

namespace mirabo::test {

std::string copySequencesReplacing(const std::string& from, const std::string& to,
    const std::string& sequence, const std::string& command, const std::string& replacement)
{
    std::filesystem::create_directories(to);
    for (const auto& entry : std::filesystem::directory_iterator(from)) {
        const std::string name = entry.path().filename().string();
        // The comparison is case-sensitive: files ending in ".seq" or without an extension are not
        // copied.
        if (entry.path().extension() != ".SEQ")
            continue;
        std::string text = readFile(entry.path().string());
        if (name == sequence) {
            // Sequence files end every line with CR LF; a command is a line
            // of its own.
            const std::string line = "\r\n" + command + "\r\n";
            // CR LF on both sides makes "DISPTIME;" match only a whole line, never part of a
            // longer one. A command on a file's very first line has no CR LF before it and so is
            // not found.
            const std::size_t at = text.find(line);
            if (at == std::string::npos)
                throw std::runtime_error(sequence + " has no line " + command);
            text.replace(at, line.size(), "\r\n" + replacement + "\r\n");
        }
        writeFile(to + "/" + name, text);
    }
    return to;
}

}  // namespace mirabo::test
