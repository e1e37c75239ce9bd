// The functions the studio adds to the script language, one row each. The
// rows are in the library's published order: scripts and their tools see
// the functions in that order.

#include <QStringList>
#include <optional>
#include <stdexcept>

#include "studio/runner/event_wait.h"
#include "studio/runner/script_error.h"
#include "studio/runner/sequence_runner.h"
#include "studio/script/database_functions.h"
#include "studio/script/file_functions.h"
#include "studio/script/host_library.h"
#include "studio/script/list_functions.h"
#include "studio/script/sms.h"
#include "studio/sequence/file_lines.h"
#include "studio/sequence/sequence_error.h"

namespace mirabo::studio {

using script::Call;
using script::ResultKind;
using script::Value;
namespace L = scriptlists;

namespace {

// Narrows script argument i, read as an integer, to int for the list and file functions.
int number(const Call& call, int i)
{
    return static_cast<int>(call.integer(i));
}

// An empty optional sets no result at all, so a list function that yields nothing leaves the
// call's result as it was.
void setOptional(Call& call, const std::optional<QString>& result)
{
    if (result)
        call.setResult(Value(result->toStdString()));
}

// Script argument i as a QString; fromStdString reads the bytes as UTF-8.
QString text(const Call& call, int i)
{
    return QString::fromStdString(call.text(i));
}

// Wraps a QString as a script text value, converted back to UTF-8.
Value value(const QString& s)
{
    return Value(s.toStdString());
}

// The answer sendcommand gives whenever it does not send; CR LF separates its two lines.
const QString refusal = QStringLiteral("Command does not contain \";\"\r\nSession will be stopped");

// A terminal-program macro goes out only while the channel is connected.
void macro(RunnerChannel& channel, const QString& command)
{
    // When the channel is not connected, the macro is dropped without notice and the script goes
    // on.
    if (channel.connected())
        channel.sendCommand(command);
}

// A terminal-program macro that takes the file name the script passes.
void fileMacro(RunnerChannel& channel, const char* verb, const Call& call)
{
    // Example: verb "LogCreate" and file log.txt give [LogCreate(log.txt)]. The name is inserted
    // as the script passed it, without quoting.
    macro(channel, QStringLiteral("[%1(%2)]").arg(QLatin1String(verb), text(call, 0)));
}

}  // namespace

// Returns a span over a function-local static table, built on first call and valid for the rest of
// the program. Each row gives the function's name, its argument count, the parameter text, the
// help text, the result kind, and the handler run with the context and the call.
std::span<const HostLibrary::HostFunction> HostLibrary::hostFunctions()
{
    static const HostFunction functions[] = {
        {"simulateon", 0, "", "Turns the setup's simulation on: commands are no longer sent.",
            ResultKind::None, [](const Context& ctx, Call&) { ctx.state.SetupSimulation = true; }},
        {"ControlCount", 0, "", "The number of child controls of a form or control the script built.",
            ResultKind::Integer,
            [](const Context& ctx, Call& c) {
                // Counts the children of the control that controls_.self resolves for this call.
                c.setResult(static_cast<int>(ctx.library.controls_.self(c).children.size()));
            }},
        {"Controls", 1, "Index: Integer", "The child control at that index (from 0) of a form or control.",
            ResultKind::Object,
            [](const Context& ctx, Call& c) {
                const QList<ScriptControl*>& children = ctx.library.controls_.self(c).children;
                const int64_t i = c.integer(0);
                // Valid indexes run from 0 to size-1: with 3 children, index 3 or -1 raises the
                // list index error.
                if (i < 0 || i >= children.size())
                    throwListIndexError(i);
                c.setResult(Value::object(children[static_cast<int>(i)]->ref));
            }},
        {"sendcommand", 1, "Command: String",
            "Sends an MML command on the channel and returns its whole printout.", ResultKind::Text,
            [](const Context& ctx, Call& c) {
                const QString command = text(c, 0);
                RunState& st = ctx.state;
                // A run in either simulation mode, or any command without ';', is refused, and the
                // refusal also stops the run before the next object.
                if (st.SequenceSimulation || st.SetupSimulation || !command.contains(u';')) {
                    // Only a command that would have been sent is reported as simulated. Example:
                    // with simulation on, "ABC;" is reported, while "ABC" with simulation off only
                    // stops the run.
                    if (command.contains(u';'))
                        ctx.ui.commandSimulated(commandOf(command));
                    st.StopFlag = true;
                    c.setResult(value(refusal));
                    return;
                }
                // Waits for the command's whole printout and returns it as the result.
                c.setResult(value(ctx.runner.sendCommandAndWait(command)));
            }},
        {"commandform", 1, "Dummy: Integer", "Creates an unshown command window; it has no visible effect.",
            ResultKind::None, [](const Context& ctx, Call&) { ctx.library.controls_.createCommandForm(); }},
        {"getmainwindowtop", 0, "", "The main window's top coordinate on the screen.", ResultKind::Integer,
            [](const Context& ctx, Call& c) { c.setResult(ctx.ui.mainWindowPosition().y()); }},
        {"getmainwindowleft", 0, "", "The main window's left coordinate on the screen.", ResultKind::Integer,
            [](const Context& ctx, Call& c) { c.setResult(ctx.ui.mainWindowPosition().x()); }},
        {"fetchallrowscontain", 6, "Text, P1, P2, P3, P4, P5: String",
            "The lines of the text that contain every non-empty pattern.", ResultKind::Text,
            [](const Context&, Call& c) {
                // The six texts go straight through; unused pattern slots are passed as empty
                // texts, which the help describes as ignored.
                c.setResult(value(L::fetchallrowscontain(
                    text(c, 0), text(c, 1), text(c, 2), text(c, 3), text(c, 4), text(c, 5))));
            }},
        {"deleteallrowscontain", 6, "LstNum: Integer; P1, P2, P3, P4, P5: String",
            "Removes from the list the rows that contain every non-empty pattern.", ResultKind::Text,
            [](const Context& ctx, Call& c) {
                // The list number comes first here; the result is set only when the list function
                // yields a value.
                setOptional(c,
                    L::deleteallrowscontain(
                        ctx.lists, number(c, 0), text(c, 1), text(c, 2), text(c, 3), text(c, 4), text(c, 5)));
            }},
        {"deleteallrowsnotcontain", 6, "LstNum: Integer; P1, P2, P3, P4, P5: String",
            "Removes from the list the rows that miss a non-empty pattern.", ResultKind::Text,
            [](const Context& ctx, Call& c) {
                // The same argument layout as deleteallrowscontain, with the opposite pattern
                // test.
                setOptional(c,
                    L::deleteallrowsnotcontain(
                        ctx.lists, number(c, 0), text(c, 1), text(c, 2), text(c, 3), text(c, 4), text(c, 5)));
            }},
        {"fetchallrowsnotcontain", 6, "Text, P1, P2, P3, P4, P5: String",
            "The lines of the text that miss a non-empty pattern.", ResultKind::Text,
            [](const Context&, Call& c) {
                c.setResult(value(L::fetchallrowsnotcontain(
                    text(c, 0), text(c, 1), text(c, 2), text(c, 3), text(c, 4), text(c, 5))));
            }},
        {"addallrowscontain", 7, "Text: String; LstNum: Integer; P1, P2, P3, P4, P5: String",
            "Adds to the list the lines of the text that contain every non-empty pattern.", ResultKind::Text,
            [](const Context& ctx, Call& c) {
                // Here the text comes first and the list number second, unlike the delete
                // functions.
                setOptional(c,
                    L::addallrowscontain(ctx.lists, text(c, 0), number(c, 1), text(c, 2), text(c, 3),
                        text(c, 4), text(c, 5), text(c, 6)));
            }},
        {"addallrowsnotcontain", 7, "Text: String; LstNum: Integer; P1, P2, P3, P4, P5: String",
            "Adds to the list the lines of the text that miss a non-empty pattern.", ResultKind::Text,
            [](const Context& ctx, Call& c) {
                // The same layout as addallrowscontain, with the opposite pattern test.
                setOptional(c,
                    L::addallrowsnotcontain(ctx.lists, text(c, 0), number(c, 1), text(c, 2), text(c, 3),
                        text(c, 4), text(c, 5), text(c, 6)));
            }},
        {"writetolist", 2, "LstNum: Integer; Text: String",
            "Replaces the list's rows with the lines of the text.", ResultKind::None,
            [](const Context& ctx, Call& c) { L::writetolist(ctx.lists, number(c, 0), text(c, 1)); }},
        {"updaterowinlist", 3, "LstNum, RowNum: Integer; Row: String", "Replaces one row of the list.",
            ResultKind::None,
            [](const Context& ctx, Call& c) {
                // List number, row number and new row text, in that order.
                L::updaterowinlist(ctx.lists, number(c, 0), number(c, 1), text(c, 2));
            }},
        {"listtolist", 3, "TargetList, SourceList: Integer; Mode: String",
            "Copies or appends one list to another.", ResultKind::None,
            [](const Context& ctx, Call& c) {
                // Target comes before source; the mode text decides between copying and appending.
                L::listtolist(ctx.lists, number(c, 0), number(c, 1), text(c, 2));
            }},
        {"viewlist", 1, "LstNum: Integer", "Shows the list in the log view window.", ResultKind::None,
            [](const Context& ctx, Call& c) { L::viewlist(ctx.lists, number(c, 0), ctx.library.logView_); }},
        {"readlistfromfile", 2, "LstNum: Integer; FileName: String",
            "Reads a text file into the list; 0 on success, -1 on failure.", ResultKind::Integer,
            [](const Context& ctx, Call& c) {
                // The list function's 0 or -1 is passed on unchanged.
                c.setResult(L::readlistfromfile(ctx.lists, number(c, 0), text(c, 1)));
            }},
        {"WriteListtoFile", 2, "LstNum: Integer; FileName: String",
            "Writes the list to a text file; 0 on success, -1 on failure.", ResultKind::Integer,
            [](const Context& ctx, Call& c) {
                // The list function's 0 or -1 is passed on unchanged.
                c.setResult(L::WriteListtoFile(ctx.lists, number(c, 0), text(c, 1)));
            }},
        {"setyes", 0, "", "The run leaves the object by its OK exit.", ResultKind::None,
            [](const Context& ctx, Call&) { ctx.state.OkFlag = true; }},
        {"setno", 0, "", "The run leaves the object by its not-OK exit.", ResultKind::None,
            [](const Context& ctx, Call&) { ctx.state.OkFlag = false; }},
        {"stopsequence", 0, "", "Stops the run before the next object.", ResultKind::None,
            [](const Context& ctx, Call&) {
                // Only a flag is set here; the script itself runs on. In HTTP server mode the
                // waiting browser is answered with a page at once.
                ctx.state.StopFlag = true;
                if (ctx.ui.httpServerOn())
                    ctx.library.remote.answerWithPage();
            }},
        {"pausesequence", 0, "", "Pauses the script and the run until the operator continues.",
            ResultKind::None,
            [](const Context& ctx, Call&) {
                // A call while the run is already paused does nothing, so pauses do not nest.
                if (!ctx.state.PausedFlag)
                    ctx.runner.pause();
            }},
        {"showview", 0, "", "Shows the log view window.", ResultKind::None,
            [](const Context& ctx, Call&) { ctx.ui.showLogView(true); }},
        {"hideview", 0, "", "Hides the log view window.", ResultKind::None,
            [](const Context& ctx, Call&) { ctx.ui.showLogView(false); }},
        {"connect", 0, "", "Connects the channel to the exchange.", ResultKind::None,
            [](const Context& ctx, Call&) { ctx.channel.connectExchange(); }},
        {"release", 0, "", "Releases the channel's connection to the exchange.", ResultKind::None,
            [](const Context& ctx, Call&) {
                // Its outcome is of no use to a script.
                try {
                    // Only exceptions derived from std::exception are swallowed; any other kind
                    // still ends the script.
                    ctx.channel.releaseExchange();
                } catch (const std::exception&) {
                }
            }},
        {"liston", 0, "", "Turns listening mode on: printouts are collected as they come.", ResultKind::None,
            [](const Context& ctx, Call&) {
                // The old printout is cleared first, so listening collects only what arrives after
                // this call.
                ctx.state.ListenMode = true;
                ctx.channel.printout().clear();
                ctx.runner.setListenTimer(true);
            }},
        {"listoff", 0, "", "Turns listening mode off.", ResultKind::None,
            [](const Context& ctx, Call&) {
                // The printout collected so far is kept.
                ctx.state.ListenMode = false;
                ctx.runner.setListenTimer(false);
            }},
        {"getpar", 1, "ParNum: Integer", "Global parameter 1 to 32; stores it in parval as well.",
            ResultKind::Text,
            [](const Context& ctx, Call& c) {
                // An invalid number leaves parval as it was, so the result is the last value read,
                // or an empty text after a setpar.
                const int64_t n = c.integer(0);
                if (GlobalParameters::isNumber(n))
                    ctx.library.parval = value(ctx.state.data.parameters.at(static_cast<int>(n)));
                c.setResult(ctx.library.parval);
            }},
        {"showmessage", 1, "Msg: String",
            "Shows the text in a message box (or answers the browser in HTTP mode).", ResultKind::None,
            [](const Context& ctx, Call& c) {
                // Without the HTTP server a message box is shown and the call returns.
                if (!ctx.ui.httpServerOn()) {
                    ctx.ui.showMessage(text(c, 0));
                    return;
                }
                // The browser that started the run gets the message, not a box.
                ctx.library.remote.setPage(messagePage(text(c, 0), ctx.ui.directoryCaption(1),
                    ctx.ui.directoryCaption(static_cast<int>(ctx.library.I.toInt()))));
            }},
        {"readcounter", 0, "", "The current object's counter as an integer; nothing when never written.",
            ResultKind::Integer,
            [](const Context& ctx, Call& c) {
                const SequenceObject* object = ctx.runner.currentObject();
                // With no current object, or a counter never written, no result is set.
                if (!object || object->Counter_1_.isEmpty())
                    return;
                bool ok = false;
                const int n = object->Counter_1_.toInt(&ok);
                // A counter that is not a decimal integer, e.g. "abc", raises
                // std::invalid_argument naming that text; "12" gives 12.
                if (!ok)
                    throw std::invalid_argument(
                        "'" + object->Counter_1_.toStdString() + "' is not a valid integer value");
                c.setResult(n);
            }},
        {"writecounter", 1, "Value: Integer", "Stores the value as the current object's counter.",
            ResultKind::None,
            [](const Context& ctx, Call& c) {
                // Stored as decimal text, which readcounter parses back; without a current object
                // the value is dropped.
                if (SequenceObject* object = ctx.runner.currentObject())
                    object->Counter_1_ = QString::number(c.integer(0));
            }},
        {"setpar", 2, "ParNum: Integer; Value: String", "Sets global parameter 1 to 32.", ResultKind::None,
            [](const Context& ctx, Call& c) {
                // parval and parnum are cleared even when the parameter number is invalid and
                // nothing is stored.
                ctx.library.parval = "";
                const int64_t n = c.integer(0);
                if (GlobalParameters::isNumber(n))
                    ctx.state.data.parameters.at(static_cast<int>(n)) = text(c, 1);
                ctx.library.parnum = 0;
            }},
        {"view", 1, "Msg: String", "Shows the text in a message box.", ResultKind::None,
            [](const Context& ctx, Call& c) { ctx.ui.showMessage(text(c, 0)); }},
        {"readlist", 1, "LstNum: Integer", "The whole list as one text, a row a line.", ResultKind::Text,
            [](const Context& ctx, Call& c) {
                // The current object's parameters are passed along with the list number.
                setOptional(c, L::readlist(ctx.lists, number(c, 0), ctx.library.objectParameters()));
            }},
        {"readln", 1, "Prompt: String", "Asks the operator for a text; empty text on Cancel.",
            ResultKind::Text,
            [](const Context& ctx, Call& c) {
                // The dialog title is fixed; the script supplies only the prompt.
                c.setResult(value(ctx.ui.inputText(QStringLiteral("Mirabo Studio"), text(c, 0))));
            }},
        {"rowfromlist", 2, "LstNum, RowNum: Integer", "One row of the list, LISTOVER after the last.",
            ResultKind::Text,
            [](const Context& ctx, Call& c) {
                // As in readlist, the object's parameters go along; the result is set only when
                // the list function yields a value.
                setOptional(
                    c, L::rowfromlist(ctx.lists, number(c, 0), number(c, 1), ctx.library.objectParameters()));
            }},
        {"RowExistsOnList", 2, "LstNum: Integer; Row: String", "Whether a row of the list contains the text.",
            ResultKind::Integer,
            [](const Context& ctx, Call& c) {
                c.setResult(L::RowExistsOnList(ctx.lists, number(c, 0), text(c, 1)));
            }},
        {"RowExistsOnSelRowOnList", 4, "LstNum, RowNum, WholeWord: Integer; Row: String",
            "Whether the chosen row of the list contains the text.", ResultKind::Integer,
            [](const Context& ctx, Call& c) {
                // List number, row number and whole-word flag, then the text to look for.
                c.setResult(L::RowExistsOnSelRowOnList(
                    ctx.lists, number(c, 0), number(c, 1), number(c, 2), text(c, 3)));
            }},
        {"rowtolist", 2, "LstNum: Integer; Row: String", "Appends one row to the list.", ResultKind::None,
            [](const Context& ctx, Call& c) { L::rowtolist(ctx.lists, number(c, 0), text(c, 1)); }},
        {"clearlist", 1, "LstNum: Integer", "Empties the list.", ResultKind::None,
            [](const Context& ctx, Call& c) { L::clearlist(ctx.lists, number(c, 0)); }},
        {"loadcommandfile", 1, "FileName: String", "Loads a text file as the current object's command file.",
            ResultKind::None,
            [](const Context& ctx, Call& c) {
                const QString name = text(c, 0);
                QStringList lines;
                // The file is read before the current object is looked up, so a missing or
                // unreadable file ends the script as a ScriptError carrying the sequence error's
                // message.
                try {
                    lines = loadLines(name);
                } catch (const SequenceError& e) {
                    throw ScriptError(e.message());
                }
                // The loaded lines replace the object's command file whole; without a current
                // object they are discarded.
                if (SequenceObject* object = ctx.runner.currentObject())
                    object->COMMAND_FILE_ = lines;
            }},
        {"sendmessage", 1, "Msg: String", "Shows the message that sending messages is not available.",
            ResultKind::None,
            [](const Context& ctx, Call& c) {
                ctx.ui.showMessage(
                    QStringLiteral(
                        "SendMessage Function is not Mirabo Option:\r\nMessage looks like below:\r\n")
                    + text(c, 0));
            }},
        {"ftpconnect", 6, "Host, User, Password, Port, Dummy, Directory: String",
            "Connects the FTP client; 1 on success.", ResultKind::Integer,
            [](const Context& ctx, Call& c) {
                // The fifth argument is not used; the sixth becomes connect's login mode ("TRUE"
                // or "FALSE"). A port that is not a number ends the script with connect's
                // ScriptError.
                c.setResult(
                    ctx.library.ftp_.connect(text(c, 0), text(c, 1), text(c, 2), text(c, 3), text(c, 5)));
            }},
        {"ftpdisconnect", 0, "", "Closes the FTP connection.", ResultKind::None,
            [](const Context& ctx, Call&) { ctx.library.ftp_.disconnect(); }},
        {"ftpchangedir", 1, "Directory: String", "Changes the FTP server's directory.", ResultKind::Text,
            [](const Context& ctx, Call& c) { c.setResult(value(ctx.library.ftp_.changeDir(text(c, 0)))); }},
        {"ftp_dir", 4, "Dummy, Directory, Mask: String; LstNum: Integer",
            "Lists an FTP directory into a list.", ResultKind::Text,
            [](const Context& ctx, Call& c) {
                // The first argument is not used. Directory goes to the command as its specifier,
                // and Mask is the details flag, where "TRUE" asks for LIST.
                c.setResult(value(ctx.library.ftp_.list(ctx.lists, text(c, 1), text(c, 2), number(c, 3))));
            }},
        {"ftpdownload", 2, "RemoteFile, LocalFile: String", "Downloads a file from the FTP server.",
            ResultKind::Text,
            [](const Context& ctx, Call& c) {
                // The result is one of download's fixed texts, e.g. FILEEXISTS when the local file
                // is already there.
                c.setResult(value(ctx.library.ftp_.download(text(c, 0), text(c, 1))));
            }},
        {"ftpupload", 2, "LocalFile, RemoteFile: String", "Uploads a file to the FTP server.",
            ResultKind::Integer,
            [](const Context& ctx, Call& c) {
                // The result is upload's 0 or 1.
                c.setResult(ctx.library.ftp_.upload(text(c, 0), text(c, 1)));
            }},
        {"ftprename", 2, "OldName, NewName: String", "Renames a file on the FTP server.", ResultKind::Text,
            [](const Context& ctx, Call& c) {
                // The result is an empty text on success, or RENAME FAILED.
                c.setResult(value(ctx.library.ftp_.rename(text(c, 0), text(c, 1))));
            }},
        {"ftpdelete", 1, "FileName: String", "Deletes a file on the FTP server.", ResultKind::Text,
            [](const Context& ctx, Call& c) { c.setResult(value(ctx.library.ftp_.remove(text(c, 0)))); }},
        {"fileexists", 1, "FileName: String", "Whether the file exists.", ResultKind::Integer,
            [](const Context&, Call& c) { c.setResult(scriptfiles::fileexists(text(c, 0))); }},
        {"deletefile", 1, "FileName: String", "Deletes the file; 0 on success, -1 on failure.",
            ResultKind::Integer,
            [](const Context&, Call& c) { c.setResult(scriptfiles::deletefile(text(c, 0))); }},
        {"dir", 2, "LstNum: Integer; Directory: String", "Lists the files of a directory into a list.",
            ResultKind::Integer,
            [](const Context& ctx, Call& c) {
                // The list number comes first and the mask second; the result is dir's 0 or -1.
                c.setResult(scriptfiles::dir(ctx.lists, number(c, 0), text(c, 1)));
            }},
        {"chdir", 1, "Directory: String", "Changes the current directory; 0 on success, -1 on failure.",
            ResultKind::Integer,
            [](const Context&, Call& c) { c.setResult(scriptfiles::chdir(text(c, 0))); }},
        {"savetofile", 3, "Data, FileName: String; Mode: Integer",
            "Writes or appends the text to a file; 0 on success, -1 on failure.", ResultKind::Integer,
            [](const Context&, Call& c) {
                // The mode is 0 to replace the file or 1 to append.
                c.setResult(scriptfiles::savetofile(text(c, 0), text(c, 1), number(c, 2)));
            }},
        {"columnfromlist", 5, "ColStart, ColStop, SourceList, TargetList, Mode: Integer",
            "Copies a column range of every row to another list.", ResultKind::None,
            [](const Context& ctx, Call& c) {
                // Column start, column stop, source list, target list and mode, in that order.
                L::columnfromlist(
                    ctx.lists, number(c, 0), number(c, 1), number(c, 2), number(c, 3), number(c, 4));
            }},
        {"listtovar", 1, "LstNum: Integer", "The list as one text.", ResultKind::Text,
            [](const Context& ctx, Call& c) { c.setResult(value(L::listtovar(ctx.lists, number(c, 0)))); }},
        {"vartolist", 2, "Text: String; LstNum: Integer", "Appends the lines of the text to the list.",
            ResultKind::Text,
            [](const Context& ctx, Call& c) {
                // The list function's text becomes the result.
                c.setResult(value(L::vartolist(ctx.lists, text(c, 0), number(c, 1))));
            }},
        {"columnize", 1, "LstNum: Integer", "Splits every row of the list into columns.", ResultKind::None,
            [](const Context& ctx, Call& c) { L::columnize(ctx.lists, number(c, 0)); }},
        {"sleep", 1, "Milliseconds: Integer", "Waits for the given time, the windows staying responsive.",
            ResultKind::None,
            [](const Context&, Call& c) { processEventsFor(static_cast<int>(c.integer(0))); }},
        {"readfieldnames", 4, "Database, User, Password, Table: String",
            "The field names of a database table.", ResultKind::Text,
            [](const Context&, Call& c) {
                // Database, user, password and table, in that order.
                c.setResult(value(scriptdb::readfieldnames(text(c, 0), text(c, 1), text(c, 2), text(c, 3))));
            }},
        {"SetFieldByFieldValue", 8,
            "Database, Table, User, Password, Field, Value, KeyField, KeyValue: String",
            "Updates one field of the rows with the key value.", ResultKind::Text,
            [](const Context&, Call& c) {
                // The statement is the result even when running it fails.
                c.setResult(value(scriptdb::updateStatement(text(c, 1), text(c, 4), text(c, 6))));
                // The table is the second argument here, before user and password, unlike the
                // other database rows.
                scriptdb::SetFieldByFieldValue(text(c, 0), text(c, 1), text(c, 2), text(c, 3), text(c, 4),
                    text(c, 5), text(c, 6), text(c, 7));
            }},
        {"ReadTableBySQL", 4, "Database, User, Password, SQL: String",
            "The rows an SQL query returns, with a header line.", ResultKind::Text,
            [](const Context&, Call& c) {
                // The database functions' own errors reach the script unchanged.
                c.setResult(value(scriptdb::ReadTableBySQL(text(c, 0), text(c, 1), text(c, 2), text(c, 3))));
            }},
        {"ReadDataBySQL", 4, "Database, User, Password, SQL: String", "The rows an SQL query returns.",
            ResultKind::Text,
            [](const Context&, Call& c) {
                // Same arguments as ReadTableBySQL; its rows come without a header line.
                c.setResult(value(scriptdb::ReadDataBySQL(text(c, 0), text(c, 1), text(c, 2), text(c, 3))));
            }},
        {"SetBySQL", 4, "Database, User, Password, SQL: String", "Runs an SQL statement.", ResultKind::None,
            [](const Context&, Call& c) {
                // No result is set; any text the statement might produce is ignored.
                scriptdb::SetBySQL(text(c, 0), text(c, 1), text(c, 2), text(c, 3));
            }},
        {"concat", 2, "A, B: String", "A, then B in single quotes.", ResultKind::Text,
            [](const Context&, Call& c) { c.setResult(value(text(c, 0) + u'\'' + text(c, 1) + u'\'')); }},
        {"chr", 1, "Code: Integer", "The character with that code.", ResultKind::Text,
            [](const Context&, Call& c) {
                // Only the low eight bits of the code are used: 65 and 321 (0x141) both give "A",
                // and -1 gives the character 0xFF.
                c.setResult(value(QString(QChar(static_cast<char16_t>(c.integer(0) & 0xff)))));
            }},
        {"sendsms", 3, "Msg, ReceiveNumber, SmsAddr: String", "Sends a text message through the SMS gateway.",
            ResultKind::Text,
            [](const Context&, Call& c) {
                // The gateway's answer text becomes the result.
                c.setResult(value(scriptsms::sendsms(text(c, 0), text(c, 1), text(c, 2))));
            }},
        {"fetchpar", 6, "VarStr, Keyword: String; Down, Up, Left, Right: Integer",
            "The value next to a keyword in a printout; the last match wins.", ResultKind::Text,
            [](const Context&, Call& c) {
                // Down, Up, Left and Right are narrowed to int in that order.
                auto found = fetchParameter(text(c, 0), text(c, 1), static_cast<int>(c.integer(2)),
                    static_cast<int>(c.integer(3)), static_cast<int>(c.integer(4)),
                    static_cast<int>(c.integer(5)));
                // When nothing matches, no result is set.
                if (found)
                    c.setResult(value(*found));
            }},
        {"getlistcount", 1, "LstNum: Integer", "The number of rows of the list.", ResultKind::Integer,
            [](const Context& ctx, Call& c) { c.setResult(L::getlistcount(ctx.lists, number(c, 0))); }},
        {"getmirabopath", 0, "", "The program's directory, with a trailing separator.", ResultKind::Text,
            [](const Context& ctx, Call& c) { c.setResult(value(ctx.library.programDirectory)); }},
        {"kvrestore", 0, "", "Restores the terminal program's window.", ResultKind::None,
            [](const Context& ctx, Call&) { macro(ctx.channel, QStringLiteral("[Restore]")); }},
        {"kvactivate", 0, "", "Brings the terminal program's window to the front.", ResultKind::None,
            [](const Context& ctx, Call&) { macro(ctx.channel, QStringLiteral("[Activate]")); }},
        {"kvconnect", 0, "", "The terminal program connects its channel.", ResultKind::None,
            [](const Context& ctx, Call&) { macro(ctx.channel, QStringLiteral("[Connect]")); }},
        {"kvrelease", 0, "", "The terminal program releases its channel.", ResultKind::None,
            [](const Context& ctx, Call&) { macro(ctx.channel, QStringLiteral("[Release]")); }},
        {"kvbreak", 0, "", "The terminal program sends a break.", ResultKind::None,
            [](const Context& ctx, Call&) { macro(ctx.channel, QStringLiteral("[Break]")); }},
        {"kvtransmit", 1, "FileName: String", "Has no effect.", ResultKind::None,
            [](const Context&, Call&) {}},
        {"kvlogcreate", 1, "FileName: String", "The terminal program starts a new log file.",
            ResultKind::None, [](const Context& ctx, Call& c) { fileMacro(ctx.channel, "LogCreate", c); }},
        {"kvlogappend", 1, "FileName: String", "The terminal program appends to a log file.",
            ResultKind::None, [](const Context& ctx, Call& c) { fileMacro(ctx.channel, "LogAppend", c); }},
        {"kvlogclose", 0, "", "The terminal program closes its log file.", ResultKind::None,
            [](const Context& ctx, Call&) { macro(ctx.channel, QStringLiteral("[LogClose]")); }},
        {"kvloadfile", 1, "FileName: String", "The terminal program loads a command file.", ResultKind::None,
            [](const Context& ctx, Call& c) { fileMacro(ctx.channel, "Load", c); }},
        {"kvfinddoc", 4, "Book, Keyword, FaultCode, Category: String",
            "The terminal program looks a document up; '-' leaves a field empty.", ResultKind::None,
            [](const Context& ctx, Call& c) {
                QStringList fields;
                // A lone "-" becomes an empty field. Example: B, -, X, - gives [FindDoc(B,,X,)];
                // other fields go in as they are, commas included.
                for (int i = 0; i < 4; ++i) {
                    const QString field = text(c, i);
                    fields << (field == u"-" ? QString() : field);
                }
                macro(ctx.channel, QStringLiteral("[FindDoc(") + fields.join(u',') + QStringLiteral(")]"));
            }},
        {"kvmaximize", 0, "", "Maximizes the terminal program's window.", ResultKind::None,
            [](const Context& ctx, Call&) { macro(ctx.channel, QStringLiteral("[*Maximize]")); }},
        {"kvminimize", 0, "", "Minimizes the terminal program's window.", ResultKind::None,
            [](const Context& ctx, Call&) { macro(ctx.channel, QStringLiteral("[*Minimize]")); }},
    };
    // The span covers every row of the static table, so it stays valid after this returns.
    return functions;
}

}  // namespace mirabo::studio
