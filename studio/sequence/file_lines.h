#pragma once

// Text files of the system on disk: single-byte Windows-1252, lines ended by
// CR LF. In memory they are lists of lines; every byte value survives a
// read-write round trip.

#include <QString>
#include <QStringList>
#include <string>
#include <string_view>

#include "studio/sequence/file_stamp.h"

namespace mirabo::studio {

// Splits at CR LF, and at a CR or LF alone as well, so that a file whose line
// ends were converted still reads. A break at the very end adds no line.
QStringList linesFromBytes(std::string_view bytes);
// Every line followed by CR LF.
std::string bytesFromLines(const QStringList& lines);

// Throw SequenceError naming the file and the system's reason.
QStringList loadLines(const QString& path);
// `stamp`, when given, receives the stamp of the file as it was opened.
std::string loadBytes(const QString& path, FileStamp* stamp = nullptr);
// Writes a temporary file beside the target, flushes it to disk and renames
// it over the target: a failed write leaves any existing file untouched. A
// link is written through to its file; a replaced file keeps its mode and,
// where the writer may give it, its group.
void saveBytes(const QString& path, std::string_view bytes);

}  // namespace mirabo::studio
