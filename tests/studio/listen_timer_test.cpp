// Listen mode: while a script listens, the listen timer copies what the
// channel collects into the printout window, where analysis objects read it.
#include <QTimer>
#include <gtest/gtest.h>

#include "tests/studio/runner_fixture.h"

using namespace mirabo::studio::test;
using mirabo::studio::test::add;
using mirabo::studio::test::connect;

namespace {

struct ListenCase {
    const char* name;
    const char* script;
    bool connected;
    const char* parameter;  // what the analysis found
    int end;                // the position the run ended at
};

class Listen : public ::testing::TestWithParam<ListenCase> { };

// start -> 1 command object without a command whose script listens for a
// while -> 2 analysis reading parameter 1 from line 1 of the printout
// window -> 3 stop. Meanwhile the exchange sends a printout nobody asked for.
// An analysis waits while the printout window is empty, so without the
// copies the run waits there until it is stopped.
TEST_P(Listen, CopiesWhatArrivesIntoThePrintoutWindow)
{
    Studio s;
    s.runner.setListenInterval(20);
    s.channel.online = GetParam().connected;
    s.state.data.parameters.at(1) = "unset";
    ObjectList list = ObjectList::newSequence();
    list.at(0).SCRIPT_EXEC_ = script("begin\nSimulateOn;\nend;");
    add(list, kind::command).SCRIPT_EXEC_ = script(GetParam().script);
    add(list, kind::analyze).PARAM_[0] = QStringList{"GOTO LINE.............1", "SEL PARAMETER LENGHT..5"};
    add(list, kind::startStop);
    connect(list, 0, 1);
    connect(list, 1, 2);
    connect(list, 2, 3);
    s.load("MAIN.SEQ", list);
    // Timers that outlive the run must not reach the next test.
    QObject scope;
    QTimer::singleShot(50, &scope, [&] {
        s.channel.printout() = QStringList{"ALARM PRINTOUT", "ALPHA BETA"};
    });
    QTimer::singleShot(1000, &scope, [&] { s.runner.stop(); });
    s.runner.runFromStart();
    EXPECT_EQ(s.state.data.parameters.at(1), GetParam().parameter);
    EXPECT_EQ(s.state.CurrentIndex, GetParam().end);
    EXPECT_FALSE(s.state.ListenMode);
}

INSTANTIATE_TEST_SUITE_P(Cases, Listen,
    ::testing::Values(ListenCase{"listening", "begin\n  liston;\n  sleep(300);\nend;", true, "ALPHA", 3},
        ListenCase{"listoff_stops_the_copies", "begin\n  liston;\n  listoff;\n  sleep(300);\nend;", true,
            "unset", 2},
        ListenCase{"not_listening", "begin\n  sleep(300);\nend;", true, "unset", 2},
        ListenCase{"not_connected", "begin\n  liston;\n  sleep(300);\nend;", false, "unset", 2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
