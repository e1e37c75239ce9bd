/*
 * Scans script lines for procedure and function headers to fill one tree, finds the line a chosen
 * name is declared on, and lists the sequence's objects as numbered nodes for the other tree.
 * Keywords are matched in upper case, but names are kept as written, so a name taken from a node
 * is found again by procedureLine. positionOfNode turns the "Obj " numbering that objectTree gives
 * back into a list position.
 */
#include "studio/workbench/script_outline.h"

#include <QRegularExpression>

namespace mirabo::studio {

namespace {

const QString functionWord = QStringLiteral("FUNCTION");
const QString procedureWord = QStringLiteral("PROCEDURE");

}  // namespace

QList<ProcedureNode> procedureTree(const QStringList& lines)
{
    QList<ProcedureNode> nodes;
    for (const QString& line : lines) {
        const QString upper = line.toUpper();
        const bool isFunction = upper.contains(functionWord);
        const bool isProcedure = upper.contains(procedureWord);
        const int end = line.indexOf(u';');
        if ((!isFunction && !isProcedure) || end < 0)
            continue;
        const int comment = line.indexOf(QStringLiteral("//"));
        const int brace = line.indexOf(u'{');
        // A ";" inside a line comment or after a "{" means the line is no header, so for example
        // "// procedure x;" is not listed.
        if ((comment >= 0 && comment < end) || (brace >= 0 && brace < end))
            continue;
        const int keyword = isProcedure ? upper.indexOf(procedureWord) + procedureWord.size()
                                        : upper.indexOf(functionWord) + functionWord.size();
        QString name = line.mid(keyword);
        // For "procedure Foo(a: Integer);" the text after the keyword is " Foo(a: Integer);",
        // which is cut at "(" and trimmed to "Foo"; with no "(" the name stops at ";".
        const int stop = name.indexOf(QRegularExpression(QStringLiteral("[(;]")));
        if (stop >= 0)
            name.truncate(stop);
        nodes.append({name.trimmed(), isFunction});
    }
    return nodes;
}

int procedureLine(const QStringList& lines, const QString& name)
{
    for (int i = 0; i < lines.size(); ++i) {
        // Only the first occurrence on each line is tested. A line counts when a keyword appears
        // anywhere before the name, so a plain call "Foo;" on an earlier line is passed over.
        const int at = lines[i].indexOf(name);
        if (at < 0)
            continue;
        const QString before = lines[i].left(at).toUpper();
        if (before.contains(functionWord) || before.contains(procedureWord))
            return i;
    }
    return -1;
}

QList<ObjectNode> objectTree(const ObjectList& objects)
{
    QList<ObjectNode> nodes;
    for (int i = 0; i < objects.count(); ++i) {
        const QString& kindCode = objects.at(i).SHAPE_;
        // Numbering uses i + 1 even for skipped start and stop objects, so node numbers keep gaps
        // and still equal the position plus one.
        if (kindCode != kind::startStop)
            nodes.append({QStringLiteral("Obj ") + QString::number(i + 1), kindCode, i});
    }
    return nodes;
}

int positionOfNode(const QString& text)
{
    bool ok = false;
    // "Obj 12" gives mid(4, 5) = "12" and so position 11; only five digits are read.
    const int number = text.mid(4, 5).trimmed().toInt(&ok);
    return ok ? number - 1 : -1;
}

}  // namespace mirabo::studio
