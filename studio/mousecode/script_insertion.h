#pragma once

// What a choice in the palette writes into the script: the command block of
// "*Send Command" and the call of a chosen function, each in place of the
// open block's marker or at the caret, and the mode the palette is in.
// Everything works on the editor's text as the templates see it
// (studio::ScriptText, lines and a caret), so a window applies the result as
// one edit.

#include <QString>
#include <QStringList>

#include "studio/mousecode/function_index.h"
#include "studio/workbench/script_text.h"

namespace mirabo::mousecode {

inline const QString okMarker = QStringLiteral("//Insert Ok Code Nr ");
inline const QString notOkMarker = QStringLiteral("//Insert NotOk Code Nr ");

// The palette's mode, shown in its status field 0.
enum class Mode { UseByDblClick, HandlingOk, HandlingNotOk };

// "Handling NotOk Code..." while the script holds a NotOk marker, else
// "Handling Ok Code..." while it holds an Ok marker, else "Use by DblClick
// row...".
Mode modeOf(const QStringList& script);
QString modeText(Mode mode);

// The nesting number of the last Ok marker in the script; -1 when there is
// none (or its number is not one).
int lastOkNumber(const QStringList& script);

// The command block for command c with nesting number n: "     Result:=
// SendCommand('c');", the test of the result, the Ok and NotOk branches
// each holding its marker with the number, "     end;" and an empty line;
// every line but the empty one indented by 0, 5, 10, 14, 20 or 25 spaces for
// n = 0 to 5, by nothing above.
QStringList commandBlock(const QString& command, int number);

// The command dialog's Ok: the block numbered one above the last Ok marker
// (0 without one) replaces the last NotOk marker line in NotOk mode, the last
// Ok marker line in Ok mode, and goes in at the caret as a template
// otherwise. After a marker is replaced the caret is on the line after the
// block. False, changing nothing, for an empty command.
bool insertCommand(studio::ScriptText& script, const QString& command);

struct Choice {
    studio::ScriptText script;
    // Empty when the choice was written; else names the file that failed,
    // and the script is the one given.
    QString error;
};
// The variable dialog's Ok for the chosen function (steps 5 to 7): the
// dialog's text, with ",var " and ", var " losing their "var " and trailing
// blanks cut, replaces the last NotOk marker in NotOk mode or the last Ok
// marker in Ok mode, starting one column left of the marker's "//", or goes
// in at the caret as a template otherwise; the caret ends on the line after
// it. When no line of the script holds the function's header yet (compared
// without regard to case), its source file from the directory goes in at
// line 0 (the caret follows its line). A source that cannot be read leaves
// the script as it was.
Choice insertFunction(const studio::ScriptText& script, const QString& dialogText, const IndexEntry& entry,
    const QString& directory);

// A function row chosen and its dialog answered in one call: the entry's call
// text with the values given for its parameters in order (values the script
// neither assigns nor declares become new variable lines), then as
// insertFunction(). What a double-click writes, from the script, its caret,
// the function and the chosen variables.
Choice chooseFunction(const studio::ScriptText& script, const IndexEntry& entry, const QStringList& values,
    const QString& directory);

// Whether the script already holds the function's header line: some line
// holds it, without regard to case and to a final ";", not followed by a
// letter, digit or "_" (so "procedure Beep;" is not held by "procedure
// BeepTwice;"). An empty header counts as held: there is nothing to copy.
bool holdsHeader(const QStringList& script, const QString& header);

}  // namespace mirabo::mousecode
