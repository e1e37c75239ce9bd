#pragma once

// The script editor's text as the templates see it: lines and a caret
// (line and column from 0), and the two ways a template goes in. Kept apart
// from the editor control so the rules can be read and tested without one.

#include <QString>
#include <QStringList>

namespace mirabo::studio {

struct ScriptText {
    QStringList lines;
    int line = 0;
    int column = 0;
};

// The script a new object starts with: an empty line, "begin", an empty
// line, "end;".
QStringList defaultScript();

// A script the editor replaces by the default one: empty, or one line break.
bool isBlankScript(const QStringList& script);

// A template's lines: cut at line breaks, a final break adding no line.
QStringList templateLines(const QString& text);

// Inserts the lines before the caret line; the caret moves down by their
// number and keeps its column, so templates inserted one after another stay
// in the order of insertion above the line the caret started on.
void insertTemplate(ScriptText& script, const QString& text);
void insertLines(ScriptText& script, const QStringList& lines);

// Adds the text to the end of the caret line; with a line break a new empty
// line follows and the caret goes to its start, else it stays at the end.
void appendTemplate(ScriptText& script, const QString& text, bool lineBreak = true);

// The line-number gutter's width in pixels for a script of that many lines.
int gutterWidth(int lineCount);

}  // namespace mirabo::studio
