/*
 * Turns MML commands into script text and writes it into a ScriptText through insertLines():
 * single or batched command blocks, a command with a chosen result handling, and clipboard text
 * made into a string variable. It also picks commands out of log lines and recorded printouts. The
 * result-handling path adds the dialog-building definitions and the main program marker only after
 * its own lines are in, because ensureDefined() and insertMainProgramMarker() place their text by
 * what the script then holds and by the caret.
 */
#include "studio/workbench/command_generators.h"

#include "studio/workbench/building_functions.h"
#include "studio/workbench/code_templates.h"

namespace mirabo::studio {

namespace {

QString quoted(const QString& text)
{
    return u'\'' + text + u'\'';
}

// Always gives five quoted patterns, as FetchAllRowsContain takes. It pads with '' and drops any
// past the fifth, so {"ERR"} gives 'ERR','','','',''.
QString patternList(QStringList patterns)
{
    while (patterns.size() < 5)
        patterns << QString();
    QStringList quotedPatterns;
    for (int i = 0; i < 5; ++i)
        quotedPatterns << quoted(patterns[i]);
    return quotedPatterns.join(u',');
}

QStringList headLines(const QString& command)
{
    return {QStringLiteral("      //Command sending with result handling"),
        QStringLiteral("      Command:='") + command + u'\'',
        QStringLiteral("      Result:=SendCommand(Command);"),
        QStringLiteral("      if pos('NOT ACCEPTED',Result)=0 then"), QStringLiteral("      begin"),
        QStringLiteral("      //insert code for handling command below")};
}

const QStringList tailLines{QStringLiteral("      end"), QStringLiteral("      else"),
    QStringLiteral("      begin"), QStringLiteral("           PauseSequence;"), QStringLiteral("      end;")};

}  // namespace

void insertCommandBlock(ScriptText& script, const QString& command)
{
    insertCommandBlocks(script, {command});
}

void insertCommandBlocks(ScriptText& script, const QStringList& commands)
{
    // An out-of-range caret line gives an empty prefix, so each block starts at its own
    // indentation.
    const QString caretLine
        = script.line >= 0 && script.line < script.lines.size() ? script.lines[script.line] : QString();
    QStringList lines;
    for (const QString& command : commands)
        lines << templateLines(caretLine + commandBlock(command));
    insertLines(script, lines);
}

QStringList commandsOfLines(const QStringList& lines)
{
    QStringList commands;
    for (const QString& line : lines) {
        const int end = line.indexOf(u';');
        if (end < 0)
            continue;
        // With no '<' before the ';', lastIndexOf returns -1 and start becomes 0. For example,
        // "x<ZZZ:A=1; y" gives "ZZZ:A=1;".
        const int start = line.lastIndexOf(u'<', end) + 1;
        commands << line.mid(start, end + 1 - start);
    }
    return commands;
}

bool recordablePrintout(const QString& text)
{
    return text.contains(QStringLiteral("END\r\n")) || text.contains(QStringLiteral("EXECUTED\r\n"))
        || text == QStringLiteral(":");
}

QString recordedCommand(const QString& printout, bool fromLogFileToSequence)
{
    const QString first = printout.section(u'\n', 0, 0).remove(u'\r');
    const int mark = first.indexOf(u'<');
    if (mark < 0 || fromLogFileToSequence)
        return {};
    // For example, "ok<zeei;\r\n..." gives "ZEEI;".
    return first.mid(mark + 1, 255).toUpper();
}

bool insertResultHandling(ScriptText& script, const ResultHandling& request)
{
    if (request.command.isEmpty())
        return false;
    // A command without ';' gets one, so "ZZZ" is sent as "ZZZ;".
    QString command = request.command;
    if (!command.contains(u';'))
        command += u';';
    // Rows are filtered only when the first pattern is non-empty; otherwise the whole Result is
    // used, even for the dialog targets, whose filter uses morePatterns.
    const bool containing
        = request.selection == ResultHandling::Selection::RowsContaining && !request.pattern.isEmpty();

    if (request.target == ResultHandling::Target::GlobalList) {
        const QString n = QString::number(request.list);
        // With list 3 and pattern ALARM, the line becomes
        // WriteToList(3,FetchAllRowsContain(Result,'ALARM','','','',''));.
        const QString result = containing
            ? QStringLiteral("FetchAllRowsContain(Result,") + patternList({request.pattern}) + u')'
            : QStringLiteral("Result");
        insertLines(script,
            headLines(command) + QStringList{QStringLiteral("      WriteToList(%1,%2);").arg(n, result)}
                + tailLines);
        insertMainProgramMarker(script);
        return true;
    }

    const bool listBox = request.target == ResultHandling::Target::ListBox;
    const QString control = listBox ? QStringLiteral("MRLb1") : QStringLiteral("MRMemo1");
    const QString result = containing
        ? QStringLiteral("FetchAllRowsContain(Result,") + patternList(request.morePatterns) + u')'
        : QStringLiteral("Result");
    const QStringList form{
        QStringLiteral(
            "MRForm1 := CreateForm('Form1',GetMainwindowleft,GetMainwindowTop,300,400,bsToolWindow);"),
        QStringLiteral("MRButton:=createBitBtn(MRForm1,50,300,bkOk);"),
        QStringLiteral("MRButton:=createBitBtn(MRForm1,150,300,bkCancel);"),
        listBox ? QStringLiteral("MRLb1:=createListBox(MRForm1,40,40,200,200);")
                : QStringLiteral("MRMemo1:=creatememo(MRForm1,40,40,200,200);")};
    insertLines(script,
        form + headLines(command)
            + QStringList{QStringLiteral("      %1.AddStrings(%2);").arg(control, result)} + tailLines
            + QStringList{QStringLiteral("if MRForm1.ShowModal = mrOk then"), QStringLiteral("begin"),
                QStringLiteral("end;")});
    // ensureDefined() leaves the caret below the CreateForm definition, so the marker is inserted
    // there. Each definition is written only if its header line is missing, so repeated requests
    // do not duplicate them.
    ensureDefined(script, BuildingFunction::CreateForm);
    insertMainProgramMarker(script);
    ensureDefined(script, BuildingFunction::CreateBitBtn);
    ensureDefined(script, listBox ? BuildingFunction::CreateListBox : BuildingFunction::CreateMemo);
    return true;
}

QString variableText(const QString& name, const QString& clipboard)
{
    // Each line is quoted, and all but the last are followed by +chr(13)+chr(10)+. So name V with
    // lines a and b gives "V:=", then "'a'+chr(13)+chr(10)+", then "'b'" on separate lines.
    const QStringList lines = templateLines(clipboard);
    if (name.isEmpty() || clipboard.isEmpty())
        return {};
    QStringList out{name + QStringLiteral(":=")};
    for (int i = 0; i < lines.size(); ++i)
        out << (i + 1 < lines.size() ? quoted(lines[i]) + QStringLiteral("+chr(13)+chr(10)+")
                                     : quoted(lines[i]));
    return out.join(u'\n');
}

}  // namespace mirabo::studio
