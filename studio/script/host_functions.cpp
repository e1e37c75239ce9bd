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

int number(const Call& call, int i)
{
    return static_cast<int>(call.integer(i));
}

void setOptional(Call& call, const std::optional<QString>& result)
{
    if (result)
        call.setResult(Value(result->toStdString()));
}

QString text(const Call& call, int i)
{
    return QString::fromStdString(call.text(i));
}

Value value(const QString& s)
{
    return Value(s.toStdString());
}

const QString refusal = QStringLiteral("Command does not contain \";\"\r\nSession will be stopped");

// A terminal-program macro goes out only while the channel is connected.
void macro(RunnerChannel& channel, const QString& command)
{
    if (channel.connected())
        channel.sendCommand(command);
}

// A terminal-program macro that takes the file name the script passes.
void fileMacro(RunnerChannel& channel, const char* verb, const Call& call)
{
    macro(channel, QStringLiteral("[%1(%2)]").arg(QLatin1String(verb), text(call, 0)));
}

}  // namespace

std::span<const HostLibrary::HostFunction> HostLibrary::hostFunctions()
{
    static const HostFunction functions[] = {
        {"simulateon", 0, ResultKind::None,
            [](const Context& ctx, Call&) { ctx.state.SetupSimulation = true; }},
        {"ControlCount", 0, ResultKind::Integer,
            [](const Context& ctx, Call& c) {
                c.setResult(static_cast<int>(ctx.library.controls_.self(c).children.size()));
            }},
        {"Controls", 1, ResultKind::Object,
            [](const Context& ctx, Call& c) {
                const QList<ScriptControl*>& children = ctx.library.controls_.self(c).children;
                const int64_t i = c.integer(0);
                if (i < 0 || i >= children.size())
                    throwListIndexError(i);
                c.setResult(Value::object(children[static_cast<int>(i)]->ref));
            }},
        {"sendcommand", 1, ResultKind::Text,
            [](const Context& ctx, Call& c) {
                const QString command = text(c, 0);
                RunState& st = ctx.state;
                if (st.SequenceSimulation || st.SetupSimulation || !command.contains(u';')) {
                    if (command.contains(u';'))
                        ctx.ui.commandSimulated(commandOf(command));
                    st.StopFlag = true;
                    c.setResult(value(refusal));
                    return;
                }
                c.setResult(value(ctx.runner.sendCommandAndWait(command)));
            }},
        {"commandform", 1, ResultKind::None,
            [](const Context& ctx, Call&) { ctx.library.controls_.createCommandForm(); }},
        {"getmainwindowtop", 0, ResultKind::Integer,
            [](const Context& ctx, Call& c) { c.setResult(ctx.ui.mainWindowPosition().y()); }},
        {"getmainwindowleft", 0, ResultKind::Integer,
            [](const Context& ctx, Call& c) { c.setResult(ctx.ui.mainWindowPosition().x()); }},
        {"fetchallrowscontain", 6, ResultKind::Text,
            [](const Context&, Call& c) {
                c.setResult(value(L::fetchallrowscontain(
                    text(c, 0), text(c, 1), text(c, 2), text(c, 3), text(c, 4), text(c, 5))));
            }},
        {"deleteallrowscontain", 6, ResultKind::Text,
            [](const Context& ctx, Call& c) {
                setOptional(c,
                    L::deleteallrowscontain(
                        ctx.lists, number(c, 0), text(c, 1), text(c, 2), text(c, 3), text(c, 4), text(c, 5)));
            }},
        {"deleteallrowsnotcontain", 6, ResultKind::Text,
            [](const Context& ctx, Call& c) {
                setOptional(c,
                    L::deleteallrowsnotcontain(
                        ctx.lists, number(c, 0), text(c, 1), text(c, 2), text(c, 3), text(c, 4), text(c, 5)));
            }},
        {"fetchallrowsnotcontain", 6, ResultKind::Text,
            [](const Context&, Call& c) {
                c.setResult(value(L::fetchallrowsnotcontain(
                    text(c, 0), text(c, 1), text(c, 2), text(c, 3), text(c, 4), text(c, 5))));
            }},
        {"addallrowscontain", 7, ResultKind::Text,
            [](const Context& ctx, Call& c) {
                setOptional(c,
                    L::addallrowscontain(ctx.lists, text(c, 0), number(c, 1), text(c, 2), text(c, 3),
                        text(c, 4), text(c, 5), text(c, 6)));
            }},
        {"addallrowsnotcontain", 7, ResultKind::Text,
            [](const Context& ctx, Call& c) {
                setOptional(c,
                    L::addallrowsnotcontain(ctx.lists, text(c, 0), number(c, 1), text(c, 2), text(c, 3),
                        text(c, 4), text(c, 5), text(c, 6)));
            }},
        {"writetolist", 2, ResultKind::None,
            [](const Context& ctx, Call& c) { L::writetolist(ctx.lists, number(c, 0), text(c, 1)); }},
        {"updaterowinlist", 3, ResultKind::None,
            [](const Context& ctx, Call& c) {
                L::updaterowinlist(ctx.lists, number(c, 0), number(c, 1), text(c, 2));
            }},
        {"listtolist", 3, ResultKind::None,
            [](const Context& ctx, Call& c) {
                L::listtolist(ctx.lists, number(c, 0), number(c, 1), text(c, 2));
            }},
        {"viewlist", 1, ResultKind::None,
            [](const Context& ctx, Call& c) { L::viewlist(ctx.lists, number(c, 0), ctx.library.logView_); }},
        {"readlistfromfile", 2, ResultKind::Integer,
            [](const Context& ctx, Call& c) {
                c.setResult(L::readlistfromfile(ctx.lists, number(c, 0), text(c, 1)));
            }},
        {"WriteListtoFile", 2, ResultKind::Integer,
            [](const Context& ctx, Call& c) {
                c.setResult(L::WriteListtoFile(ctx.lists, number(c, 0), text(c, 1)));
            }},
        {"setyes", 0, ResultKind::None, [](const Context& ctx, Call&) { ctx.state.OkFlag = true; }},
        {"setno", 0, ResultKind::None, [](const Context& ctx, Call&) { ctx.state.OkFlag = false; }},
        {"stopsequence", 0, ResultKind::None,
            [](const Context& ctx, Call&) {
                ctx.state.StopFlag = true;
                if (ctx.ui.httpServerOn())
                    ctx.library.remote.answerWithPage();
            }},
        {"pausesequence", 0, ResultKind::None,
            [](const Context& ctx, Call&) {
                if (!ctx.state.PausedFlag)
                    ctx.runner.pause();
            }},
        {"showview", 0, ResultKind::None, [](const Context& ctx, Call&) { ctx.ui.showLogView(true); }},
        {"hideview", 0, ResultKind::None, [](const Context& ctx, Call&) { ctx.ui.showLogView(false); }},
        {"connect", 0, ResultKind::None, [](const Context& ctx, Call&) { ctx.channel.connectExchange(); }},
        {"release", 0, ResultKind::None,
            [](const Context& ctx, Call&) {
                // Its outcome is of no use to a script.
                try {
                    ctx.channel.releaseExchange();
                } catch (const std::exception&) {
                }
            }},
        {"liston", 0, ResultKind::None,
            [](const Context& ctx, Call&) {
                ctx.state.ListenMode = true;
                ctx.channel.printout().clear();
                ctx.runner.setListenTimer(true);
            }},
        {"listoff", 0, ResultKind::None,
            [](const Context& ctx, Call&) {
                ctx.state.ListenMode = false;
                ctx.runner.setListenTimer(false);
            }},
        {"getpar", 1, ResultKind::Text,
            [](const Context& ctx, Call& c) {
                const int64_t n = c.integer(0);
                if (GlobalParameters::isNumber(n))
                    ctx.library.parval = value(ctx.state.data.parameters.at(static_cast<int>(n)));
                c.setResult(ctx.library.parval);
            }},
        {"showmessage", 1, ResultKind::None,
            [](const Context& ctx, Call& c) {
                if (!ctx.ui.httpServerOn()) {
                    ctx.ui.showMessage(text(c, 0));
                    return;
                }
                // The browser that started the run gets the message, not a box.
                ctx.library.remote.setPage(messagePage(text(c, 0), ctx.ui.directoryCaption(1),
                    ctx.ui.directoryCaption(static_cast<int>(ctx.library.I.toInt()))));
            }},
        {"readcounter", 0, ResultKind::Integer,
            [](const Context& ctx, Call& c) {
                const SequenceObject* object = ctx.runner.currentObject();
                if (!object || object->Counter_1_.isEmpty())
                    return;
                bool ok = false;
                const int n = object->Counter_1_.toInt(&ok);
                if (!ok)
                    throw std::invalid_argument(
                        "'" + object->Counter_1_.toStdString() + "' is not a valid integer value");
                c.setResult(n);
            }},
        {"writecounter", 1, ResultKind::None,
            [](const Context& ctx, Call& c) {
                if (SequenceObject* object = ctx.runner.currentObject())
                    object->Counter_1_ = QString::number(c.integer(0));
            }},
        {"setpar", 2, ResultKind::None,
            [](const Context& ctx, Call& c) {
                ctx.library.parval = "";
                const int64_t n = c.integer(0);
                if (GlobalParameters::isNumber(n))
                    ctx.state.data.parameters.at(static_cast<int>(n)) = text(c, 1);
                ctx.library.parnum = 0;
            }},
        {"view", 1, ResultKind::None, [](const Context& ctx, Call& c) { ctx.ui.showMessage(text(c, 0)); }},
        {"readlist", 1, ResultKind::Text,
            [](const Context& ctx, Call& c) {
                setOptional(c, L::readlist(ctx.lists, number(c, 0), ctx.library.objectParameters()));
            }},
        {"readln", 1, ResultKind::Text,
            [](const Context& ctx, Call& c) {
                c.setResult(value(ctx.ui.inputText(QStringLiteral("Mirabo Studio"), text(c, 0))));
            }},
        {"rowfromlist", 2, ResultKind::Text,
            [](const Context& ctx, Call& c) {
                setOptional(
                    c, L::rowfromlist(ctx.lists, number(c, 0), number(c, 1), ctx.library.objectParameters()));
            }},
        {"RowExistsOnList", 2, ResultKind::Integer,
            [](const Context& ctx, Call& c) {
                c.setResult(L::RowExistsOnList(ctx.lists, number(c, 0), text(c, 1)));
            }},
        {"RowExistsOnSelRowOnList", 4, ResultKind::Integer,
            [](const Context& ctx, Call& c) {
                c.setResult(L::RowExistsOnSelRowOnList(
                    ctx.lists, number(c, 0), number(c, 1), number(c, 2), text(c, 3)));
            }},
        {"rowtolist", 2, ResultKind::None,
            [](const Context& ctx, Call& c) { L::rowtolist(ctx.lists, number(c, 0), text(c, 1)); }},
        {"clearlist", 1, ResultKind::None,
            [](const Context& ctx, Call& c) { L::clearlist(ctx.lists, number(c, 0)); }},
        {"loadcommandfile", 1, ResultKind::None,
            [](const Context& ctx, Call& c) {
                const QString name = text(c, 0);
                QStringList lines;
                try {
                    lines = loadLines(name);
                } catch (const SequenceError& e) {
                    throw ScriptError(e.message());
                }
                if (SequenceObject* object = ctx.runner.currentObject())
                    object->COMMAND_FILE_ = lines;
            }},
        {"sendmessage", 1, ResultKind::None,
            [](const Context& ctx, Call& c) {
                ctx.ui.showMessage(
                    QStringLiteral(
                        "SendMessage Function is not Mirabo Option:\r\nMessage looks like below:\r\n")
                    + text(c, 0));
            }},
        {"ftpconnect", 6, ResultKind::Integer,
            [](const Context& ctx, Call& c) {
                c.setResult(
                    ctx.library.ftp_.connect(text(c, 0), text(c, 1), text(c, 2), text(c, 3), text(c, 5)));
            }},
        {"ftpdisconnect", 0, ResultKind::None,
            [](const Context& ctx, Call&) { ctx.library.ftp_.disconnect(); }},
        {"ftpchangedir", 1, ResultKind::Text,
            [](const Context& ctx, Call& c) { c.setResult(value(ctx.library.ftp_.changeDir(text(c, 0)))); }},
        {"ftp_dir", 4, ResultKind::Text,
            [](const Context& ctx, Call& c) {
                c.setResult(value(ctx.library.ftp_.list(ctx.lists, text(c, 1), text(c, 2), number(c, 3))));
            }},
        {"ftpdownload", 2, ResultKind::Text,
            [](const Context& ctx, Call& c) {
                c.setResult(value(ctx.library.ftp_.download(text(c, 0), text(c, 1))));
            }},
        {"ftpupload", 2, ResultKind::Integer,
            [](const Context& ctx, Call& c) {
                c.setResult(ctx.library.ftp_.upload(text(c, 0), text(c, 1)));
            }},
        {"ftprename", 2, ResultKind::Text,
            [](const Context& ctx, Call& c) {
                c.setResult(value(ctx.library.ftp_.rename(text(c, 0), text(c, 1))));
            }},
        {"ftpdelete", 1, ResultKind::Text,
            [](const Context& ctx, Call& c) { c.setResult(value(ctx.library.ftp_.remove(text(c, 0)))); }},
        {"fileexists", 1, ResultKind::Integer,
            [](const Context&, Call& c) { c.setResult(scriptfiles::fileexists(text(c, 0))); }},
        {"deletefile", 1, ResultKind::Integer,
            [](const Context&, Call& c) { c.setResult(scriptfiles::deletefile(text(c, 0))); }},
        {"dir", 2, ResultKind::Integer,
            [](const Context& ctx, Call& c) {
                c.setResult(scriptfiles::dir(ctx.lists, number(c, 0), text(c, 1)));
            }},
        {"chdir", 1, ResultKind::Integer,
            [](const Context&, Call& c) { c.setResult(scriptfiles::chdir(text(c, 0))); }},
        {"savetofile", 3, ResultKind::Integer,
            [](const Context&, Call& c) {
                c.setResult(scriptfiles::savetofile(text(c, 0), text(c, 1), number(c, 2)));
            }},
        {"columnfromlist", 5, ResultKind::None,
            [](const Context& ctx, Call& c) {
                L::columnfromlist(
                    ctx.lists, number(c, 0), number(c, 1), number(c, 2), number(c, 3), number(c, 4));
            }},
        {"listtovar", 1, ResultKind::Text,
            [](const Context& ctx, Call& c) { c.setResult(value(L::listtovar(ctx.lists, number(c, 0)))); }},
        {"vartolist", 2, ResultKind::Text,
            [](const Context& ctx, Call& c) {
                c.setResult(value(L::vartolist(ctx.lists, text(c, 0), number(c, 1))));
            }},
        {"columnize", 1, ResultKind::None,
            [](const Context& ctx, Call& c) { L::columnize(ctx.lists, number(c, 0)); }},
        {"sleep", 1, ResultKind::None,
            [](const Context&, Call& c) { processEventsFor(static_cast<int>(c.integer(0))); }},
        {"readfieldnames", 4, ResultKind::Text,
            [](const Context&, Call& c) {
                c.setResult(value(scriptdb::readfieldnames(text(c, 0), text(c, 1), text(c, 2), text(c, 3))));
            }},
        {"SetFieldByFieldValue", 8, ResultKind::Text,
            [](const Context&, Call& c) {
                // The statement is the result even when running it fails.
                c.setResult(value(scriptdb::updateStatement(text(c, 1), text(c, 4), text(c, 6))));
                scriptdb::SetFieldByFieldValue(text(c, 0), text(c, 1), text(c, 2), text(c, 3), text(c, 4),
                    text(c, 5), text(c, 6), text(c, 7));
            }},
        {"ReadTableBySQL", 4, ResultKind::Text,
            [](const Context&, Call& c) {
                c.setResult(value(scriptdb::ReadTableBySQL(text(c, 0), text(c, 1), text(c, 2), text(c, 3))));
            }},
        {"ReadDataBySQL", 4, ResultKind::Text,
            [](const Context&, Call& c) {
                c.setResult(value(scriptdb::ReadDataBySQL(text(c, 0), text(c, 1), text(c, 2), text(c, 3))));
            }},
        {"SetBySQL", 4, ResultKind::None,
            [](const Context&, Call& c) {
                scriptdb::SetBySQL(text(c, 0), text(c, 1), text(c, 2), text(c, 3));
            }},
        {"concat", 2, ResultKind::Text,
            [](const Context&, Call& c) { c.setResult(value(text(c, 0) + u'\'' + text(c, 1) + u'\'')); }},
        {"chr", 1, ResultKind::Text,
            [](const Context&, Call& c) {
                c.setResult(value(QString(QChar(static_cast<char16_t>(c.integer(0) & 0xff)))));
            }},
        {"sendsms", 3, ResultKind::Text,
            [](const Context&, Call& c) {
                c.setResult(value(scriptsms::sendsms(text(c, 0), text(c, 1), text(c, 2))));
            }},
        {"fetchpar", 6, ResultKind::Text,
            [](const Context&, Call& c) {
                auto found = fetchParameter(text(c, 0), text(c, 1), static_cast<int>(c.integer(2)),
                    static_cast<int>(c.integer(3)), static_cast<int>(c.integer(4)),
                    static_cast<int>(c.integer(5)));
                if (found)
                    c.setResult(value(*found));
            }},
        {"getlistcount", 1, ResultKind::Integer,
            [](const Context& ctx, Call& c) { c.setResult(L::getlistcount(ctx.lists, number(c, 0))); }},
        {"getmirabopath", 0, ResultKind::Text,
            [](const Context& ctx, Call& c) { c.setResult(value(ctx.library.programDirectory)); }},
        {"kvrestore", 0, ResultKind::None,
            [](const Context& ctx, Call&) { macro(ctx.channel, QStringLiteral("[Restore]")); }},
        {"kvactivate", 0, ResultKind::None,
            [](const Context& ctx, Call&) { macro(ctx.channel, QStringLiteral("[Activate]")); }},
        {"kvconnect", 0, ResultKind::None,
            [](const Context& ctx, Call&) { macro(ctx.channel, QStringLiteral("[Connect]")); }},
        {"kvrelease", 0, ResultKind::None,
            [](const Context& ctx, Call&) { macro(ctx.channel, QStringLiteral("[Release]")); }},
        {"kvbreak", 0, ResultKind::None,
            [](const Context& ctx, Call&) { macro(ctx.channel, QStringLiteral("[Break]")); }},
        {"kvtransmit", 1, ResultKind::None, [](const Context&, Call&) {}},
        {"kvlogcreate", 1, ResultKind::None,
            [](const Context& ctx, Call& c) { fileMacro(ctx.channel, "LogCreate", c); }},
        {"kvlogappend", 1, ResultKind::None,
            [](const Context& ctx, Call& c) { fileMacro(ctx.channel, "LogAppend", c); }},
        {"kvlogclose", 0, ResultKind::None,
            [](const Context& ctx, Call&) { macro(ctx.channel, QStringLiteral("[LogClose]")); }},
        {"kvloadfile", 1, ResultKind::None,
            [](const Context& ctx, Call& c) { fileMacro(ctx.channel, "Load", c); }},
        {"kvfinddoc", 4, ResultKind::None,
            [](const Context& ctx, Call& c) {
                QStringList fields;
                for (int i = 0; i < 4; ++i) {
                    const QString field = text(c, i);
                    fields << (field == u"-" ? QString() : field);
                }
                macro(ctx.channel, QStringLiteral("[FindDoc(") + fields.join(u',') + QStringLiteral(")]"));
            }},
        {"kvmaximize", 0, ResultKind::None,
            [](const Context& ctx, Call&) { macro(ctx.channel, QStringLiteral("[*Maximize]")); }},
        {"kvminimize", 0, ResultKind::None,
            [](const Context& ctx, Call&) { macro(ctx.channel, QStringLiteral("[*Minimize]")); }},
    };
    return functions;
}

}  // namespace mirabo::studio
