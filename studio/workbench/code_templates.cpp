/*
 * Holds the text each template menu item inserts, as lists of CodeTemplate values whose order is
 * the menu order, plus the filter that hides start-object-only items and the command block the
 * command generators insert. Multi-line texts are built as one string joined with line feeds, and
 * their leading spaces become the indentation in the script. The values after item and text fill
 * the aggregate's fields in declaration order: append, clearsPrintout, startObjectOnly. An entry
 * that gives fewer keeps the default, false, for the rest.
 */
#include "studio/workbench/code_templates.h"

#include <QStringList>

namespace mirabo::studio {

namespace {

// Joins with a bare line feed and adds none after the last line, so a multi-line template is a
// single text whose last line has no line end.
QString joined(const QStringList& lines)
{
    return lines.join(u'\n');
}

}  // namespace

// Entries follow the Pascal menu's order. ShowView sets clearsPrintout through its fourth value
// and SimulateOn sets startObjectOnly through its fifth, so in this list only SimulateOn is ever
// hidden by templateShown().
QList<CodeTemplate> pascalTemplates()
{
    // The InputQuery text tests OK <> 0 after the call and leaves a commented slot for code to run
    // when the result is nonzero.
    return {
        {QStringLiteral("InputQuery"),
            joined({QStringLiteral("    Value :='';"), QStringLiteral("     ACaption:='Input';"),
                QStringLiteral("     APrompt:='Label';"),
                QStringLiteral("     Ok:=InputQuery(ACaption,APrompt,Value);"),
                QStringLiteral("       if OK <> 0 then"), QStringLiteral("       begin"),
                QStringLiteral("       //insert code"), QStringLiteral("       end")})},
        {QStringLiteral("HideView"), QStringLiteral("Hideview;")},
        {QStringLiteral("ShowView"), QStringLiteral("Showview;"), false, true},
        {QStringLiteral("AddAllRowsContain"),
            QStringLiteral("AddAllRowsContain(Result,LstNum,'','','','','');")},
        {QStringLiteral("AddAllRowsNotContain"),
            QStringLiteral("AddAllRowsNotContain(Result,LstNum,'','','','','');")},
        {QStringLiteral("DeleteAllRowsContain"),
            QStringLiteral("DeleteAllRowsContain(LstNum,'','','','','');")},
        {QStringLiteral("DeleteAllRowsNotContain"),
            QStringLiteral("DeleteAllRowsNotContain(LstNum,'','','','','');")},
        {QStringLiteral("FetchAllRowsContain"),
            QStringLiteral("FRows1 := FetchAllRowsContain(Result,'','','','','');")},
        {QStringLiteral("FetchAllRowsNotContain"),
            QStringLiteral("FRows1 := FetchAllRowsNotContain(Result,'','','','','');")},
        {QStringLiteral("FetchPar"),
            QStringLiteral("Par1 := FetchPar(Var,Keyword:String,down,up,left,right:Integer);")},
        {QStringLiteral("SendCommand"),
            joined({QStringLiteral("     //Command sending with result handling"),
                QStringLiteral("     Command:='given:command'"),
                QStringLiteral("     Result:=SendCommand(Command);"),
                QStringLiteral("     if pos('NOT ACCEPTED',Result)=0 then"), QStringLiteral("       begin"),
                QStringLiteral("       //insert code for handling command below"),
                QStringLiteral("       end"), QStringLiteral("     else"), QStringLiteral("         begin"),
                QStringLiteral("              PauseSequence;"), QStringLiteral("         end")})},
        {QStringLiteral("SendSms"), QStringLiteral("SendSms(msg,number,smsaddr);")},
        {QStringLiteral("ShowMessage"), QStringLiteral("ShowMessage(msgstring);")},
        {QStringLiteral("Connect"), QStringLiteral("Connect;")},
        {QStringLiteral("Release"), QStringLiteral("Release;")},
        {QStringLiteral("SimulateOn"), QStringLiteral("SimulateOn;"), false, false, true},
    };
}

// Every entry here keeps all three flags false, so each text goes above the caret line and is
// offered for any object.
QList<CodeTemplate> getSetTemplates()
{
    return {
        {QStringLiteral("GetPar"), QStringLiteral("Var:=GetPar(parnum);")},
        {QStringLiteral("SetPar"), QStringLiteral("SetPar(parnum,var_);")},
        {QStringLiteral("SetYes"), QStringLiteral("SetYes;")},
        {QStringLiteral("SetNo"), QStringLiteral("SetNo;")},
        {QStringLiteral("GetMainWindowLeft"), QStringLiteral("MRLeft :=GetMainWindowLeft;")},
        {QStringLiteral("GetMainWindowTop"), QStringLiteral("MRTop :=GetMainWindowTop;")},
        {QStringLiteral("GetMiraboPath"), QStringLiteral("MiraboPath :=GetMiraboPath;")},
    };
}

// ListOff is the one entry in this list with clearsPrintout set; the others only insert text.
QList<CodeTemplate> listTemplates()
{
    return {
        {QStringLiteral("ClearList"), QStringLiteral("ClearList(lstnum);")},
        {QStringLiteral("ColumnFromList"),
            QStringLiteral("ColumnFromList(colstart,colstop,sourcelist,targetlist,mode);")},
        {QStringLiteral("Columnize"), QStringLiteral("Columnize(LstNum:Integer);")},
        {QStringLiteral("GetListCount"), QStringLiteral("ListCount1 := GetListCount(lstnumber:Integer);")},
        {QStringLiteral("RowExistsOnList"), QStringLiteral("RowExistsOnList(LstNum:Integer;Row:String);")},
        {QStringLiteral("ListOff"), QStringLiteral("ListOff;"), false, true},
        {QStringLiteral("ListOn"), QStringLiteral("liston;")},
        {QStringLiteral("ListToList"), QStringLiteral("ListToList(TargetList,SourceList,Mode);")},
        {QStringLiteral("ReadListFromFile"), QStringLiteral("ReadListFromFile(lstnr,filename);")},
        {QStringLiteral("ReadList"), QStringLiteral("List1 := ReadList(lstnum);")},
        {QStringLiteral("RowFromList"), QStringLiteral("Row:=RowFromList(lstnum,rownum);")},
        {QStringLiteral("RowToList"), QStringLiteral("RowToList(lstnum,var);")},
        {QStringLiteral("ViewList"), QStringLiteral("ViewList(lstnum);")},
        {QStringLiteral("WriteListToFile"), QStringLiteral("WriteListToFile(lstnr,filename);")},
        {QStringLiteral("WriteToList"), QStringLiteral("WriteToList(lstnr,var);")},
        {QStringLiteral("UpdateRowInList"), QStringLiteral("UpdateRowInList(lstnr,row,var);")},
        {QStringLiteral("RowExistsOnSelRowOnList"),
            QStringLiteral("RowExistsOnSelRowOnList(LstNum,RowNum,WholeWord:Integer;Row:String);")},
    };
}

// FileExist is the one entry with append set, so its call is added to the end of the caret line
// rather than above it; a caret line "if " would become "if fileexists(filename);".
QList<CodeTemplate> fileTemplates()
{
    return {
        {QStringLiteral("Chdir"), QStringLiteral("ChDir(directory);")},
        {QStringLiteral("DeleteFile"), QStringLiteral("DeleteFile(DirectoryAndFilename);")},
        {QStringLiteral("Dir"), QStringLiteral("Dir(lstnumber:Integer,directory:String);")},
        {QStringLiteral("FileExist"), QStringLiteral("fileexists(filename);"), true},
        {QStringLiteral("SaveToFile"), QStringLiteral("SaveToFile(Data,Filename:String,Mode:Integer);")},
    };
}

// KVFindDoc is the only multi-line entry here: four assignments of '-' as placeholders, ahead of
// the call that uses them.
QList<CodeTemplate> terminalTemplates()
{
    return {
        {QStringLiteral("KVActivate"), QStringLiteral("KVActivate;")},
        {QStringLiteral("KVBreak"), QStringLiteral("KVBreak;")},
        {QStringLiteral("KVClose"), QStringLiteral("KVClose;")},
        {QStringLiteral("KVConnect"), QStringLiteral("KVConnect;")},
        {QStringLiteral("KVFindDoc"),
            joined({QStringLiteral("Book:='-'"), QStringLiteral("keyword:='-'"),
                QStringLiteral("faultcode:='-'"), QStringLiteral("category:='-'"),
                QStringLiteral("KVFindDoc(book,keyword,faultcode,category);")})},
        {QStringLiteral("KVLoadFile"), QStringLiteral("KVLoadFile(filename);")},
        {QStringLiteral("KVLogAppend"), QStringLiteral("KVLogAppend(filename);")},
        {QStringLiteral("KVLogClose"), QStringLiteral("KVLogClose;")},
        {QStringLiteral("KVLogCreate"), QStringLiteral("KVLogCreate(filename);")},
        {QStringLiteral("KVMinimize"), QStringLiteral("KVMinimize;")},
        {QStringLiteral("KVMaximize"), QStringLiteral("KVMaximize;")},
        {QStringLiteral("KVRelease"), QStringLiteral("KVRelease;")},
        {QStringLiteral("KVRestore"), QStringLiteral("KVRestore;")},
        {QStringLiteral("KVTemplate"), QStringLiteral("Template(filename);")},
        {QStringLiteral("KVTransmit"), QStringLiteral("KVTansmit(filename);")},
    };
}

// Each loop holds only comments in its body, as slots for the code to repeat.
QList<CodeTemplate> loopTemplates()
{
    return {
        {QStringLiteral("For Loop"),
            joined({QStringLiteral("      start := 0;"), QStringLiteral("      stop  := 0;"),
                QStringLiteral("      for i := start to stop do"), QStringLiteral("      begin"),
                QStringLiteral("          //insert code here"),
                QStringLiteral("          //if xxx = yyy then break;"), QStringLiteral("      end;")})},
        {QStringLiteral("Repeat Until"),
            joined({QStringLiteral("      ReasonToStop := 0;"), QStringLiteral("     i:=0;"),
                QStringLiteral("      repeat"), QStringLiteral("          //insert code here"),
                QStringLiteral("          //inc(i);"), QStringLiteral("          //dec(i);"),
                QStringLiteral("      until (ReasonToStop = 0);")})},
        {QStringLiteral("While Loop"),
            joined({QStringLiteral("      ReasonToStop := 0;"), QStringLiteral("      i := 0;"),
                QStringLiteral("      while i < ReasonToStop do "),
                QStringLiteral("            //insert code here"), QStringLiteral("            //inc(i);"),
                QStringLiteral("            //dec(i);"), QStringLiteral("        end := 0;")})},
    };
}

// Position 0 is treated as the start object. An entry without startObjectOnly is shown at any
// position, and one with it only at 0: for SimulateOn, position 0 gives true and position 2 gives
// false.
bool templateShown(const CodeTemplate& entry, int position)
{
    return !entry.startObjectOnly || position == 0;
}

// The command is written into the block in single quotes, unlike the fixed SendCommand template.
// The first line is meant to follow the caret line's text, which insertCommandBlocks() prepends.
// For the command ZZZ; the second line is "     Command:='ZZZ;'".
QString commandBlock(const QString& command)
{
    const QString quoted = u'\'' + command + u'\'';
    // Ends with a line holding one space, so blocks that insertCommandBlocks() inserts one after
    // another stay apart by that line. The pos test treats any result without 'NOT ACCEPTED' as
    // success, and otherwise calls PauseSequence.
    return joined({QStringLiteral("     //Handling of command: ") + quoted,
        QStringLiteral("     Command:=") + quoted, QStringLiteral("     Result:=SendCommand(Command);"),
        QStringLiteral("     if pos('NOT ACCEPTED',Result)=0 then"), QStringLiteral("       begin"),
        QStringLiteral("       //Insert code for handling command below"), QStringLiteral("       end"),
        QStringLiteral("     else"), QStringLiteral("         begin"),
        QStringLiteral("              PauseSequence;"), QStringLiteral("         end"), QStringLiteral(" ")});
}

}  // namespace mirabo::studio
