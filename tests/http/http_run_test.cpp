// Runs asked for by a browser: the demo's response sequence against
// mml-sim returning the page its script built, the unknown name, the busy
// case and switching off while the request waits for its run.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <csignal>
#include <future>

#include "tests/http/http_fixture.h"

namespace {

using mirabo::http::test::fetch;
using mirabo::http::test::fetchBlocking;
using mirabo::http::test::RemoteControl;
using mirabo::http::test::Reply;

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(HttpRun, ExecuteScriptRunsTheSequenceAndAnswersWithThePageItsScriptBuilt)
{
    RemoteControl rc;
    ASSERT_TRUE(rc.start());
    const Reply r = fetch(rc.port(), "/executescript.html?script=RESPONSE.SEQ");
    ASSERT_EQ(r.status, 200) << r.body;
    // The last message of the script, as the page showmessage builds.
    EXPECT_TRUE(r.body.starts_with("    <html>\r\n")) << r.body;
    EXPECT_TRUE(contains(r.body, "\r\n          <B>list 1, row 0: category ORDINARY</B>\r\n")) << r.body;
    EXPECT_FALSE(contains(r.body, "category of 2001")) << r.body;
    // Its link names the second favourite of the list.
    EXPECT_TRUE(contains(r.body, "<A HREF=\"changefavdir.html?dir=Other\" TARGET=\"main\">")) << r.body;
    EXPECT_TRUE(r.body.ends_with("\t</html>\r\n")) << r.body;
    EXPECT_TRUE(rc.sent.contains(QStringLiteral("DISPSUB:DN=2001;"))) << rc.sent.join(' ').toStdString();
    QCoreApplication::processEvents();
    EXPECT_TRUE(rc.log.contains(QStringLiteral("Execute")));
}

TEST(HttpRun, ARunWhoseScriptsBuiltNoPageAnswersEmpty)
{
    RemoteControl rc;
    ASSERT_TRUE(rc.start());
    const Reply r = fetch(rc.port(), "/executescript.html?script=BLOCKED.SEQ");
    EXPECT_EQ(r.status, 200);
    EXPECT_TRUE(r.body.empty()) << r.body;
    EXPECT_EQ(rc.sent, QStringList{QStringLiteral("DISPSUB:DN=2002;")});
}

TEST(HttpRun, ASequenceNotInTheListRunsNothingAndIsNamed)
{
    RemoteControl rc;
    ASSERT_TRUE(rc.start());
    struct Case {
        const char* target;
        const char* named;
    };
    const Case cases[] = {
        {"/executescript.html?script=NONE.SEQ", "Sequence &quot;NONE.SEQ&quot; not found"},
        {"/executescript.html?script=main.seq", "Sequence &quot;main.seq&quot; not found"},
        {"/executescript.html?script=..%2Fdemo%2FMAIN.SEQ",
            "Sequence &quot;../demo/MAIN.SEQ&quot; not found"},
        {"/executescript.html?script=", "Sequence &quot;&quot; not found"},
        {"/executescript.html?script=%3Cscript%3E", "Sequence &quot;&lt;script&gt;&quot; not found"},
    };
    // A sequence run before must not be run again in its place.
    ASSERT_EQ(fetch(rc.port(), "/executescript.html?script=BLOCKED.SEQ").status, 200);
    rc.sent.clear();
    for (const Case& c : cases) {
        const Reply r = fetch(rc.port(), c.target);
        EXPECT_EQ(r.status, 404) << c.target;
        EXPECT_TRUE(contains(r.body, c.named)) << c.target << "\n" << r.body;
    }
    EXPECT_TRUE(rc.sent.isEmpty()) << rc.sent.join(' ').toStdString();
}

// The exchange of held.tbl answers only on SIGUSR1, so the first run is
// still waiting for its printout when the second request comes.
TEST(HttpRun, ASecondRunWhileOneIsActiveIsRefusedAndStartsNothing)
{
    RemoteControl rc("held.tbl");
    ASSERT_TRUE(rc.start());
    Reply second;
    int sentWhenRefused = -1;
    rc.session->facade()->OnCommandSent = [&](const QString& command) {
        rc.sent.append(command);
        if (rc.sent.size() != 1)
            return;
        // Inside the first run's wait: the refusal needs nothing of this
        // thread, so it is asked for here and then the exchange answers.
        QTimer::singleShot(0, [&] {
            second = fetchBlocking(rc.port(), "/executescript.html?script=MAIN.SEQ");
            sentWhenRefused = static_cast<int>(rc.sent.size());
            rc.session->runner.stop();
            kill(rc.sim->process().pid(), SIGUSR1);
        });
    };
    const Reply first = fetch(rc.port(), "/executescript.html?script=BLOCKED.SEQ");
    EXPECT_EQ(second.status, 409);
    EXPECT_TRUE(contains(second.body, "A sequence is running")) << second.body;
    EXPECT_EQ(sentWhenRefused, 1);
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(rc.sent, QStringList{QStringLiteral("DISPSUB:DN=2002;")});
    // Once the run has ended, the next one starts.
    EXPECT_FALSE(rc.session->runner.running());
}

// The run reads the current directory's sequences: switching the list under
// it is refused until it has ended.
TEST(HttpRun, ADirectorySwitchWhileARunIsActiveIsRefusedAndTheListStays)
{
    RemoteControl rc("held.tbl");
    ASSERT_TRUE(rc.start());
    Reply switched;
    rc.session->facade()->OnCommandSent = [&](const QString&) {
        QTimer::singleShot(0, [&] {
            switched = fetch(rc.port(), "/changefavdir.html?dir=Other");
            rc.session->runner.stop();
            kill(rc.sim->process().pid(), SIGUSR1);
        });
    };
    ASSERT_EQ(fetch(rc.port(), "/executescript.html?script=BLOCKED.SEQ").status, 200);
    EXPECT_EQ(switched.status, 409);
    EXPECT_TRUE(contains(switched.body, "A sequence is running")) << switched.body;
    const Reply list = fetch(rc.port(), "/miraboseqpage.html");
    EXPECT_TRUE(contains(list.body, "script=MAIN.SEQ")) << list.body;
    EXPECT_EQ(fetch(rc.port(), "/changefavdir.html?dir=Other").status, 200);
}

TEST(HttpRun, SwitchingOffWhileARequestWaitsForItsRunAnswersAtOnce)
{
    RemoteControl rc("held.tbl");
    ASSERT_TRUE(rc.start());
    qint64 stopping = -1;
    bool runningAfterStop = false;
    rc.session->facade()->OnCommandSent = [&](const QString&) {
        QTimer::singleShot(0, [&] {
            QElapsedTimer clock;
            clock.start();
            rc.server->stop();
            stopping = clock.elapsed();
            runningAfterStop = rc.session->runner.running();
            rc.session->runner.stop();
            kill(rc.sim->process().pid(), SIGUSR1);
        });
    };
    const Reply r = fetch(rc.port(), "/executescript.html?script=BLOCKED.SEQ");
    EXPECT_EQ(r.status, 503) << "client error " << r.error;
    EXPECT_TRUE(contains(r.body, "The HTTP server was switched off")) << r.body;
    EXPECT_GE(stopping, 0);
    EXPECT_LT(stopping, 1000);
    EXPECT_TRUE(runningAfterStop);
    EXPECT_FALSE(rc.server->running());
}

}  // namespace
