// Scripts of a run that the HTTP remote control started: showmessage
// answers the browser with a page instead of a box, and stopsequence puts
// that page into the response of the request that started the run.
#include <gtest/gtest.h>

#include "tests/studio/runner_fixture.h"

using namespace mirabo::studio::test;

namespace {

// In the expected page's link, the second entry appears percent-encoded and the third
// HTML-escaped, so these values exercise both kinds of escaping.
const QStringList directories{"/home/op/seqs", "/srv/exchange seqs", "Night & day"};

// The page as the browser receives it for a message, with I = 2.
QString expectedPage(const QString& escapedMessage)
{
    // The page is joined with CRLF and ends with a final CRLF. Its leading spaces and trailing
    // blanks are part of the expected bytes, so any whitespace change in the page breaks the
    // comparison.
    return QStringList{"    <html>", "    <head>", "      <title></title>", "    </head>", "    <body> ",
               "    <form name=\"hyppyinsertjumptype\" action=\"executescript.html\" TARGET=\"main\" "
               "method=\"post\">",
               "    <CENTER> ", "    <TABLE COLS=1 WIDTH=350>",
               "       <TR><TD ALIGN=CENTER BGCOLOR=\"#DCDCDC\">", "          <B>" + escapedMessage + "</B>",
               "       </TD></TR>   <TR><TD BGCOLOR=\"#FFFFFF\">", "       <TR><TD>",
               "<A HREF=\"changefavdir.html?dir=%2Fsrv%2Fexchange%20seqs\" TARGET=\"main\">Night &amp; "
               "day</A>",
               "          <CENTER><INPUT TYPE=SUBMIT VALUE=\"Ok\"></CENTER>", "       </TD></TR>",
               "    </TABLE>", "    </CENTER>", "    </form>", "    </body>    ", "\t</html>"}
               .join("\r\n")
        + "\r\n";
}

// One remote run: whether the remote control is on, whether a request was begun before the run,
// the script on C1, and the expected response, "message:" boxes and sent commands.
struct RemoteCase {
    const char* name;
    bool serverOn;
    bool requestHandedOver;
    const char* script;
    QString response;
    QStringList boxes;
    QStringList sent;
};

class Remote : public ::testing::TestWithParam<RemoteCase> { };

// start -> C1; with the script -> C2; -> stop.
TEST_P(Remote, ScriptsAnswerTheBrowserThatStartedTheRun)
{
    const RemoteCase& c = GetParam();
    Studio s;
    s.ui.setRemoteControl(c.serverOn, directories);
    s.library.I = 2;
    // Object 1 sends C1; and carries the script, and object 2 sends C2;. In the cases, a script
    // that calls stopsequence keeps C2; from being sent.
    ObjectList list = mirabo::studio::test::chain({kind::command, kind::command, kind::startStop});
    list.at(1).GIVEN_COMMAND_ = QStringList{"C1;"};
    list.at(1).SCRIPT_EXEC_ = script(c.script);
    list.at(2).GIVEN_COMMAND_ = QStringList{"C2;"};
    s.load("MAIN.SEQ", list);
    // Without beginRequest there is no request to answer, so even a script that shows a message
    // and stops leaves the response empty (no_request_no_response).
    if (c.requestHandedOver)
        s.library.remote.beginRequest();
    // The run has finished when this returns, so the response can be checked straight after it.
    s.runner.requestRunFromStart();
    EXPECT_EQ(s.library.remote.response(), c.response);
    EXPECT_EQ(s.shown("message:"), c.boxes);
    EXPECT_EQ(s.channel.commands(), c.sent);
    // Every case must run its script without an error, so that each expectation tests the remote
    // path rather than a failed script.
    EXPECT_TRUE(s.shown("script error").isEmpty());
}

// last_message_goes_back shows two messages and only the second reaches the page, with <, >, & and
// the quotes escaped. A message without stopsequence, or stopsequence without a message, leaves
// the response empty. With the server off, the message becomes a box.
INSTANTIATE_TEST_SUITE_P(Cases, Remote,
    ::testing::Values(RemoteCase{"last_message_goes_back", true, true,
                          "begin\n  showmessage('first');\n  showmessage('Done: <ok> & \"quoted\"');\n  "
                          "stopsequence;\nend;",
                          expectedPage("Done: &lt;ok&gt; &amp; &quot;quoted&quot;"), {}, {"C1;"}},
        RemoteCase{
            "no_stop_no_response", true, true, "begin\n  showmessage('kept');\nend;", "", {}, {"C1;", "C2;"}},
        RemoteCase{"no_message_empty_page", true, true, "begin\n  stopsequence;\nend;", "", {}, {"C1;"}},
        RemoteCase{"no_request_no_response", true, false, "begin\n  showmessage('x');\n  stopsequence;\nend;",
            "", {}, {"C1;"}},
        RemoteCase{"server_off_shows_a_box", false, true,
            "begin\n  showmessage('boxed');\n  stopsequence;\nend;", "", {"message: boxed"}, {"C1;"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The response belongs to a single request: beginning a new one clears it, while page() keeps the
// last page that was built.
TEST(Remote, ANewRequestStartsWithAnEmptyResponse)
{
    Studio s;
    s.ui.setRemoteControl(true, directories);
    s.library.I = 2;
    ObjectList list = mirabo::studio::test::chain({kind::command, kind::startStop});
    list.at(1).SCRIPT_EXEC_ = script("begin\n  showmessage('one');\n  stopsequence;\nend;");
    s.load("MAIN.SEQ", list);
    s.library.remote.beginRequest();
    s.runner.runFromStart();
    EXPECT_EQ(s.library.remote.response(), expectedPage("one"));
    s.library.remote.beginRequest();
    EXPECT_TRUE(s.library.remote.response().isEmpty());
    // The page itself stays until a script builds another.
    EXPECT_EQ(s.library.remote.page(), expectedPage("one"));
}

}  // namespace
