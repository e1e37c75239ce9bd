/*
 * Turns palette choices into edits of a script held as lines and a caret. The okMarker and
 * notOkMarker comments written by commandBlock decide the mode. modeOf scans for them, markerLine
 * picks the last matching marker line, and insertCommand and insertFunction either replace that
 * line or insert at the caret through studio::insertLines. Each command block numbers its markers
 * one above the last Ok marker, so nested blocks get rising numbers and deeper indents.
 * insertFunction also copies the function's source to the top of the script when its header is not
 * there yet.
 */
#include "studio/mousecode/script_insertion.h"

#include <algorithm>

#include "studio/mousecode/call_text.h"
#include "studio/mousecode/function_files.h"

namespace mirabo::mousecode {

namespace {

qsizetype lastLineHolding(const QStringList& script, const QString& text)
{
    // The last occurrence is the one filled, so the newest block's marker is used before older
    // ones.
    for (qsizetype i = script.size() - 1; i >= 0; --i) {
        if (script.at(i).contains(text))
            return i;
    }
    return -1;
}

// The marker the next choice fills, by the mode: its line, or -1 at the
// caret.
qsizetype markerLine(const QStringList& script)
{
    switch (modeOf(script)) {
    case Mode::HandlingNotOk:
        return lastLineHolding(script, notOkMarker);
    case Mode::HandlingOk:
        return lastLineHolding(script, okMarker);
    case Mode::UseByDblClick:
        break;
    }
    return -1;
}

void replaceLine(studio::ScriptText& script, qsizetype line, const QStringList& lines)
{
    script.lines.removeAt(line);
    for (qsizetype i = 0; i < lines.size(); ++i)
        script.lines.insert(line + i, lines.at(i));
    script.line = static_cast<int>(line + lines.size());
    script.column = 0;
}

qsizetype leadingSpaces(const QString& line)
{
    qsizetype n = 0;
    while (n < line.size() && line.at(n) == u' ')
        ++n;
    return n;
}

// The lines moved as a whole so that the first column any of them uses is
// `column`; empty lines stay empty.
QStringList indentedAt(const QStringList& lines, qsizetype column)
{
    // common stays -1 only when every line is blank, and then every line becomes empty below, so
    // mid is never called with it.
    qsizetype common = -1;
    for (const QString& line : lines) {
        if (!line.trimmed().isEmpty())
            common = common < 0 ? leadingSpaces(line) : std::min(common, leadingSpaces(line));
    }
    QStringList moved;
    for (const QString& line : lines)
        moved.append(line.trimmed().isEmpty() ? QString() : QString(column, u' ') + line.mid(common));
    return moved;
}

QString withoutVar(QString text)
{
    // Both comma forms lose only their "var ", compared without regard to case; the comma and its
    // space stay.
    text.replace(QLatin1String(",var "), QLatin1String(","), Qt::CaseInsensitive);
    text.replace(QLatin1String(", var "), QLatin1String(", "), Qt::CaseInsensitive);
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    text.truncate(end);
    return text;
}

}  // namespace

Mode modeOf(const QStringList& script)
{
    const auto holds = [&script](QLatin1String text) {
        return std::any_of(
            script.begin(), script.end(), [text](const QString& line) { return line.contains(text); });
    };
    // NotOk is checked first, so a script holding both kinds of marker is in NotOk mode. The
    // searched text lacks "//" and " Nr ", so it matches the marker lines and any other line
    // quoting it.
    if (holds(QLatin1String("Insert NotOk Code")))
        return Mode::HandlingNotOk;
    if (holds(QLatin1String("Insert Ok Code")))
        return Mode::HandlingOk;
    return Mode::UseByDblClick;
}

QString modeText(Mode mode)
{
    switch (mode) {
    case Mode::HandlingNotOk:
        return QStringLiteral("Handling NotOk Code...");
    case Mode::HandlingOk:
        return QStringLiteral("Handling Ok Code...");
    case Mode::UseByDblClick:
        break;
    }
    return QStringLiteral("Use by DblClick row...");
}

int lastOkNumber(const QStringList& script)
{
    const qsizetype line = lastLineHolding(script, okMarker);
    if (line < 0)
        return -1;
    const QString& text = script.at(line);
    // Digits are read straight after the marker: "//Insert Ok Code Nr 12" gives 12. A marker
    // followed by no digit gives -1, because toInt of an empty string fails.
    const qsizetype from = text.indexOf(okMarker) + okMarker.size();
    qsizetype end = from;
    while (end < text.size() && text.at(end).isDigit())
        ++end;
    bool ok = false;
    const int number = text.mid(from, end - from).toInt(&ok);
    return ok ? number : -1;
}

QStringList commandBlock(const QString& command, int number)
{
    static const int widths[] = {0, 5, 10, 14, 20, 25};
    // Numbers 0 to 5 pick a width from the table, and a negative or larger number gets no indent.
    // For number 2, every line gets 10 extra spaces.
    const QString indent(number >= 0 && number <= 5 ? widths[number] : 0, u' ');
    const QString nr = QString::number(number);
    // A quote inside a Pascal string is written twice, or the script the
    // block lands in no longer compiles.
    const QString pascalText = QString(command).replace(u'\'', QStringLiteral("''"));
    QStringList block;
    for (const QString& line :
        {QStringLiteral("     Result:=SendCommand('") + pascalText + QStringLiteral("');"),
            QStringLiteral("     if pos('NOT ACCEPTED',Result)=0 then"), QStringLiteral("     begin"),
            QStringLiteral("           ") + okMarker + nr, QStringLiteral("     end"),
            QStringLiteral("     else"), QStringLiteral("     begin"),
            QStringLiteral("           ") + notOkMarker + nr, QStringLiteral("     end;")})
        block.append(indent + line);
    // The trailing empty line separates the block from whatever follows the replaced marker or the
    // caret.
    block.append(QString());
    return block;
}

bool insertCommand(studio::ScriptText& script, const QString& command)
{
    if (command.trimmed().isEmpty())
        return false;
    // With no Ok marker, lastOkNumber gives -1, so the first block is number 0 and unindented; a
    // block filling its marker then gets 1.
    const QStringList block = commandBlock(command, lastOkNumber(script.lines) + 1);
    const qsizetype marker = markerLine(script.lines);
    if (marker >= 0)
        replaceLine(script, marker, block);
    else
        studio::insertLines(script, block);
    return true;
}

bool holdsHeader(const QStringList& script, const QString& header)
{
    // The index ends every header with ";", a source need not: a header
    // saved from a selection without it is still found once copied in.
    QString wanted = header.trimmed();
    // Every trailing ";" goes, so "procedure Beep;;" and "procedure Beep" both search for
    // "procedure Beep".
    while (wanted.endsWith(u';'))
        wanted.chop(1);
    wanted = wanted.trimmed();
    if (wanted.isEmpty())
        return true;
    const auto holds = [&wanted](const QString& line) {
        // Each occurrence is tried, not just the first. In "procedure BeepTwice; procedure Beep"
        // the first hit fails the boundary test and the second passes.
        for (qsizetype at = line.indexOf(wanted, 0, Qt::CaseInsensitive); at >= 0;
             at = line.indexOf(wanted, at + 1, Qt::CaseInsensitive)) {
            const qsizetype after = at + wanted.size();
            // "procedure Beep" is not the header of "procedure BeepTwice".
            if (after >= line.size() || !(line.at(after).isLetterOrNumber() || line.at(after) == u'_'))
                return true;
        }
        return false;
    };
    return std::any_of(script.begin(), script.end(), holds);
}

Choice insertFunction(const studio::ScriptText& script, const QString& dialogText, const IndexEntry& entry,
    const QString& directory)
{
    Choice choice{script, {}};
    SourceRead source;
    // The source is read before any edit, so a read failure returns the script unchanged. When the
    // header is already present, source stays empty and nothing is prepended.
    if (!holdsHeader(script.lines, entry.header)) {
        source = readSource(directory, entry);
        if (!source.error.isEmpty()) {
            choice.error = source.error;
            return choice;
        }
    }
    const QStringList lines = studio::templateLines(withoutVar(dialogText));
    studio::ScriptText& text = choice.script;
    const qsizetype marker = markerLine(text.lines);
    if (marker >= 0) {
        // Replacement starts one column left of the marker's "//": with "//" at column 11, the
        // lines start at column 10.
        const qsizetype slashes = text.lines.at(marker).indexOf(QLatin1String("//"));
        replaceLine(text, marker, indentedAt(lines, std::max<qsizetype>(0, slashes - 1)));
    } else {
        studio::insertLines(text, lines);
    }
    for (qsizetype i = 0; i < source.lines.size(); ++i)
        text.lines.insert(i, source.lines.at(i));
    text.line += static_cast<int>(source.lines.size());
    return choice;
}

Choice chooseFunction(const studio::ScriptText& script, const IndexEntry& entry, const QStringList& values,
    const QString& directory)
{
    // The dialog text is built as the variable dialog would build it, then handled exactly as that
    // dialog's Ok through insertFunction.
    const QString call = fillParameters(callText(entry.header), values);
    const QStringList added = newVariables(values, scriptVariables(script.lines));
    return insertFunction(script, dialogResult(call, added, script.lines), entry, directory);
}

}  // namespace mirabo::mousecode
