/*
 * Turns recorded log text into commands. Bytes from a file or a buffer have their NUL bytes
 * dropped and are split into lines, and each line containing a semicolon goes to pickCommand.
 * Overlong lines are reported and mark the import as not whole. A load failure returns its message
 * with no commands and whole set to false.
 */
#include "studio/recording/log_import.h"

#include <string>

#include "studio/recording/recorded_command.h"
#include "studio/sequence/file_lines.h"
#include "studio/sequence/sequence_error.h"

namespace mirabo::studio {

ImportedCommands commandsOfLines(const QStringList& lines, const QString& source)
{
    ImportedCommands result;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        // A line without a semicolon counts as neither a command nor a problem.
        if (!line.contains(QLatin1Char(';')))
            continue;
        if (line.size() > maxImportLine) {
            result.problems << QStringLiteral("%1: line %2 is %3 characters long, more than %4: not imported")
                                   .arg(source)
                                   .arg(i + 1)
                                   .arg(line.size())
                                   .arg(maxImportLine);
            result.whole = false;
            continue;
        }
        result.commands << pickCommand(line);
    }
    // A source with no command lines and no reported problems gets a single "no commands" problem,
    // while whole stays true.
    if (result.commands.isEmpty() && result.problems.isEmpty())
        result.problems << QStringLiteral("%1: no commands").arg(source);
    return result;
}

ImportedCommands commandsOfBytes(std::string_view bytes, const QString& source)
{
    std::string text(bytes);
    std::erase(text, '\0');
    return commandsOfLines(linesFromBytes(text), source);
}

ImportedCommands commandsOfFile(const QString& path)
{
    std::string bytes;
    try {
        bytes = loadBytes(path);
    } catch (const SequenceError& e) {
        return ImportedCommands{{}, {e.message()}, false};
    }
    return commandsOfBytes(bytes, path);
}

}  // namespace mirabo::studio
