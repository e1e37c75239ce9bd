#pragma once

// The generators that turn MML commands into script text: the command block
// of a log file, the clipboard or a recorded printout; the command with
// selectable result handling; and the clipboard made into a variable.

#include <QString>
#include <QStringList>

#include "studio/workbench/script_text.h"

namespace mirabo::studio {

// The command block for c above the caret line; its first line also starts
// with the caret line's text.
void insertCommandBlock(ScriptText& script, const QString& command);
// The blocks of several commands in order, inserted at once.
void insertCommandBlocks(ScriptText& script, const QStringList& commands);

// The commands of a terminal log or of the clipboard, in order: from each
// line holding ";", the text up to and with its first ";", from just after
// the nearest "<" before it (or from the line's start).
QStringList commandsOfLines(const QStringList& lines);

// Record to Object: whether the facade's printout text is one the
// recording timer takes (it ends a command, or is the bare prompt).
bool recordablePrintout(const QString& text);
// The command a recorded printout shows on its first line after "<", in
// upper case and at most 255 characters; empty when there is none or the
// main window builds sequences from the log file instead.
QString recordedCommand(const QString& printout, bool fromLogFileToSequence);

// The "Create Command" dialog's answers.
struct ResultHandling {
    enum class Selection { All, RowsContaining };
    enum class Target { GlobalList, ListBox, Memo };
    QString command;
    Selection selection = Selection::All;
    // The first dialog's pattern, and the five of "More Choises" (the first
    // of them mirrors it).
    QString pattern;
    QStringList morePatterns;
    Target target = Target::GlobalList;
    int list = 1;
};

// Inserts the command with its result handling; false, changing nothing,
// for an empty command.
bool insertResultHandling(ScriptText& script, const ResultHandling& request);

// CreateVar: the name assigned the clipboard's lines, one quoted line each,
// joined by line ends. Empty (nothing to paste) for an empty name or an
// empty clipboard.
QString variableText(const QString& name, const QString& clipboard);

}  // namespace mirabo::studio
