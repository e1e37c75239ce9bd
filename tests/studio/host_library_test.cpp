// The script library as scripts see it: run control, parameters, sending
// commands, the terminal program's macros and the dialogs.
#include <gtest/gtest.h>

#include "tests/studio/runner_fixture.h"

using namespace mirabo::studio::test;

namespace {

// Runs a script outside a walk; what it writes with writeln comes back.
QString runScript(Studio& s, const QString& text)
{
    std::string out;
    s.engine.setOutput([&](std::string_view t) { out.append(t); });
    s.engine.setSource(text.toStdString());
    s.engine.compile();
    s.engine.execute();
    return QString::fromStdString(out);
}

struct ScriptCase {
    const char* name;
    const char* script;
    const char* output;
};

class Library : public ::testing::TestWithParam<ScriptCase> { };

TEST_P(Library, Answers)
{
    Studio s;
    s.state.data.parameters.at(5) = "five";
    EXPECT_EQ(runScript(s, GetParam().script).toStdString(), GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(Cases, Library,
    ::testing::Values(ScriptCase{"getpar_outside_keeps_parval",
                          "begin writeln(getpar(5)); writeln(getpar(33)); end.", "five\nfive\n"},
        ScriptCase{"getpar_stores_parval", "begin getpar(5); writeln(parval); end.", "five\n"},
        ScriptCase{"setpar_outside",
            "begin getpar(5); setpar(0, 'x'); writeln('[', parval, ']', parnum); end.", "[]0\n"},
        ScriptCase{"setpar_then_getpar", "begin setpar(7, 'seven'); writeln(getpar(7)); end.", "seven\n"},
        ScriptCase{"concat", "begin writeln(concat('A', 'B')); end.", "A'B'\n"},
        ScriptCase{"chr", "begin writeln(chr(65), chr(66)); end.", "AB\n"},
        ScriptCase{"host_variables", "begin writeln(X, ' ', I, ' ', parnum, ' ', parval, ' [', S, ']'); end.",
            "1234500 0 1 1 []\n"},
        ScriptCase{
            "constants", "begin writeln(mrOk, mrCancel, ' ', ord(bsDialog), ord(bkAll)); end.", "12 310\n"},
        ScriptCase{"names_ignore_case", "begin SetPar(2, 'b'); writeln(GETPAR(2)); end.", "b\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Library, HostVariablesKeepTheirValuesAcrossRuns)
{
    Studio s;
    runScript(s, "begin S := 'kept'; lstnum := 4; end.");
    EXPECT_EQ(runScript(s, "begin writeln(S, lstnum); end."), "kept4\n");
    EXPECT_EQ(s.library.S.toText(), "kept");
}

struct FetchCase {
    const char* name;
    QString printout;
    QString keyword;
    int down, up, left, right;
    std::optional<QString> value;
};

class Fetch : public ::testing::TestWithParam<FetchCase> { };

TEST_P(Fetch, TakesTheValueBesideTheKeyword)
{
    const FetchCase& c = GetParam();
    EXPECT_EQ(fetchParameter(c.printout, c.keyword, c.down, c.up, c.left, c.right), c.value);
}

const QString states = "HEAD\r\nx\r\nSTATE 1\r\nA STATE WORKING\r\nB\r\nC\r\nD\r\nSTATE 7\r\n";

INSTANTIATE_TEST_SUITE_P(Cases, Fetch,
    ::testing::Values(FetchCase{"keyword_itself", "A STATE WORKING\r\n", "STATE", 0, 0, 0, 0, "STATE"},
        FetchCase{"right_6", "A STATE WORKING\r\n", "STATE", 0, 0, 0, 6, "WORKING"},
        FetchCase{"left", "A STATE WORKING\r\n", "STATE", 0, 0, 2, 0, "A"},
        FetchCase{"last_match_wins", states, "STATE", 0, 0, 0, 6, "7"},
        FetchCase{"down", "NAME\r\nvalue rest\r\n", "NAME", 1, 0, 0, 0, "value"},
        FetchCase{"up_wins_over_down", "above\r\nNAME\r\nbelow\r\n", "NAME", 1, 1, 0, 0, "above"},
        FetchCase{"case_sensitive", "a state working\r\n", "STATE", 0, 0, 0, 0, std::nullopt},
        FetchCase{"no_match", states, "ALARM", 0, 0, 0, 0, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Fetch, AnOffsetOutsideThePrintoutEndsTheScript)
{
    Studio s;
    EXPECT_THROW(fetchParameter("NAME\r\n", "NAME", 1, 0, 0, 0), std::out_of_range);
    try {
        runScript(s, "begin\n  fetchpar('NAME', 'NAME', 0, 3, 0, 0);\nend.");
        ADD_FAILURE() << "no error";
    } catch (const mirabo::script::Error& e) {
        EXPECT_EQ(e.kind, mirabo::script::Error::Kind::Runtime);
        EXPECT_EQ(e.line, 2);
    }
}

struct MacroCase {
    const char* name;
    const char* call;
    QStringList sent;
};

class Macros : public ::testing::TestWithParam<MacroCase> { };

TEST_P(Macros, GoToTheTerminalOnlyWhileConnected)
{
    Studio s;
    runScript(s, QStringLiteral("begin %1; end.").arg(GetParam().call));
    EXPECT_EQ(s.channel.sent, GetParam().sent);
    Studio offline;
    offline.channel.online = false;
    runScript(offline, QStringLiteral("begin %1; end.").arg(GetParam().call));
    EXPECT_TRUE(offline.channel.sent.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, Macros,
    ::testing::Values(MacroCase{"finddoc", "kvfinddoc('-', 'ALARM', '-', '-')", {"[FindDoc(,ALARM,,)]"}},
        MacroCase{"finddoc_full", "kvfinddoc('B', 'K', '12', 'C')", {"[FindDoc(B,K,12,C)]"}},
        MacroCase{"minimize", "kvminimize", {"[*Minimize]"}},
        MacroCase{"maximize", "kvmaximize", {"[*Maximize]"}},
        MacroCase{"restore", "kvrestore", {"[Restore]"}}, MacroCase{"activate", "kvactivate", {"[Activate]"}},
        MacroCase{"connect", "kvconnect", {"[Connect]"}}, MacroCase{"release", "kvrelease", {"[Release]"}},
        MacroCase{"break", "kvbreak", {"[Break]"}},
        MacroCase{"logcreate", "kvlogcreate('a.log')", {"[LogCreate(a.log)]"}},
        MacroCase{"logappend", "kvlogappend('a.log')", {"[LogAppend(a.log)]"}},
        MacroCase{"logclose", "kvlogclose", {"[LogClose]"}},
        MacroCase{"load", "kvloadfile('x.cmd')", {"[Load(x.cmd)]"}},
        MacroCase{"transmit_sends_nothing", "kvtransmit('x.cmd')", {}}),
    [](const auto& info) { return std::string(info.param.name); });

const QString refusal = "Command does not contain \";\"\r\nSession will be stopped";

TEST(SendCommand, ReturnsThePrintoutWithLineEnds)
{
    Studio s;
    s.channel.table["DISPSUB:DN=1;"] = Answer{{"DISPSUB:DN=1;", "STATE WORKING", "EXECUTED"}};
    ObjectList list = mirabo::studio::test::chain({kind::command, kind::command, kind::startStop});
    list.at(1).SCRIPT_EXEC_ = script(
        "begin\n  S := sendcommand('dispsub:dn=1;');\n  setpar(3, fetchpar(S, 'STATE', 0, 0, 0, 6));\nend;");
    list.at(2).GIVEN_COMMAND_ = QStringList{"MOD:<param03>;"};
    s.load("MAIN.SEQ", list);
    s.runner.runFromStart();
    EXPECT_EQ(s.library.S.toText(), "DISPSUB:DN=1;\r\nSTATE WORKING\r\nEXECUTED\r\n");
    EXPECT_EQ(s.channel.commands(), (QStringList{"DISPSUB:DN=1;", "MOD:WORKING;"}));
}

struct RefusalCase {
    const char* name;
    const char* command;
    bool setup;
    bool marker;        // the start object's script switches the sequence's simulation on
    QStringList shown;  // what the host shows of the command
};

class SendCommandRefused : public ::testing::TestWithParam<RefusalCase> { };

TEST_P(SendCommandRefused, SendsNothingAndStopsTheRunAfterTheScript)
{
    Studio s;
    ObjectList list = mirabo::studio::test::chain({kind::command, kind::command, kind::startStop});
    list.at(1).SCRIPT_EXEC_
        = script(QStringLiteral("begin\n  S := sendcommand('%1');\n  I := 7;\nend;").arg(GetParam().command));
    list.at(2).GIVEN_COMMAND_ = QStringList{"LATER;"};
    if (GetParam().marker)
        list.at(0).SCRIPT_EXEC_ = script("begin\nSimulateOn;\nend;");
    s.load("MAIN.SEQ", list);
    s.state.SetupSimulation = GetParam().setup;
    s.runner.runFromStart();
    EXPECT_EQ(QString::fromStdString(s.library.S.toText()), refusal);
    EXPECT_EQ(s.library.I.toInt(), 7);
    EXPECT_TRUE(s.channel.sent.isEmpty());
    EXPECT_EQ(s.shown("send: "), GetParam().shown);
    EXPECT_EQ(s.state.CurrentIndex, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, SendCommandRefused,
    ::testing::Values(RefusalCase{"no_semicolon", "ALLIP", false, false, {}},
        RefusalCase{"simulation", "ALLIP;", true, false, {"send: ALLIP; (simulated)"}},
        RefusalCase{"sequence_simulation", "ALLIP;", false, true, {"send: ALLIP; (simulated)"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Dialogs, GoThroughTheHostAndTakePreparedAnswers)
{
    Studio s({"first answer"});
    EXPECT_EQ(runScript(s,
                  "begin showmessage('hello'); view('seen'); writeln(readln('Name?')); writeln('[', "
                  "readln('More?'), ']');"
                  " sendmessage('hi'); end."),
        "first answer\n[]\n");
    EXPECT_EQ(s.output,
        (QStringList{"message: hello", "message: seen", "input: Name? -> first answer", "input: More? -> ",
            "message: SendMessage Function is not Mirabo Option:\r\nMessage looks like below:\r\nhi"}));
}

TEST(Counter, ReadsWhatWasWrittenAndNothingBefore)
{
    Studio s;
    ObjectList list = mirabo::studio::test::chain({kind::command, kind::startStop});
    list.at(1).SCRIPT_EXEC_
        = script("begin\n  if readcounter = '' then writecounter(41);\n  I := readcounter + 1;\nend;");
    s.load("MAIN.SEQ", list);
    s.runner.runFromStart();
    EXPECT_EQ(s.library.I.toInt(), 42);
    EXPECT_EQ(s.objects.at(1).Counter_1_, "41");
}

}  // namespace

namespace {

TEST(Registration, FollowsThePublishedNamesCountsAndOrder)
{
    // host_names.txt lists every library function as "name argcount kind"
    // in registration order; exactly these are registered, in that order,
    // with those counts.
    const std::string text = mirabo::test::readFile(
        MIRABO_SOURCE_DIR "/tests/scriptengine/conformance/templates/host_names.txt");
    QList<QPair<QString, int>> published;
    for (const QString& line : QString::fromStdString(text).split(u'\n')) {
        const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
        bool isCount = false;
        const int count = fields.size() >= 2 ? fields[1].toInt(&isCount) : 0;
        if (isCount)
            published.append({fields[0], count});
    }
    ASSERT_EQ(published.size(), 86);
    Studio s;
    EXPECT_EQ(s.library.registered(), published);
}

struct ListCase {
    const char* name;
    const char* script;
    const char* output;
};

class Lists : public ::testing::TestWithParam<ListCase> { };

TEST_P(Lists, AreReachedFromScripts)
{
    Studio s;
    EXPECT_EQ(runScript(s, GetParam().script).toStdString(), GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(Cases, Lists,
    ::testing::Values(
        ListCase{"rows_then_listover",
            "begin rowtolist(3, 'a'); rowtolist(3, 'b'); writeln(rowfromlist(3, 0), rowfromlist(3, 1), "
            "rowfromlist(3, 2), getlistcount(3)); end.",
            "abLISTOVER2\n"},
        ListCase{"fetch_rows",
            "begin write(fetchallrowscontain('x1'#13#10'y2'#13#10'x3', 'x', '', '', '', '')); end.",
            "x1\r\nx3\r\n"},
        ListCase{
            "text_round_trip", "begin writetolist(4, 'p'#13#10'q'); write(listtovar(4)); end.", "p\r\nq\r\n"},
        ListCase{"missing_file",
            "begin writeln(readlistfromfile(5, '/nonexistent/dir/x.txt'), getlistcount(5)); end.", "-10\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Lists, ViewlistGoesToTheLogViewOfTheHost)
{
    Studio s;
    runScript(s, "begin writetolist(2, 'shown'); viewlist(2); end.");
    EXPECT_EQ(s.shown("log:"), QStringList{"log: shown\r\n"});
}

TEST(Lists, TheObjectsParameterListIsNumber1000)
{
    Studio s;
    ObjectList list = mirabo::studio::test::chain({kind::command, kind::startStop});
    list.at(1).SCRIPT_EXEC_ = script("begin\n  S := rowfromlist(1000, 1);\nend;");
    s.load("MAIN.SEQ", list);
    s.objects.at(1).PARAMETERS_ = QStringList{"first", "second"};
    s.runner.runFromStart();
    EXPECT_EQ(s.library.S.toText(), "second");
    EXPECT_TRUE(s.shown("script error").isEmpty());
}

}  // namespace

namespace {

TEST(Exchange, ConnectFailsTheScriptReleaseDoesNot)
{
    Studio s;
    runScript(s, "begin connect; release; end.");
    EXPECT_EQ(s.channel.sent, (QStringList{"connect", "release"}));
    s.channel.refuse = true;
    EXPECT_NO_THROW(runScript(s, "begin release; end."));
    try {
        runScript(s, "begin\n  connect;\nend.");
        ADD_FAILURE() << "no error";
    } catch (const mirabo::script::Error& e) {
        EXPECT_EQ(e.message, "Connect failed");
        EXPECT_EQ(e.line, 2);
    }
}

}  // namespace
