// The server on loopback with a real HTTP client: every path of the table,
// the exact-case and any-case rules, authentication, sessions, directory
// switches, the refusals, the limits and switching off.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QUrl>
#include <future>
#include <httplib.h>

#include "studio/help/manual.h"
#include "tests/http/http_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using mirabo::http::test::basicAuth;
using mirabo::http::test::fetch;
using mirabo::http::test::RemoteControl;
using mirabo::http::test::Reply;
using mirabo::studio::HttpSettings;
using mirabo::test::readFile;

// Searches the raw std::string body without decoding it.
bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(HttpServer, EveryPathOfTheTableAnswersItsPage)
{
    RemoteControl rc;
    ASSERT_TRUE(rc.start());
    struct Case {
        const char* target;
        int status;
        // Empty: the answer has no content.
        const char* part;
    };
    // Each target is paired with its status and a fragment its body must hold. "/" appears twice
    // because the frameset and its main frame are checked separately.
    const Case cases[] = {
        {"/", 200, "<frameset cols=\"30%,*\" border=\"1\">"},
        {"/", 200, "<frame name=\"main\" src=\"miraboseqpage.html\""},
        {"/MiraboLeftpage.html", 200, "<a href=\"changefavdir.html?dir=Demo\" target=\"main\">Demo</a>"},
        {"/MiraboLeftpage.html", 200, "<a href=\"changefavdir.html?dir=Other\" target=\"main\">Other</a>"},
        {"/miraboseqpage.html", 200, "<b>demo</b>"},
        {"/miraboseqpage.html", 200, "<a href=\"executescript.html?script=RESPONSE.SEQ\""},
        {"/executescript.html", 200, "executescript.html?script=MAIN.SEQ"},
        {"/session", 200, "<title>Virtual folder</title>"},
        {"/SESSIONS", 200, "No session"},
        {"/Session/Any/Thing", 200, "No session"},
        // The pages are named in exact case; anything else has no content.
        {"/miraboleftpage.html", 404, ""},
        {"/MIRABOLEFTPAGE.HTML", 404, ""},
        {"/MiraboSeqPage.html", 404, ""},
        {"/index.html", 404, ""},
    };
    for (const Case& c : cases) {
        const Reply r = fetch(rc.port(), c.target);
        EXPECT_EQ(r.status, c.status) << c.target;
        // An empty fragment means the answer must carry no body at all.
        if (*c.part)
            EXPECT_TRUE(contains(r.body, c.part)) << c.target << "\n" << r.body;
        else
            EXPECT_TRUE(r.body.empty()) << c.target << "\n" << r.body;
    }
    // Every request is logged with its peer.
    QCoreApplication::processEvents();
    // Log lines reach log only once processEvents has run the queued appends, which is why it is
    // called just before this check.
    ASSERT_FALSE(rc.log.isEmpty());
    // The peer's port changes from run to run, so the filter stops at the colon.
    EXPECT_TRUE(
        rc.log.filter(QStringLiteral("Command GET /MiraboLeftpage.html received from 127.0.0.1:")).size()
        >= 1)
        << rc.log.join(QLatin1Char('\n')).toStdString();
}

TEST(HttpServer, TheLeftPagesHelpLinkLeadsToTheUserManual)
{
    RemoteControl rc;
    ASSERT_TRUE(rc.start());
    const std::string left = fetch(rc.port(), "/MiraboLeftpage.html").body;
    // Captures the href value up to its closing quote.
    static const QRegularExpression helpLink(
        QStringLiteral("<a href=\"([^\"]+)\">Mirabo Studio HTML Help</a>"));
    const QRegularExpressionMatch link = helpLink.match(QString::fromStdString(left));
    ASSERT_TRUE(link.hasMatch()) << left;
    // Where a browser goes from the left page's address.
    const QUrl base(QStringLiteral("http://127.0.0.1/MiraboLeftpage.html"));
    // Resolving against the left page's URL, as a browser would, turns the relative link into an
    // absolute path on this server.
    const std::string index = base.resolved(QUrl(link.captured(1))).path().toStdString();

    const QString manual = mirabo::studio::manualDirectory();
    Reply r = fetch(rc.port(), index);
    ASSERT_EQ(r.status, 200) << index;
    // The manual's HTML is served as UTF-8, and its body must equal the index.html file byte for
    // byte.
    EXPECT_EQ(r.contentType, "text/html; charset=utf-8");
    EXPECT_EQ(r.body, readFile((manual + QStringLiteral("/index.html")).toStdString()));

    // Every page and the style sheet the contents page links to come from
    // the manual's folder too.
    static const QRegularExpression reference(QStringLiteral("(?:href|src)=\"([^\"#:]+)"));
    const QUrl indexUrl = base.resolved(QUrl(QString::fromStdString(index)));
    int linked = 0;
    // Each link is fetched by its resolved path and compared with the file of the same relative
    // name in the manual folder.
    for (const QRegularExpressionMatch& m : reference.globalMatch(QString::fromStdString(r.body))) {
        const std::string target = indexUrl.resolved(QUrl(m.captured(1))).path().toStdString();
        const Reply page = fetch(rc.port(), target);
        EXPECT_EQ(page.status, 200) << target;
        EXPECT_EQ(page.body, readFile((manual + QLatin1Char('/') + m.captured(1)).toStdString())) << target;
        ++linked;
    }
    // More than two links shows that the loop actually visited pages.
    EXPECT_GT(linked, 2);
    r = fetch(rc.port(), "/htmlhelp/style.css");
    EXPECT_EQ(r.contentType, "text/css; charset=utf-8");

    // Only the manual's own files, by their names.
    for (const char* target : {"/htmlhelp/nothing.html", "/htmlhelp/", "/HTMLHELP/helpindex.html",
             "/htmlhelp/..%2Fmanual%2Findex.html", "/htmlhelp/%2E%2E%2F%2E%2E%2Fbin%2Fmirabo-run"}) {
        // An unknown file, the bare folder, a wrong-case prefix and encoded traversals all give
        // 404; the title check ensures no manual page shows up in the body.
        r = fetch(rc.port(), target);
        EXPECT_EQ(r.status, 404) << target;
        EXPECT_FALSE(contains(r.body, "<title>Mirabo Studio")) << target;
    }
}

TEST(HttpServer, ChangeFavDirSwitchesToAListedFavouriteOrABuiltInSet)
{
    RemoteControl rc;
    ASSERT_TRUE(rc.start());
    // A favourite's name switches the list to its directory, whose heading is the lowercase
    // directory name.
    Reply r = fetch(rc.port(), "/changefavdir.html?dir=Other");
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_TRUE(contains(r.body, "<b>other</b>")) << r.body;
    EXPECT_TRUE(contains(r.body, "script=BLOCKED.SEQ")) << r.body;
    EXPECT_FALSE(contains(r.body, "script=MAIN.SEQ")) << r.body;
    // The switch holds for the next list.
    r = fetch(rc.port(), "/miraboseqpage.html");
    EXPECT_TRUE(contains(r.body, "<b>other</b>")) << r.body;

    // builtin is not a favourite; it names the set under the program's Basicseqs folder.
    r = fetch(rc.port(), "/changefavdir.html?dir=builtin");
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_TRUE(contains(r.body, "<b>builtin</b>")) << r.body;
    EXPECT_TRUE(contains(r.body, "script=SUB.SEQ")) << r.body;
    EXPECT_FALSE(contains(r.body, "script=BLOCKED.SEQ")) << r.body;

    // Switching back brings demo's list again, including RESPONSE.SEQ.
    r = fetch(rc.port(), "/changefavdir.html?dir=demo");
    EXPECT_TRUE(contains(r.body, "script=RESPONSE.SEQ")) << r.body;
}

TEST(HttpServer, ADirectoryThatIsNeitherAFavouriteNorABuiltInSetIsNotFound)
{
    RemoteControl rc;
    ASSERT_TRUE(rc.start());
    struct Case {
        const char* target;
        const char* named;
    };
    // Every case gives 404 with the name HTML-escaped. A missing dir parameter reads as an empty
    // name, so "?x=Demo" fails the same way as "?dir=".
    const Case cases[] = {
        {"/changefavdir.html?dir=Nowhere", "Directory &quot;Nowhere&quot; not found"},
        {"/changefavdir.html?dir=..%2Fdemo", "Directory &quot;../demo&quot; not found"},
        {"/changefavdir.html?dir=..", "Directory &quot;..&quot; not found"},
        {"/changefavdir.html?dir=%2Ftmp", "Directory &quot;/tmp&quot; not found"},
        {"/changefavdir.html?dir=builtin%2F..", "Directory &quot;builtin/..&quot; not found"},
        {"/changefavdir.html?dir=", "Directory &quot;&quot; not found"},
        {"/changefavdir.html?x=Demo", "Directory &quot;&quot; not found"},
        {"/changefavdir.html?dir=%3Cb%3E", "Directory &quot;&lt;b&gt;&quot; not found"},
    };
    for (const Case& c : cases) {
        const Reply r = fetch(rc.port(), c.target);
        EXPECT_EQ(r.status, 404) << c.target;
        EXPECT_TRUE(contains(r.body, c.named)) << c.target << "\n" << r.body;
    }
    // The list is still the one it was.
    EXPECT_TRUE(contains(fetch(rc.port(), "/miraboseqpage.html").body, "<b>demo</b>"));
}

TEST(HttpServer, AuthenticationRefusesMissingAndWrongCredentials)
{
    struct Case {
        bool required;
        mirabo::http::test::Headers headers;
        int status;
    };
    // With authentication on, a wrong password, a user name that differs only in case, or a
    // malformed header each give 401. With it off, any header is ignored.
    const Case cases[] = {
        {true, {}, 401},
        {true, basicAuth("Pomo", "wrong"), 401},
        {true, basicAuth("pomo", "wafer"), 401},
        {true, basicAuth("Pomo", "wafer"), 200},
        {true, {{"Authorization", "Basic !!"}}, 401},
        {false, {}, 200},
        {false, basicAuth("Pomo", "wrong"), 200},
    };
    for (const Case& c : cases) {
        // A new rig for each case, so no settings or sessions carry over between rows.
        RemoteControl rc;
        HttpSettings settings;
        settings.authenticate = c.required;
        ASSERT_TRUE(rc.start(settings));
        const Reply r = fetch(rc.port(), "/miraboseqpage.html", c.headers);
        EXPECT_EQ(r.status, c.status);
        if (c.status == 401) {
            EXPECT_TRUE(contains(r.body, "<title>Error</title>")) << r.body;
            EXPECT_TRUE(contains(r.body, "Authentication failed")) << r.body;
            // Every 401 carries the Basic challenge with the realm.
            EXPECT_EQ(r.authenticate, "Basic realm=\"Mirabo Studio\"");
        } else {
            EXPECT_TRUE(contains(r.body, "<b>demo</b>")) << r.body;
        }
    }
}

TEST(HttpServer, ChangedCredentialsReplaceTheDefaultOnes)
{
    RemoteControl rc;
    HttpSettings settings;
    settings.authenticate = true;
    settings.user = QStringLiteral("operator");
    settings.password = QStringLiteral("s3cret");
    ASSERT_TRUE(rc.start(settings));
    // Once credentials are set, the default pair no longer opens the server.
    EXPECT_EQ(fetch(rc.port(), "/", basicAuth("Pomo", "wafer")).status, 401);
    EXPECT_EQ(fetch(rc.port(), "/", basicAuth("operator", "s3cret")).status, 200);
}

TEST(HttpServer, SessionsCountPagesKeepParametersAndClose)
{
    RemoteControl rc;
    HttpSettings settings;
    settings.manageSessions = true;
    settings.authenticate = true;
    ASSERT_TRUE(rc.start(settings));
    const auto auth = basicAuth("Pomo", "wafer");
    // A request without a cookie starts a session and sets MiraboSessionID.
    Reply r = fetch(rc.port(), "/sessions", auth);
    ASSERT_EQ(r.status, 200);
    ASSERT_TRUE(r.cookie.starts_with("MiraboSessionID=")) << r.cookie;
    // 16 is the length of "MiraboSessionID=", so substr takes the id up to the first ';'.
    const std::string id = r.cookie.substr(16, r.cookie.find(';') - 16);
    EXPECT_EQ(id.size(), 32u);
    // The session page is the first page of the new session, so the count is 1.
    EXPECT_TRUE(contains(r.body, "Number of page requested during this session</td><td>1</td>")) << r.body;
    EXPECT_TRUE(contains(r.body, "UserName=Pomo")) << r.body;

    auto withCookie = auth;
    withCookie.emplace_back("Cookie", "MiraboSessionID=" + id);
    // The list page counts too, which makes the next session request the third.
    fetch(rc.port(), "/miraboseqpage.html", withCookie);
    r = fetch(rc.port(), "/Sessions?ParamName=colour&Param=%3Cb%3Eblue%3C%2Fb%3E", withCookie);
    // No Set-Cookie is sent while the cookie names a live session.
    EXPECT_TRUE(r.cookie.empty()) << "the session goes on";
    EXPECT_TRUE(contains(r.body, "Number of page requested during this session</td><td>3</td>")) << r.body;
    EXPECT_TRUE(contains(r.body, "colour=&lt;b&gt;blue&lt;/b&gt;")) << r.body;
    EXPECT_FALSE(contains(r.body, "<b>blue")) << r.body;
    // The session page's own form posts a parameter.
    r = fetch(rc.port(), "/Sessions", withCookie, "ParamName=size&Param=large");
    EXPECT_TRUE(contains(r.body, "size=large")) << r.body;
    // A password is never shown or kept.
    EXPECT_FALSE(contains(r.body, "wafer")) << r.body;
    EXPECT_FALSE(contains(r.body, "Password")) << r.body;
    // Only one session exists, the one named by the cookie.
    EXPECT_EQ(rc.server->sessions(), QStringList{QString::fromStdString(id)});

    // An upper-case action value still closes the session.
    r = fetch(rc.port(), "/sessions?action=CLOSE", withCookie);
    EXPECT_TRUE(contains(r.body, "Session cleared")) << r.body;
    EXPECT_TRUE(contains(r.body, "<a href=\"/sessions\">")) << r.body;
    EXPECT_TRUE(rc.server->sessions().isEmpty());
    // The old cookie starts a new session.
    r = fetch(rc.port(), "/sessions", withCookie);
    EXPECT_FALSE(r.cookie.empty());
    EXPECT_TRUE(contains(r.body, "during this session</td><td>1</td>")) << r.body;

    QCoreApplication::processEvents();
    // Two starts (before and after closing) and one end belong to the closed id.
    EXPECT_EQ(rc.log.filter(QStringLiteral("Starting session ")).size(), 2)
        << rc.log.join('\n').toStdString();
    EXPECT_EQ(rc.log.filter(QStringLiteral("Ending session ") + QString::fromStdString(id)).size(), 1);
    EXPECT_EQ(rc.log.filter(QStringLiteral("Session duration was: ")).size(), 1);
}

TEST(HttpServer, RequestsBeyondTheLimitsAreRefusedAndTheServerGoesOn)
{
    RemoteControl rc;
    ASSERT_TRUE(rc.start());
    std::string many = "/miraboseqpage.html?";
    // 40 parameters go beyond the limit, as the expected 400 shows.
    for (int i = 0; i < 40; ++i)
        many += "p" + std::to_string(i) + "=1&";
    struct Case {
        std::string target;
        int status;
    };
    const Case cases[] = {
        {"/" + std::string(600, 'a'), 414},
        {"/miraboseqpage.html?x=" + std::string(3000, 'a'), 414},
        {"/miraboseqpage.html?x=" + std::string(9000, 'a'), 414},
        {many, 400},
        {"/executescript.html?script=%zz", 400},
        {"/executescript.html?script=A%00.SEQ", 400},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fetch(rc.port(), c.target).status, c.status) << c.target.substr(0, 60);
    // No refused request reached the session, since nothing was sent.
    EXPECT_TRUE(rc.sent.isEmpty()) << rc.sent.join(' ').toStdString();
    // The server still answers normally after all the refusals.
    EXPECT_EQ(fetch(rc.port(), "/miraboseqpage.html").status, 200);
}

TEST(HttpServer, BindingBeyondLoopbackWithoutOwnCredentialsIsWarnedAbout)
{
    struct Case {
        const char* address;
        bool authenticate;
        const char* password;
        const char* warning;
    };
    const Case cases[] = {
        {"127.0.0.1", false, "wafer", nullptr},
        {"0.0.0.0", false, "wafer", "Warning: listening on 0.0.0.0 with authentication off"},
        {"0.0.0.0", true, "wafer", "Warning: listening on 0.0.0.0 with the default user name and password"},
        {"0.0.0.0", true, "long-and-own", nullptr},
    };
    for (const Case& c : cases) {
        RemoteControl rc;
        HttpSettings settings;
        settings.address = QString::fromLatin1(c.address);
        settings.authenticate = c.authenticate;
        settings.password = QString::fromLatin1(c.password);
        ASSERT_TRUE(rc.start(settings));
        // Warnings are logged through the queued appends, so events are processed before log is
        // read.
        QCoreApplication::processEvents();
        const QStringList warnings = rc.log.filter(QStringLiteral("Warning: "));
        EXPECT_TRUE(rc.log.contains(QStringLiteral("Listening for HTTP connections on %1:%2.")
                                        .arg(QString::fromLatin1(c.address))
                                        .arg(rc.port())))
            << rc.log.join('\n').toStdString();
        if (c.warning) {
            ASSERT_EQ(warnings.size(), 1) << c.address;
            EXPECT_TRUE(warnings[0].startsWith(QString::fromLatin1(c.warning))) << warnings[0].toStdString();
        } else {
            EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
        }
    }
}

TEST(HttpServer, AMissingRootFolderKeepsTheServerOff)
{
    RemoteControl rc;
    HttpSettings settings;
    // A root path inside the temporary folder that was never created.
    settings.root = QString::fromStdString(rc.dir.file("no-root"));
    EXPECT_FALSE(rc.start(settings));
    EXPECT_FALSE(rc.server->running());
    QCoreApplication::processEvents();
    EXPECT_TRUE(rc.log.contains(QStringLiteral("Web root folder (%1) not found.").arg(settings.root)))
        << rc.log.join('\n').toStdString();
}

TEST(HttpServer, SwitchingOffWithAnIdleKeptAliveConnectionTakesUnderASecond)
{
    RemoteControl rc;
    ASSERT_TRUE(rc.start());
    // The keep-alive client leaves its connection open and idle after the first answer, and stop
    // must not wait on it.
    httplib::Client client("127.0.0.1", rc.port());
    client.set_keep_alive(true);
    // The request runs on a worker while this thread dispatches events, in the same way as fetch.
    std::future<int> first = std::async(std::launch::async, [&] {
        const auto r = client.Get("/");
        return r ? r->status : 0;
    });
    while (first.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(first.get(), 200);
    const uint16_t port = rc.port();
    QElapsedTimer clock;
    clock.start();
    rc.server->stop();
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_FALSE(rc.server->running());
    // After stopping, nothing answers on the old port, so the status stays 0.
    EXPECT_EQ(fetch(port, "/").status, 0);
}

}  // namespace
