// The script library as scripts see it: run control, parameters, sending
// commands, the terminal program's macros and the dialogs.
#include <gtest/gtest.h>

#include "tests/studio/runner_fixture.h"

using namespace runnertest;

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
    offline.channel.connected = false;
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
    ObjectList list = seqtest::chain({kind::command, kind::command, kind::startStop});
    list.at(1).SCRIPT_EXEC_ = script(
        "begin\n  S := sendcommand('dispsub:dn=1;');\n  setpar(3, fetchpar(S, 'STATE', 0, 0, 0, 6));\nend;");
    list.at(2).GIVEN_COMMAND_ = QStringList{"MOD:<param03>;"};
    s.load("MAIN.SEQ", list);
    s.runner.RunFromStart();
    EXPECT_EQ(s.library.S.toText(), "DISPSUB:DN=1;\r\nSTATE WORKING\r\nEXECUTED\r\n");
    EXPECT_EQ(s.channel.commands(), (QStringList{"DISPSUB:DN=1;", "MOD:WORKING;"}));
}

struct RefusalCase {
    const char* name;
    const char* command;
    bool setup;
};

class SendCommandRefused : public ::testing::TestWithParam<RefusalCase> { };

TEST_P(SendCommandRefused, SendsNothingAndStopsTheRunAfterTheScript)
{
    Studio s;
    ObjectList list = seqtest::chain({kind::command, kind::command, kind::startStop});
    list.at(1).SCRIPT_EXEC_
        = script(QStringLiteral("begin\n  S := sendcommand('%1');\n  I := 7;\nend;").arg(GetParam().command));
    list.at(2).GIVEN_COMMAND_ = QStringList{"LATER;"};
    s.load("MAIN.SEQ", list);
    s.state.SetupSimulation = GetParam().setup;
    s.runner.RunFromStart();
    EXPECT_EQ(QString::fromStdString(s.library.S.toText()), refusal);
    EXPECT_EQ(s.library.I.toInt(), 7);
    EXPECT_TRUE(s.channel.sent.isEmpty());
    EXPECT_EQ(s.state.CurrentIndex, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, SendCommandRefused,
    ::testing::Values(RefusalCase{"no_semicolon", "ALLIP", false}, RefusalCase{"simulation", "ALLIP;", true}),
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
    ObjectList list = seqtest::chain({kind::command, kind::startStop});
    list.at(1).SCRIPT_EXEC_
        = script("begin\n  if readcounter = '' then writecounter(41);\n  I := readcounter + 1;\nend;");
    s.load("MAIN.SEQ", list);
    s.runner.RunFromStart();
    EXPECT_EQ(s.library.I.toInt(), 42);
    EXPECT_EQ(s.objects.at(1).Counter_1_, "41");
}

}  // namespace
