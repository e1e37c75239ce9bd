// The pages on their own: what each one links to, the rows' colours, the
// escaping of every outside text, and the sequence-list export's form.
#include <gtest/gtest.h>

#include "studio/http/http_pages.h"

namespace {

using namespace mirabo::studio;

// A plain substring test; it says nothing about position, which is why the ordering checks use
// indexOf.
bool has(const QString& page, const QString& text)
{
    return page.contains(text);
}

TEST(HttpPages, TheSequencePageLinksEverySequenceInAlternatingRows)
{
    // Three names are enough to show the row colours alternating, grey first.
    const QString page = sequencePage(
        QStringLiteral("demo"), {QStringLiteral("A.SEQ"), QStringLiteral("B.SEQ"), QStringLiteral("C.SEQ")});
    EXPECT_TRUE(has(page, QStringLiteral("<title>Create Registry page from JUMPTABLE Table</title>")));
    EXPECT_TRUE(has(page, QStringLiteral("<small>Mirabo Studio Version 1.4</small>")));
    EXPECT_TRUE(has(page, QStringLiteral("<td bgcolor=\"#DCDCDC\"><b>demo</b></td>")));
    // %2 occurs twice, so arg puts the same name in both the link's query and its text.
    const QString row = QStringLiteral("<tr bgcolor=\"%1\"><td><a href=\"executescript.html?script=%2\" "
                                       "onclick=\"hyperlinks(true)\">%2</a></td></tr>");
    // indexOf gives -1 for a missing row. The checks a ≥ 0, then b > a and c > b, prove that all
    // three rows exist in order, coloured grey, white, grey.
    const qsizetype a = page.indexOf(row.arg(QStringLiteral("#DCDCDC"), QStringLiteral("A.SEQ")));
    const qsizetype b = page.indexOf(row.arg(QStringLiteral("#FFFFFF"), QStringLiteral("B.SEQ")));
    const qsizetype c = page.indexOf(row.arg(QStringLiteral("#DCDCDC"), QStringLiteral("C.SEQ")));
    EXPECT_GE(a, 0) << page.toStdString();
    EXPECT_GT(b, a);
    EXPECT_GT(c, b);
}

TEST(HttpPages, OutsideTextsAreEscapedInTextAndLinks)
{
    // The name holds every character that needs care in HTML (angle brackets, double quote,
    // ampersand, single quote) and ends in .SEQ like a real sequence.
    const QString evil = QStringLiteral("<script>x\"&'</script>.SEQ");
    // Each page that embeds outside text is checked: the sequence page's heading and link, the
    // left page's favourite, and the not-found page's name.
    for (const QString& page : {sequencePage(evil, {evil}), leftPage({evil}), notFoundPage(evil)}) {
        EXPECT_FALSE(page.contains(QStringLiteral("<script>x"))) << page.toStdString();
        EXPECT_FALSE(page.contains(QStringLiteral("x\"&"))) << page.toStdString();
    }
    // In the text, <, >, " and & become entities, while the single quote is left as it is.
    EXPECT_TRUE(
        leftPage({evil}).contains(QStringLiteral("&lt;script&gt;x&quot;&amp;'&lt;/script&gt;.SEQ</a>")));
    // The same name is written two ways: percent-encoded in the href (space becomes %20, & becomes
    // %26) and HTML-escaped in the visible text.
    EXPECT_TRUE(leftPage({QStringLiteral("My Dir&")})
                    .contains(QStringLiteral(
                        "<a href=\"changefavdir.html?dir=My%20Dir%26\" target=\"main\">My Dir&amp;</a>")));
}

TEST(HttpPages, TheLeftPageListsFavouritesThenTheHelpLink)
{
    // The names are given out of alphabetical order, so the index checks prove the page keeps the
    // given order instead of sorting.
    const QString page = leftPage({QStringLiteral("Zeta"), QStringLiteral("Alpha")});
    EXPECT_TRUE(has(page, QStringLiteral("<base target=\"main\">")));
    EXPECT_TRUE(has(page, QStringLiteral("<body bgcolor=\"#FCEDB1\">")));
    EXPECT_TRUE(has(page, QStringLiteral("content=\"-1\"")));
    const qsizetype zeta = page.indexOf(QStringLiteral("dir=Zeta"));
    const qsizetype alpha = page.indexOf(QStringLiteral("dir=Alpha"));
    // The help link comes after all favourites, between two rules, with CRLF line ends exactly as
    // the page writes them.
    const qsizetype help = page.indexOf(
        QStringLiteral("<hr>\r\n<a href=\"../htmlhelp/helpindex.html\">Mirabo Studio HTML Help</a>\r\n<hr>"));
    EXPECT_GE(zeta, 0);
    EXPECT_GT(alpha, zeta);
    EXPECT_GT(help, alpha);
}

TEST(HttpPages, TheSessionPageEscapesEveryValue)
{
    SessionView view;
    view.id = QStringLiteral("abc");
    view.numViews = 3;
    view.data = {{QStringLiteral("NumViews"), QStringLiteral("3")},
        {QStringLiteral("<i>"), QStringLiteral("<b>v</b>")}};
    // The quote in the session path must come out as %22 in the close link's href.
    const QString page = sessionPage(QStringLiteral("/Sessions\"x"), view);
    EXPECT_TRUE(has(page, QStringLiteral("<title>Virtual folder</title>")));
    EXPECT_TRUE(has(page, QStringLiteral("Number of page requested during this session</td><td>3</td>")));
    // Key and value are each escaped, then joined by =.
    EXPECT_TRUE(has(page, QStringLiteral("&lt;i&gt;=&lt;b&gt;v&lt;/b&gt;")));
    // Confirms that no unescaped tag from the value is left anywhere in the page.
    EXPECT_FALSE(has(page, QStringLiteral("<b>v")));
    EXPECT_TRUE(
        has(page, QStringLiteral("<a href=\"/Sessions%22x?action=close\">Close current session</a>")));
    EXPECT_TRUE(has(page, QStringLiteral("name=\"ParamName\"")));
    EXPECT_TRUE(has(page, QStringLiteral("name=\"Param\"")));
}

TEST(HttpPages, TheSequenceListExportHasItsExactForm)
{
    // A directory with no sequences still gets its sdir and dirname elements, but no seq lines.
    const QString text
        = sequenceListExport({{QStringLiteral("Demo"), {QStringLiteral("A.SEQ"), QStringLiteral("B.SEQ")}},
            {QStringLiteral("Empty"), {}}});
    // Exact equality: the five-space indent per level and the newline after every element are part
    // of the format.
    EXPECT_EQ(text,
        QStringLiteral("<sequencelist>\n"
                       "     <sdir>\n"
                       "          <dirname>Demo</dirname>\n"
                       "          <seq>A.SEQ</seq>\n"
                       "          <seq>B.SEQ</seq>\n"
                       "     </sdir>\n"
                       "     <sdir>\n"
                       "          <dirname>Empty</dirname>\n"
                       "     </sdir>\n"
                       "</sequencelist>\n"));
}

}  // namespace
