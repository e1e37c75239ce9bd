#include "studio/script/host_library.h"

#include <QCoreApplication>
#include <QStringList>
#include <optional>
#include <stdexcept>

#include "studio/runner/event_wait.h"
#include "studio/runner/sequence_runner.h"
#include "studio/script/database_functions.h"
#include "studio/script/file_functions.h"
#include "studio/script/list_functions.h"
#include "studio/script/script_error.h"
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

}  // namespace

QStringList printoutLines(const QString& text)
{
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString& line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    return lines;
}

std::optional<QString> fetchParameter(
    const QString& printout, const QString& keyword, int down, int up, int left, int right)
{
    const QStringList lines = printoutLines(printout);
    std::optional<QString> result;
    for (int i = 0; i < lines.size(); ++i) {
        const int found = lines[i].indexOf(keyword);
        if (found < 0)
            continue;
        int p = found + 1;
        const int source = up != 0 ? i - up : down != 0 ? i + down : i;
        if (source < 0 || source >= lines.size())
            throw std::out_of_range("List index out of bounds (" + std::to_string(source) + ")");
        p += right;
        p -= left;
        QString v = lines[source].mid(std::max(p, 1) - 1, 256);
        const int blank = v.indexOf(u' ');
        if (blank >= 0)
            v.truncate(blank);
        result = v;
    }
    return result;
}

HostLibrary::HostLibrary(script::Engine& engine, SequenceRunner& runner)
    : engine_(engine)
    , runner_(runner)
    , controls_(engine)
    , logView_(runner.ui())
{
    programDirectory = QCoreApplication::applicationDirPath() + u'/';
    registerFunctions();
    registerValues();
}

void HostLibrary::registerFunctions()
{
    const script::ClassId control = controls_.windowedControl();
    auto def = [&](const char* name, int args, ResultKind result, script::Handler handler) {
        engine_.defineMethod(control, name, args, result, std::move(handler));
        registered_.append({QString::fromLatin1(name), args});
    };
    NumberedLists& lists = runner_.state().data.lists;
    RunState& st = runner_.state();
    RunnerChannel& channel = runner_.channel();
    HostUi& ui = runner_.ui();
    // A terminal-program macro goes out only while the channel is connected.
    auto macro = [&channel](const QString& command) {
        if (channel.connected())
            channel.sendCommand(command);
    };
    auto fileMacro = [macro](const char* verb) {
        return [macro, verb](
                   Call& c) { macro(QStringLiteral("[%1(%2)]").arg(QLatin1String(verb), text(c, 0))); };
    };

    // The order is the library's published order.
    def("simulateon", 0, ResultKind::None, [&st](Call&) { st.SetupSimulation = true; });
    def("ControlCount", 0, ResultKind::Integer,
        [this](Call& c) { c.setResult(static_cast<int>(controls_.self(c).children.size())); });
    def("Controls", 1, ResultKind::Object, [this](Call& c) {
        const QList<ScriptControl*>& children = controls_.self(c).children;
        const int64_t i = c.integer(0);
        if (i < 0 || i >= children.size())
            throwListIndexError(i);
        c.setResult(Value::object(children[static_cast<int>(i)]->ref));
    });
    def("sendcommand", 1, ResultKind::Text, [this, &st](Call& c) {
        const QString command = text(c, 0);
        if (st.SequenceSimulation || st.SetupSimulation || !command.contains(u';')) {
            st.StopFlag = true;
            c.setResult(value(refusal));
            return;
        }
        c.setResult(value(runner_.sendCommandAndWait(command)));
    });
    def("commandform", 1, ResultKind::None, [this](Call&) { controls_.createCommandForm(); });
    def("getmainwindowtop", 0, ResultKind::Integer,
        [&ui](Call& c) { c.setResult(ui.mainWindowPosition().y()); });
    def("getmainwindowleft", 0, ResultKind::Integer,
        [&ui](Call& c) { c.setResult(ui.mainWindowPosition().x()); });
    def("fetchallrowscontain", 6, ResultKind::Text, [](Call& c) {
        c.setResult(value(
            L::fetchallrowscontain(text(c, 0), text(c, 1), text(c, 2), text(c, 3), text(c, 4), text(c, 5))));
    });
    def("deleteallrowscontain", 6, ResultKind::Text, [&lists](Call& c) {
        setOptional(c,
            L::deleteallrowscontain(
                lists, number(c, 0), text(c, 1), text(c, 2), text(c, 3), text(c, 4), text(c, 5)));
    });
    def("deleteallrowsnotcontain", 6, ResultKind::Text, [&lists](Call& c) {
        setOptional(c,
            L::deleteallrowsnotcontain(
                lists, number(c, 0), text(c, 1), text(c, 2), text(c, 3), text(c, 4), text(c, 5)));
    });
    def("fetchallrowsnotcontain", 6, ResultKind::Text, [](Call& c) {
        c.setResult(value(L::fetchallrowsnotcontain(
            text(c, 0), text(c, 1), text(c, 2), text(c, 3), text(c, 4), text(c, 5))));
    });
    def("addallrowscontain", 7, ResultKind::Text, [&lists](Call& c) {
        setOptional(c,
            L::addallrowscontain(
                lists, text(c, 0), number(c, 1), text(c, 2), text(c, 3), text(c, 4), text(c, 5), text(c, 6)));
    });
    def("addallrowsnotcontain", 7, ResultKind::Text, [&lists](Call& c) {
        setOptional(c,
            L::addallrowsnotcontain(
                lists, text(c, 0), number(c, 1), text(c, 2), text(c, 3), text(c, 4), text(c, 5), text(c, 6)));
    });
    def("writetolist", 2, ResultKind::None,
        [&lists](Call& c) { L::writetolist(lists, number(c, 0), text(c, 1)); });
    def("updaterowinlist", 3, ResultKind::None,
        [&lists](Call& c) { L::updaterowinlist(lists, number(c, 0), number(c, 1), text(c, 2)); });
    def("listtolist", 3, ResultKind::None,
        [&lists](Call& c) { L::listtolist(lists, number(c, 0), number(c, 1), text(c, 2)); });
    def("viewlist", 1, ResultKind::None,
        [this, &lists](Call& c) { L::viewlist(lists, number(c, 0), logView_); });
    def("readlistfromfile", 2, ResultKind::Integer,
        [&lists](Call& c) { c.setResult(L::readlistfromfile(lists, number(c, 0), text(c, 1))); });
    def("WriteListtoFile", 2, ResultKind::Integer,
        [&lists](Call& c) { c.setResult(L::WriteListtoFile(lists, number(c, 0), text(c, 1))); });
    def("setyes", 0, ResultKind::None, [&st](Call&) { st.OkFlag = true; });
    def("setno", 0, ResultKind::None, [&st](Call&) { st.OkFlag = false; });
    def("stopsequence", 0, ResultKind::None, [this, &st, &ui](Call&) {
        st.StopFlag = true;
        if (ui.httpServerOn())
            remote.answerWithPage();
    });
    def("pausesequence", 0, ResultKind::None, [this, &st](Call&) {
        if (!st.PausedFlag)
            runner_.pause();
    });
    def("showview", 0, ResultKind::None, [&ui](Call&) { ui.showLogView(true); });
    def("hideview", 0, ResultKind::None, [&ui](Call&) { ui.showLogView(false); });
    def("connect", 0, ResultKind::None, [&channel](Call&) { channel.connectExchange(); });
    def("release", 0, ResultKind::None, [&channel](Call&) {
        // Its outcome is of no use to a script.
        try {
            channel.releaseExchange();
        } catch (const std::exception&) {
        }
    });
    def("liston", 0, ResultKind::None, [this, &st, &channel](Call&) {
        st.ListenMode = true;
        channel.printout().clear();
        runner_.setListenTimer(true);
    });
    def("listoff", 0, ResultKind::None, [this, &st](Call&) {
        st.ListenMode = false;
        runner_.setListenTimer(false);
    });
    def("getpar", 1, ResultKind::Text, [this, &st](Call& c) {
        const int64_t n = c.integer(0);
        if (GlobalParameters::isNumber(n))
            parval = value(st.data.parameters.at(static_cast<int>(n)));
        c.setResult(parval);
    });
    def("showmessage", 1, ResultKind::None, [this, &ui](Call& c) {
        if (!ui.httpServerOn()) {
            ui.showMessage(text(c, 0));
            return;
        }
        // The browser that started the run gets the message, not a box.
        remote.setPage(messagePage(
            text(c, 0), ui.directoryCaption(1), ui.directoryCaption(static_cast<int>(I.toInt()))));
    });
    def("readcounter", 0, ResultKind::Integer, [this](Call& c) {
        const SequenceObject* object = runner_.currentObject();
        if (!object || object->Counter_1_.isEmpty())
            return;
        bool ok = false;
        const int n = object->Counter_1_.toInt(&ok);
        if (!ok)
            throw std::invalid_argument(
                "'" + object->Counter_1_.toStdString() + "' is not a valid integer value");
        c.setResult(n);
    });
    def("writecounter", 1, ResultKind::None, [this](Call& c) {
        if (SequenceObject* object = runner_.currentObject())
            object->Counter_1_ = QString::number(c.integer(0));
    });
    def("setpar", 2, ResultKind::None, [this, &st](Call& c) {
        parval = "";
        const int64_t n = c.integer(0);
        if (GlobalParameters::isNumber(n))
            st.data.parameters.at(static_cast<int>(n)) = text(c, 1);
        parnum = 0;
    });
    def("view", 1, ResultKind::None, [&ui](Call& c) { ui.showMessage(text(c, 0)); });
    def("readlist", 1, ResultKind::Text,
        [this, &lists](Call& c) { setOptional(c, L::readlist(lists, number(c, 0), objectParameters())); });
    def("readln", 1, ResultKind::Text,
        [&ui](Call& c) { c.setResult(value(ui.inputText(QStringLiteral("Mirabo Studio"), text(c, 0)))); });
    def("rowfromlist", 2, ResultKind::Text, [this, &lists](Call& c) {
        setOptional(c, L::rowfromlist(lists, number(c, 0), number(c, 1), objectParameters()));
    });
    def("RowExistsOnList", 2, ResultKind::Integer,
        [&lists](Call& c) { c.setResult(L::RowExistsOnList(lists, number(c, 0), text(c, 1))); });
    def("RowExistsOnSelRowOnList", 4, ResultKind::Integer, [&lists](Call& c) {
        c.setResult(L::RowExistsOnSelRowOnList(lists, number(c, 0), number(c, 1), number(c, 2), text(c, 3)));
    });
    def("rowtolist", 2, ResultKind::None,
        [&lists](Call& c) { L::rowtolist(lists, number(c, 0), text(c, 1)); });
    def("clearlist", 1, ResultKind::None, [&lists](Call& c) { L::clearlist(lists, number(c, 0)); });
    def("loadcommandfile", 1, ResultKind::None, [this](Call& c) {
        const QString name = text(c, 0);
        QStringList lines;
        try {
            lines = loadLines(name);
        } catch (const SequenceError& e) {
            throw ScriptError(e.message());
        }
        if (SequenceObject* object = runner_.currentObject())
            object->COMMAND_FILE_ = lines;
    });
    def("sendmessage", 1, ResultKind::None, [&ui](Call& c) {
        ui.showMessage(
            QStringLiteral("SendMessage Function is not Mirabo Option:\r\nMessage looks like below:\r\n")
            + text(c, 0));
    });
    def("ftpconnect", 6, ResultKind::Integer, [this](Call& c) {
        c.setResult(ftp_.connect(text(c, 0), text(c, 1), text(c, 2), text(c, 3), text(c, 5)));
    });
    def("ftpdisconnect", 0, ResultKind::None, [this](Call&) { ftp_.disconnect(); });
    def("ftpchangedir", 1, ResultKind::Text,
        [this](Call& c) { c.setResult(value(ftp_.changeDir(text(c, 0)))); });
    def("ftp_dir", 4, ResultKind::Text, [this, &lists](Call& c) {
        c.setResult(value(ftp_.list(lists, text(c, 1), text(c, 2), number(c, 3))));
    });
    def("ftpdownload", 2, ResultKind::Text,
        [this](Call& c) { c.setResult(value(ftp_.download(text(c, 0), text(c, 1)))); });
    def("ftpupload", 2, ResultKind::Integer,
        [this](Call& c) { c.setResult(ftp_.upload(text(c, 0), text(c, 1))); });
    def("ftprename", 2, ResultKind::Text,
        [this](Call& c) { c.setResult(value(ftp_.rename(text(c, 0), text(c, 1)))); });
    def("ftpdelete", 1, ResultKind::Text, [this](Call& c) { c.setResult(value(ftp_.remove(text(c, 0)))); });
    def("fileexists", 1, ResultKind::Integer,
        [](Call& c) { c.setResult(scriptfiles::fileexists(text(c, 0))); });
    def("deletefile", 1, ResultKind::Integer,
        [](Call& c) { c.setResult(scriptfiles::deletefile(text(c, 0))); });
    def("dir", 2, ResultKind::Integer,
        [&lists](Call& c) { c.setResult(scriptfiles::dir(lists, number(c, 0), text(c, 1))); });
    def("chdir", 1, ResultKind::Integer, [](Call& c) { c.setResult(scriptfiles::chdir(text(c, 0))); });
    def("savetofile", 3, ResultKind::Integer,
        [](Call& c) { c.setResult(scriptfiles::savetofile(text(c, 0), text(c, 1), number(c, 2))); });
    def("columnfromlist", 5, ResultKind::None, [&lists](Call& c) {
        L::columnfromlist(lists, number(c, 0), number(c, 1), number(c, 2), number(c, 3), number(c, 4));
    });
    def("listtovar", 1, ResultKind::Text,
        [&lists](Call& c) { c.setResult(value(L::listtovar(lists, number(c, 0)))); });
    def("vartolist", 2, ResultKind::Text,
        [&lists](Call& c) { c.setResult(value(L::vartolist(lists, text(c, 0), number(c, 1)))); });
    def("columnize", 1, ResultKind::None, [&lists](Call& c) { L::columnize(lists, number(c, 0)); });
    def("sleep", 1, ResultKind::None, [](Call& c) { processEventsFor(static_cast<int>(c.integer(0))); });
    def("readfieldnames", 4, ResultKind::Text, [](Call& c) {
        c.setResult(value(scriptdb::readfieldnames(text(c, 0), text(c, 1), text(c, 2), text(c, 3))));
    });
    def("SetFieldByFieldValue", 8, ResultKind::Text, [](Call& c) {
        // The statement is the result even when running it fails.
        c.setResult(value(scriptdb::updateStatement(text(c, 1), text(c, 4), text(c, 6))));
        scriptdb::SetFieldByFieldValue(
            text(c, 0), text(c, 1), text(c, 2), text(c, 3), text(c, 4), text(c, 5), text(c, 6), text(c, 7));
    });
    def("ReadTableBySQL", 4, ResultKind::Text, [](Call& c) {
        c.setResult(value(scriptdb::ReadTableBySQL(text(c, 0), text(c, 1), text(c, 2), text(c, 3))));
    });
    def("ReadDataBySQL", 4, ResultKind::Text, [](Call& c) {
        c.setResult(value(scriptdb::ReadDataBySQL(text(c, 0), text(c, 1), text(c, 2), text(c, 3))));
    });
    def("SetBySQL", 4, ResultKind::None,
        [](Call& c) { scriptdb::SetBySQL(text(c, 0), text(c, 1), text(c, 2), text(c, 3)); });
    def("concat", 2, ResultKind::Text,
        [](Call& c) { c.setResult(value(text(c, 0) + u'\'' + text(c, 1) + u'\'')); });
    def("chr", 1, ResultKind::Text,
        [](Call& c) { c.setResult(value(QString(QChar(static_cast<char16_t>(c.integer(0) & 0xff))))); });
    def("sendsms", 3, ResultKind::Text,
        [](Call& c) { c.setResult(value(scriptsms::sendsms(text(c, 0), text(c, 1), text(c, 2)))); });
    def("fetchpar", 6, ResultKind::Text, [](Call& c) {
        auto found = fetchParameter(text(c, 0), text(c, 1), static_cast<int>(c.integer(2)),
            static_cast<int>(c.integer(3)), static_cast<int>(c.integer(4)), static_cast<int>(c.integer(5)));
        if (found)
            c.setResult(value(*found));
    });
    def("getlistcount", 1, ResultKind::Integer,
        [&lists](Call& c) { c.setResult(L::getlistcount(lists, number(c, 0))); });
    def("getmirabopath", 0, ResultKind::Text, [this](Call& c) { c.setResult(value(programDirectory)); });
    def("kvrestore", 0, ResultKind::None, [macro](Call&) { macro(QStringLiteral("[Restore]")); });
    def("kvactivate", 0, ResultKind::None, [macro](Call&) { macro(QStringLiteral("[Activate]")); });
    def("kvconnect", 0, ResultKind::None, [macro](Call&) { macro(QStringLiteral("[Connect]")); });
    def("kvrelease", 0, ResultKind::None, [macro](Call&) { macro(QStringLiteral("[Release]")); });
    def("kvbreak", 0, ResultKind::None, [macro](Call&) { macro(QStringLiteral("[Break]")); });
    def("kvtransmit", 1, ResultKind::None, [](Call&) {});
    def("kvlogcreate", 1, ResultKind::None, fileMacro("LogCreate"));
    def("kvlogappend", 1, ResultKind::None, fileMacro("LogAppend"));
    def("kvlogclose", 0, ResultKind::None, [macro](Call&) { macro(QStringLiteral("[LogClose]")); });
    def("kvloadfile", 1, ResultKind::None, fileMacro("Load"));
    def("kvfinddoc", 4, ResultKind::None, [macro](Call& c) {
        QStringList fields;
        for (int i = 0; i < 4; ++i) {
            const QString field = text(c, i);
            fields << (field == u"-" ? QString() : field);
        }
        macro(QStringLiteral("[FindDoc(") + fields.join(u',') + QStringLiteral(")]"));
    });
    def("kvmaximize", 0, ResultKind::None, [macro](Call&) { macro(QStringLiteral("[*Maximize]")); });
    def("kvminimize", 0, ResultKind::None, [macro](Call&) { macro(QStringLiteral("[*Minimize]")); });
}

const QStringList* HostLibrary::objectParameters()
{
    const SequenceObject* object = runner_.currentObject();
    return object ? &object->PARAMETERS_ : nullptr;
}

void HostLibrary::LogWindow::showText(const QString& text)
{
    ui.showLog(text);
}

void HostLibrary::registerValues()
{
    engine_.bindVariable("X", &X);
    engine_.bindVariable("I", &I);
    engine_.bindVariable("lstnum", &lstnum);
    engine_.bindVariable("listfilename", &listfilename);
    engine_.bindVariable("parnum", &parnum);
    engine_.bindVariable("parval", &parval);
    engine_.bindVariable("sitem", &sitem);
    engine_.bindVariable("S", &S);
    engine_.defineConstant("PI", 3.141592653589793);
    engine_.defineConstant("mrOk", 1);
    engine_.defineConstant("mrCancel", 2);
    engine_.defineEnumeration(
        {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"});
    engine_.defineEnumeration({"bkCustom", "bkOK", "bkCancel", "bkHelp", "bkYes", "bkNo", "bkClose",
        "bkAbort", "bkRetry", "bkIgnore", "bkAll"});
}

}  // namespace mirabo::studio
