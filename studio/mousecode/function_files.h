#pragma once

// The files of a function directory on disk: the index, read and replaced
// whole, and the functions' source files. Failures come back as a message
// that names the file and the system's reason; nothing is thrown, and a
// failed call leaves the directory and the caller's state as they were.

#include <QString>
#include <QStringList>

#include "studio/mousecode/function_index.h"

namespace mirabo::mousecode {

// The path of the index of a directory.
QString indexPath(const QString& directory);

// What every call that needs a function directory says when it is given
// none (an empty path): nothing is looked up relative to the working
// directory.
inline const QString noDirectoryText = QStringLiteral("No function directory is chosen");

struct IndexRead {
    FunctionIndex index;
    // Empty when the index was read; else names the file and the reason.
    QString error;
};
// Reads the index (single-byte Windows-1252, lines ended by CR LF; a CR or
// an LF alone also ends a line). A missing index is an error.
IndexRead readIndex(const QString& directory);

// Replaces the index through a temporary file in the same folder that is
// flushed to disk and renamed over it: a write that fails at any point leaves
// the old index whole. Every line is written ended by CR LF. Gives the error,
// empty on success.
QString writeIndex(const QString& directory, const FunctionIndex& index);

struct SourceRead {
    QStringList lines;
    QString error;
};
// The source file of an entry, from the directory; its file field must be a
// plain file name (isPlainFileName), else an error names it.
SourceRead readSource(const QString& directory, const IndexEntry& entry);

struct Deletion {
    // The index as written; the removed function's entry.
    FunctionIndex index;
    IndexEntry removed;
    // Set when nothing was deleted.
    QString error;
    // Set when the index was saved without the function but its source file
    // could not be deleted (or is not a plain file name and was left alone).
    QString sourceError;
};
// Delete Function on the index as it is on disk now: takes out the first
// line whose title contains the title, saves the index, then deletes the
// source file when it exists. An unknown title, a missing index or a failed
// save is an error and changes nothing.
Deletion deleteFunction(const QString& directory, const QString& title);

// The confirmation Delete Function asks before deleting: its title and text.
inline const QString deleteCaption = QStringLiteral("Delete Function / Procedure");
QString deleteQuestion(const QString& title);

}  // namespace mirabo::mousecode
