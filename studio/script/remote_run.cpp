/*
 * Builds the HTML page that showmessage sends back to a browser. The page holds the escaped
 * message in a grey header cell, a link to changefavdir.html that carries the directory as its dir
 * parameter, and an Ok button that posts the form to executescript.html in the main frame.
 */
#include "studio/script/remote_run.h"

#include <QStringList>
#include <QUrl>

namespace mirabo::studio {

QString messagePage(const QString& message, const QString& secondDirectory, const QString& linkText)
{
    // Messages often carry printout text from the exchange, and directory
    // names come from the settings: both are escaped so that neither can
    // add markup or script to the operator's browser page.
    const QString directory = QString::fromLatin1(QUrl::toPercentEncoding(secondDirectory));
    // Percent-encoding leaves only letters, digits, "-._~" and escapes, so the directory cannot
    // close the HREF quote: "C:\Temp" becomes "C%3A%5CTemp".
    const QStringList lines{
        QStringLiteral("    <html>"),
        QStringLiteral("    <head>"),
        QStringLiteral("      <title></title>"),
        QStringLiteral("    </head>"),
        QStringLiteral("    <body> "),
        QStringLiteral("    <form name=\"hyppyinsertjumptype\" action=\"executescript.html\" TARGET=\"main\" "
                       "method=\"post\">"),
        QStringLiteral("    <CENTER> "),
        QStringLiteral("    <TABLE COLS=1 WIDTH=350>"),
        QStringLiteral("       <TR><TD ALIGN=CENTER BGCOLOR=\"#DCDCDC\">"),
        QStringLiteral("          <B>") + message.toHtmlEscaped() + QStringLiteral("</B>"),
        QStringLiteral("       </TD></TR>   <TR><TD BGCOLOR=\"#FFFFFF\">"),
        QStringLiteral("       <TR><TD>"),
        QStringLiteral("<A HREF=\"changefavdir.html?dir=") + directory + QStringLiteral("\" TARGET=\"main\">")
            + linkText.toHtmlEscaped() + QStringLiteral("</A>"),
        QStringLiteral("          <CENTER><INPUT TYPE=SUBMIT VALUE=\"Ok\"></CENTER>"),
        QStringLiteral("       </TD></TR>"),
        QStringLiteral("    </TABLE>"),
        QStringLiteral("    </CENTER>"),
        QStringLiteral("    </form>"),
        QStringLiteral("    </body>    "),
        QStringLiteral("\t</html>"),
    };
    // Joining puts CR LF only between lines, so one more is appended and each of the twenty lines
    // ends with one.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

}  // namespace mirabo::studio
