#pragma once

// The script editor's "Add New Function/Procedure for MouseCode": the
// selected text becomes a function of the current function directory, its
// source file and its index line.

#include <QString>

#include "studio/mousecode/function_index.h"

namespace mirabo::mousecode {

inline const QString reservedTitleText = QStringLiteral("Function Slogan is not allowed to start by '*'");
inline const QString nameExistsText
    = QStringLiteral("Function/Procedure Name Exists. Please Rename Function/Procedure and try again");
inline const QString fileExistsText = QStringLiteral("File Exists");

// The function a selection declares.
struct SelectedFunction {
    // "Function" or "Procedure".
    QString kind;
    // What the "SaveFunction" dialog shows as "Function Slogan:".
    QString name;
    // The first line holding "function" or "procedure" (compared in lower
    // case), trimmed and ended by ";".
    QString header;
    // Set, with reservedTitleText, when the selection holds no header or the
    // header is its last line; then there is nothing to save.
    QString error;

    // "Function Filename:": the name followed by ".pas".
    QString fileName() const;
    // The index title: the kind, a space and the name.
    QString title() const;
};
// The name is the text after the kind word up to the first "(" when the line
// holds "(" and ")", up to ":" when it holds ":" and no parentheses, up to
// ";" otherwise, trimmed.
SelectedFunction selectedFunction(const QString& selection);

struct Addition {
    // The index as written when the function was added.
    FunctionIndex index;
    // The message refusing the function or naming the file that failed;
    // empty when it was added.
    QString error;
};
// The dialog's OK, on the directory as it is on disk now (a missing index is
// an empty one). Refused, writing nothing: a name starting with "*"; a name
// that is not a plain file name (isPlainFileName); a title or header the
// index holds already (nameExistsText); an existing source file
// (fileExistsText); a title or file name longer than its column. Otherwise
// the selection is saved as the source file, then the index with the new
// line; when the index cannot be saved the new source file is taken away
// again, so the directory stays as it was.
Addition addFunction(const QString& directory, const SelectedFunction& function, const QString& selection);

}  // namespace mirabo::mousecode
