/*
 * Builds the HTML pages of the studio's HTTP server as strings, plus a plain list export. Every
 * text taken from outside is HTML-escaped, and values placed in links are also percent-encoded
 * first. The HTML lines end in CRLF.
 */
#include "studio/http/http_pages.h"

#include <QUrl>

namespace mirabo::studio {

namespace {

// toHtmlEscaped replaces &, <, > and ", so "a<b" becomes "a&lt;b".
QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// A value as one query parameter of a link: percent-encoded, then escaped
// for the attribute it stands in.
QString linkValue(const QString& text)
{
    // Every reserved character is encoded, so "A B&C" becomes "A%20B%26C" and cannot split the
    // query.
    return QString::fromLatin1(QUrl::toPercentEncoding(text)).toHtmlEscaped();
}

// A path of ours as a link: percent-encoded but for its separators.
QString linkPath(const QString& path)
{
    // For example, "/my dir/x" becomes "/my%20dir/x".
    return QString::fromLatin1(QUrl::toPercentEncoding(path, "/")).toHtmlEscaped();
}

// The title, heading and text are all escaped.
QString simplePage(const QString& title, const QString& heading, const QString& text)
{
    return QStringLiteral("<html>\r\n<head>\r\n<title>") + escaped(title)
        + QStringLiteral("</title>\r\n</head>\r\n<body>\r\n<h1>") + escaped(heading)
        + QStringLiteral("</h1>\r\n<p>") + escaped(text) + QStringLiteral("</p>\r\n</body>\r\n</html>\r\n");
}

}  // namespace

// Two frames side by side: the left takes 30% of the width, and its links open in the frame named
// "main".
QString framePage()
{
    return QStringLiteral("<html>\r\n<head>\r\n<title>Mirabo Studio</title>\r\n</head>\r\n"
                          "<frameset cols=\"30%,*\" border=\"1\">\r\n"
                          "<frame name=\"left\" src=\"MiraboLeftpage.html\" marginwidth=\"10\" "
                          "marginheight=\"10\" scrolling=\"auto\" frameborder=\"0\">\r\n"
                          "<frame name=\"main\" src=\"miraboseqpage.html\" marginwidth=\"10\" "
                          "marginheight=\"10\" scrolling=\"auto\" frameborder=\"0\">\r\n"
                          "</frameset>\r\n</html>\r\n");
}

// The no-cache metas make the browser fetch the alias list again each time. Each alias becomes a
// changefavdir.html link with the alias as its dir value.
QString leftPage(const QStringList& aliases)
{
    QString page = QStringLiteral("<html>\r\n<head>\r\n"
                                  "<meta http-equiv=\"Expires\" content=\"-1\">\r\n"
                                  "<meta http-equiv=\"Pragma\" content=\"no-cache\">\r\n"
                                  "<base target=\"main\">\r\n</head>\r\n"
                                  "<body bgcolor=\"#FCEDB1\">\r\n<font size=\"2\">\r\n");
    for (const QString& alias : aliases)
        page += QStringLiteral("<a href=\"changefavdir.html?dir=") + linkValue(alias)
            + QStringLiteral("\" target=\"main\">") + escaped(alias) + QStringLiteral("</a><br>\r\n");
    page += QStringLiteral(
        "<hr>\r\n<a href=\"../htmlhelp/helpindex.html\">Mirabo Studio HTML Help</a>\r\n<hr>\r\n"
        "</font>\r\n</body>\r\n</html>\r\n");
    return page;
}

// Each sequence becomes a link to executescript.html with the name, encoded, as its script value;
// the visible text is the name escaped.
QString sequencePage(const QString& directoryName, const QStringList& sequences)
{
    QString page
        = QStringLiteral("<html>\r\n<head>\r\n<title>Create Registry page from JUMPTABLE Table</title>\r\n"
                         "<script>function hyperlinks(on) { return on; }</script>\r\n</head>\r\n<body>\r\n"
                         "<center><small>Mirabo Studio Version 1.4</small></center>\r\n<center>\r\n"
                         "<table cols=\"1\" width=\"450\">\r\n<tr><td bgcolor=\"#DCDCDC\"><b>");
    page += escaped(directoryName);
    page += QStringLiteral("</b></td></tr>\r\n<tr><td>\r\n"
                           "<table bgcolor=\"#FFFFFF\" border=\"0\" width=\"99%\">\r\n");
    // A list of a thousand sequences is common: one buffer, appended to.
    page.reserve(page.size() + sequences.size() * 160);
    for (qsizetype i = 0; i < sequences.size(); ++i) {
        // Rows count from one: the first, third, ... are grey.
        page += i % 2 == 0 ? QLatin1String("<tr bgcolor=\"#DCDCDC\"><td>")
                           : QLatin1String("<tr bgcolor=\"#FFFFFF\"><td>");
        page += QLatin1String("<a href=\"executescript.html?script=");
        page += linkValue(sequences[i]);
        page += QLatin1String("\" onclick=\"hyperlinks(true)\">");
        page += escaped(sequences[i]);
        page += QLatin1String("</a></td></tr>\r\n");
    }
    page += QStringLiteral("</table>\r\n</td></tr>\r\n</table>\r\n</center>\r\n</body>\r\n</html>\r\n");
    return page;
}

QString authenticationFailedPage()
{
    return simplePage(QStringLiteral("Error"), QStringLiteral("Authentication failed"),
        QStringLiteral("Give the user name and password set in the studio's HTTP server window."));
}

// The caller's text is escaped by simplePage: "x.seq" gives "x.seq not found".
QString notFoundPage(const QString& what)
{
    return simplePage(
        QStringLiteral("Not found"), QStringLiteral("Not found"), what + QStringLiteral(" not found"));
}

QString busyPage()
{
    return simplePage(QStringLiteral("Busy"), QStringLiteral("A sequence is running"),
        QStringLiteral("Nothing was started; try again when the running sequence has ended."));
}

QString unsavedChangesPage()
{
    return simplePage(QStringLiteral("Busy"), QStringLiteral("The open sequence has unsaved changes"),
        QStringLiteral("Nothing was started; save or discard the changes in the studio first."));
}

QString switchedOffPage()
{
    return simplePage(QStringLiteral("Switched off"), QStringLiteral("The HTTP server was switched off"),
        QStringLiteral("The studio stopped serving while this request waited."));
}

// Status 414 reports a too-long address; any other status reports a malformed request.
QString refusedPage(int status)
{
    return simplePage(QStringLiteral("Error"), QStringLiteral("Request refused"),
        status == 414 ? QStringLiteral("The address is too long.")
                      : QStringLiteral("The request is malformed."));
}

// Each session pair shows as name=value on its own line. The form has no action, so it posts to
// the page's own address, and the close link is the path with ?action=close added.
QString sessionPage(const QString& path, const SessionView& session)
{
    QString data;
    for (const auto& [name, value] : session.data)
        data += escaped(name) + QLatin1Char('=') + escaped(value) + QStringLiteral("<br>\r\n");
    return QStringLiteral("<html>\r\n<head>\r\n<title>Virtual folder</title>\r\n</head>\r\n<body>\r\n"
                          "<table border=\"1\">\r\n<tr><td>Session</td><td>")
        + escaped(session.id)
        + QStringLiteral("</td></tr>\r\n<tr><td>Number of page requested during this session</td><td>")
        + QString::number(session.numViews) + QStringLiteral("</td></tr>\r\n<tr><td>Session data</td><td>")
        + data
        + QStringLiteral("</td></tr>\r\n</table>\r\n"
                         "<form method=\"POST\">\r\n"
                         "ParamName <input type=\"text\" name=\"ParamName\">\r\n"
                         "Param <input type=\"text\" name=\"Param\">\r\n"
                         "<input type=\"submit\" value=\"Add\">\r\n</form>\r\n<a href=\"")
        + linkPath(path)
        + QStringLiteral("?action=close\">Close current session</a>\r\n</body>\r\n</html>\r\n");
}

QString noSessionPage()
{
    return QStringLiteral("<html>\r\n<head>\r\n<title>Virtual folder</title>\r\n</head>\r\n<body>\r\n"
                          "No session\r\n</body>\r\n</html>\r\n");
}

// The Back link always leads to /sessions.
QString sessionClearedPage()
{
    return QStringLiteral("<html>\r\n<head>\r\n<title>Virtual folder</title>\r\n</head>\r\n<body>\r\n"
                          "Session cleared<br>\r\n<a href=\"/sessions\">Back</a>\r\n</body>\r\n</html>\r\n");
}

// One sdir element for each listing, with one seq line for each sequence, indented five spaces for
// each level. Names go in as they are, and lines end in LF only.
QString sequenceListExport(const QList<DirectoryListing>& listings)
{
    QString text = QStringLiteral("<sequencelist>\n");
    for (const DirectoryListing& listing : listings) {
        text += QStringLiteral("     <sdir>\n          <dirname>") + listing.directory
            + QStringLiteral("</dirname>\n");
        for (const QString& sequence : listing.sequences)
            text += QStringLiteral("          <seq>") + sequence + QStringLiteral("</seq>\n");
        text += QStringLiteral("     </sdir>\n");
    }
    text += QStringLiteral("</sequencelist>\n");
    return text;
}

}  // namespace mirabo::studio
