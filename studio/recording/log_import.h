#pragma once

// The lines of a terminal log, a command file or the clipboard as commands:
// every line holding ";" gives the command picked from it (pickCommand),
// in order; lines without ";" are printout and are skipped.
//
// What a log may hold that a command must not: NUL bytes (a terminal's
// padding after a carriage return) are dropped; a line longer than
// maxImportLine characters is refused with a problem naming it, never cut
// down to a command it did not hold.

#include <QString>
#include <QStringList>
#include <string_view>

namespace mirabo::studio {

inline constexpr qsizetype maxImportLine = 64 * 1024;

struct ImportedCommands {
    QStringList commands;
    // One text per line refused, per file unreadable, per source without
    // any command; each names its source.
    QStringList problems;
    // False when a line was refused or the file could not be read: the
    // commands are not all the source holds.
    bool whole = true;
};

// `source` names the lines in problems ("office.LOG", "the clipboard").
ImportedCommands commandsOfLines(const QStringList& lines, const QString& source);
ImportedCommands commandsOfBytes(std::string_view bytes, const QString& source);
// A file that cannot be read is a problem naming the file and the reason.
ImportedCommands commandsOfFile(const QString& path);

}  // namespace mirabo::studio
