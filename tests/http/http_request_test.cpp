// The request rules without a server: which page a path names, the limits,
// the query's decoding, the names a request may switch to, credentials.
#include <gtest/gtest.h>

#include <string>

#include "studio/http/http_request.h"

namespace {

using namespace mirabo::studio;

TEST(HttpRequest, PagesAreNamedInExactCaseButTheSessionPathInAnyCase)
{
    struct Case {
        const char* path;
        HttpPage page;
    };
    // Page names match only in exact case. A path starting with "/session" matches in any case and
    // may run on ("/SessionData/any"), but "/sessio" is too short. The "/htmlhelp/" prefix is
    // exact-case and needs its trailing slash.
    const Case cases[] = {
        {"/", HttpPage::Frames},
        {"/MiraboLeftpage.html", HttpPage::Left},
        {"/miraboleftpage.html", HttpPage::None},
        {"/MIRABOLEFTPAGE.HTML", HttpPage::None},
        {"/miraboseqpage.html", HttpPage::Sequences},
        {"/MiraboSeqPage.html", HttpPage::None},
        {"/changefavdir.html", HttpPage::ChangeDirectory},
        {"/executescript.html", HttpPage::Execute},
        {"/ExecuteScript.html", HttpPage::None},
        {"/session", HttpPage::Session},
        {"/SESSIONS", HttpPage::Session},
        {"/SessionData/any", HttpPage::Session},
        {"/sessio", HttpPage::None},
        {"/htmlhelp/helpindex.html", HttpPage::Manual},
        {"/htmlhelp/anything", HttpPage::Manual},
        {"/HTMLHELP/helpindex.html", HttpPage::None},
        {"/htmlhelp", HttpPage::None},
        {"/index.html", HttpPage::None},
        {"", HttpPage::None},
    };
    // The path is streamed with each failure, so a failing row names itself.
    for (const Case& c : cases)
        EXPECT_EQ(pageOf(QString::fromLatin1(c.path)), c.page) << c.path;
}

TEST(HttpRequest, TargetsBeyondTheLimitsOrMalformedAreRefused)
{
    struct Case {
        std::string target;
        int refusal;
    };
    std::string manyParameters = "/miraboseqpage.html?";
    // The loop runs maxParameters + 1 times, so the target carries one parameter more than
    // allowed.
    for (int i = 0; i <= maxParameters; ++i)
        manyParameters += "p" + std::to_string(i) + "=1&";
    // A refusal of 0 means accepted. Over-long paths or queries give 414. A bad, truncated or lone
    // percent escape, an encoded NUL or line feed, invalid UTF-8, or a target without a leading
    // slash gives 400.
    const Case cases[] = {
        {"/executescript.html?script=MAIN.SEQ", 0},
        {"/" + std::string(maxPathLength, 'a'), 414},
        {"/x?" + std::string(maxQueryLength + 1, 'a'), 414},
        {manyParameters, 400},
        {"/x?script=%zz", 400},
        {"/x?script=%4", 400},
        {"/x?script=%", 400},
        {"/x?script=a%00b", 400},
        {"/x?script=a%0Ab", 400},
        {"/x?script=%FF%FE", 400},
        {"/a%2", 400},
        {"no-slash", 400},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseTarget(c.target).refusal, c.refusal) << c.target;
}

TEST(HttpRequest, TheQueryIsDecodedInOrder)
{
    // Both + and %20 decode to a space and %C3%A4 decodes as UTF-8. The empty pair between && is
    // dropped, which leaves three parameters: dir, x, dir.
    const ParsedTarget t = parseTarget("/changefavdir.html?dir=My+Dir%20%C3%A4&x=1&&dir=second");
    ASSERT_EQ(t.refusal, 0);
    EXPECT_EQ(t.path, QStringLiteral("/changefavdir.html"));
    ASSERT_EQ(t.parameters.size(), 3);
    // Of the two dir parameters, the first one is returned.
    EXPECT_EQ(requestedDirectory(t.parameters), QStringLiteral("My Dir \u00e4"));
    EXPECT_EQ(parameter(t.parameters, QStringLiteral("x")), QStringLiteral("1"));
    // Only a first parameter of that name counts.
    EXPECT_FALSE(requestedScript(parseTarget("/e?x=1&script=A.SEQ").parameters));
    // The script is found only when it is the first parameter, unlike in the preceding check.
    EXPECT_EQ(requestedScript(parseTarget("/e?script=A.SEQ").parameters), QStringLiteral("A.SEQ"));
    EXPECT_FALSE(requestedScript(parseTarget("/e").parameters));
    // The path is percent-decoded, not only the query.
    EXPECT_EQ(parseTarget("/a%20b.html").path, QStringLiteral("/a b.html"));
}

TEST(HttpRequest, ABuiltInSetIsAPlainDirectoryName)
{
    struct Case {
        const char* name;
        bool plain;
    };
    // A plain name is one non-empty segment: dot names, either kind of separator, a leading slash
    // and a drive-like colon are refused, while spaces are allowed.
    const Case cases[] = {
        {"demo", true},
        {"Set 2", true},
        {"..", false},
        {".", false},
        {"", false},
        {"../demo", false},
        {"a/b", false},
        {"a\\b", false},
        {"/etc", false},
        {"C:", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isPlainSetName(QString::fromLatin1(c.name)), c.plain) << c.name;
}

TEST(HttpRequest, BasicCredentialsAreReadAndSecretsCompared)
{
    // "Pomo:wa:fer": the password may hold a colon.
    const auto credentials = basicCredentials("Basic UG9tbzp3YTpmZXI=");
    // The split happens at the first colon, so every later colon stays in the password.
    ASSERT_TRUE(credentials);
    EXPECT_EQ(credentials->user, QStringLiteral("Pomo"));
    EXPECT_EQ(credentials->password, QStringLiteral("wa:fer"));
    // Each of these is refused: an empty header, the scheme with no data, invalid base64, another
    // scheme, and encoded text without a separator.
    for (const char* bad : {"", "Basic", "Basic !!!", "Bearer UG9tbzp3YWZlcg==", "Basic UG9tbw=="})
        EXPECT_FALSE(basicCredentials(bad)) << bad;
    // Comparison is exact and case-sensitive; a prefix does not match, and an empty secret does
    // not match a non-empty one.
    EXPECT_TRUE(sameSecret(QStringLiteral("wafer"), QStringLiteral("wafer")));
    EXPECT_FALSE(sameSecret(QStringLiteral("wafer"), QStringLiteral("wafe")));
    EXPECT_FALSE(sameSecret(QStringLiteral("wafer"), QStringLiteral("Wafer")));
    EXPECT_FALSE(sameSecret(QString(), QStringLiteral("wafer")));
}

}  // namespace
