// Writes the manual's function reference from the very tables the script
// engine is given: the rows the studio's library registers, then the
// engine's own routines. So the reference cannot list a function scripts do
// not have, nor miss one they do.
//   mirabo-function-reference OUTPUT.html
#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QStringList>
#include <cstdio>

#include "scriptengine/include/mirabo_script.h"
#include "studio/script/host_library.h"

namespace {

// One entry of the reference.
struct FunctionDoc {
    QString name;
    QString arguments;  // how many arguments, as a text ("2", "1 to 3")
    // Text placed in parentheses after the name in an entry; when empty the name is shown bare.
    QString parameters;
    QString description;
};

// One number when both bounds agree, e.g. (2, 2) gives "2"; otherwise a range, e.g. (1, 3) gives
// "1 to 3".
QString argumentText(int least, int most)
{
    if (least == most)
        return QString::number(least);
    return QStringLiteral("%1 to %2").arg(least).arg(most);
}

QList<FunctionDoc> studioFunctions()
{
    QList<FunctionDoc> docs;
    for (const mirabo::studio::LibraryFunction& f : mirabo::studio::HostLibrary::functions())
        docs.append({f.name, argumentText(f.args, f.args), f.parameters, f.description});
    return docs;
}

// A studio function of the same name hides the engine's routine from
// scripts, so the reference leaves such routines out.
QList<FunctionDoc> engineRoutines(const QList<FunctionDoc>& studio)
{
    // Names are lowered before comparing because script names ignore case: a studio "GetPar" hides
    // an engine "getpar".
    QSet<QString> hidden;
    for (const FunctionDoc& doc : studio)
        hidden.insert(doc.name.toLower());
    QList<FunctionDoc> docs;
    for (const mirabo::script::FunctionInfo& routine : mirabo::script::builtinFunctions()) {
        const QString name = QString::fromStdString(routine.name);
        if (!hidden.contains(name.toLower()))
            docs.append({name, argumentText(routine.minArgs, routine.maxArgs),
                QString::fromStdString(routine.parameters), QString::fromStdString(routine.description)});
    }
    return docs;
}

QString entry(const FunctionDoc& doc)
{
    // The anchor is the lowercased name, the same text section() puts in its index links, so each
    // link reaches its entry.
    const QString anchor = doc.name.toLower();
    // A function without parameters is shown as its bare name; otherwise as "GetPar(...)" with the
    // parameter text inside.
    const QString call = doc.parameters.isEmpty() ? doc.name : doc.name + u'(' + doc.parameters + u')';
    QString text = QStringLiteral("<dt class=\"function\" id=\"%1\"><code>%2</code></dt>\n<dd>")
                       .arg(anchor.toHtmlEscaped(), call.toHtmlEscaped());
    if (!doc.description.isEmpty())
        text += doc.description.toHtmlEscaped() + u' ';
    // The argument text is not escaped; argumentText builds it from numbers only.
    text += QStringLiteral("Arguments: %1.</dd>\n").arg(doc.arguments);
    return text;
}

QString section(const QString& id, const QString& title, const QString& intro, const QList<FunctionDoc>& docs)
{
    // id, title and intro go in unescaped, so they must already be valid HTML; page() passes fixed
    // texts.
    QString text
        = QStringLiteral("<h2 id=\"%1\">%2</h2>\n<p>%3</p>\n<p class=\"index\">").arg(id, title, intro);
    QStringList links;
    for (const FunctionDoc& doc : docs)
        links << QStringLiteral("<a href=\"#%1\">%2</a>")
                     .arg(doc.name.toLower().toHtmlEscaped(), doc.name.toHtmlEscaped());
    // The index links, joined by middle dots, come before the definition list so each name links
    // down to its entry.
    text += links.join(QStringLiteral(" &middot; ")) + QStringLiteral("</p>\n<dl>\n");
    for (const FunctionDoc& doc : docs)
        text += entry(doc);
    return text + QStringLiteral("</dl>\n");
}

QString page()
{
    QString text = QStringLiteral(
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>Script function reference — Mirabo Studio</title>\n"
        "<link rel=\"stylesheet\" href=\"style.css\">\n</head>\n<body>\n"
        "<p class=\"nav\"><a href=\"index.html\">Contents</a> · <a href=\"scripts.html\">The script "
        "language</a></p>\n<h1>Script function reference</h1>\n"
        "<p>Every function a script of a sequence object can call, as the studio registers it. Names "
        "ignore case: <code>GetPar</code> and <code>getpar</code> are the same function. In the script "
        "editor, F1 on a function's name opens its entry here.</p>\n");
    // Built once and used twice: for its own section and to hide engine routines of the same
    // names.
    const QList<FunctionDoc> studio = studioFunctions();
    text += section(QStringLiteral("studio"), QStringLiteral("The studio's library"),
        QStringLiteral("Run control, parameters, numbered lists, commands to the exchange, files, "
                       "FTP, databases, SMS and dialogs."),
        studio);
    text += section(QStringLiteral("engine"), QStringLiteral("Routines of the language"),
        QStringLiteral("Text, number and conversion routines every script has."), engineRoutines(studio));
    return text + QStringLiteral("</body>\n</html>\n");
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // Exactly one argument besides the program name is accepted; anything else exits with 2.
    if (args.size() != 2) {
        std::fputs("usage: mirabo-function-reference OUTPUT.html\n", stderr);
        return 2;
    }
    QFile out(args.at(1));
    // Open truncates an existing file; a failure to open, write or flush exits with 1.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(page().toUtf8()) < 0
        || !out.flush()) {
        std::fprintf(stderr, "mirabo-function-reference: cannot write %s\n", qPrintable(args.at(1)));
        return 1;
    }
    return 0;
}
