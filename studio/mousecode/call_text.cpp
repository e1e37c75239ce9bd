/*
 * Builds the call text for a function header, and the pieces the variable dialog works from.
 * callText turns a header into a call, and parameterSpans finds each parameter in that text.
 * replaceParameter and fillParameters rewrite the parameters one at a time, finding the spans
 * again after each change because lengths shift. scriptVariables collects the names a script
 * declares or assigns, newVariables keeps the given names that are not among them, and
 * dialogResult puts declaration lines for those before the cleaned call.
 */
#include "studio/mousecode/call_text.h"

#include "studio/mousecode/script_insertion.h"

namespace mirabo::mousecode {

namespace {

const QString functionPrefix = QStringLiteral("FunctionResult := ");

bool startsParameter(const QString& call, qsizetype i)
{
    const QChar c = call.at(i);
    if (c == u'(')
        return true;
    // "(" always starts a parameter. A "," or ";" does too, unless it is directly followed by "=";
    // a separator at the last position of the text still counts.
    return (c == u',' || c == u';') && (i + 1 >= call.size() || call.at(i + 1) != u'=');
}

int callIndentation(const QStringList& script)
{
    static const int widths[] = {10, 15, 19, 25, 30};
    const int number = lastOkNumber(script);
    // lastOkNumber picks the width: 2 gives 19 spaces. A negative number, or one above 4, gives no
    // indentation.
    return number >= 0 && number < 5 ? widths[number] : 0;
}

// The call without what follows its last ")", or, for a call without
// parentheses, without its result type.
QString cutAfterCall(const QString& call)
{
    const qsizetype close = call.lastIndexOf(u')');
    // Everything after the last ")" is dropped: "Foo(a, b): string;" gives "Foo(a, b);".
    if (close >= 0)
        return call.left(close + 1) + u';';
    QString cut = call.trimmed();
    // The prefix is skipped so that the colon of its ":=" is not taken for the result type's
    // colon. For example, "FunctionResult := Now: TDateTime;" is cut to "FunctionResult := Now",
    // and then ";" is added.
    const qsizetype from = cut.startsWith(functionPrefix) ? functionPrefix.size() : 0;
    const qsizetype colon = cut.indexOf(u':', from);
    if (colon >= 0)
        cut.truncate(colon);
    // Trailing spaces and semicolons are chopped so that exactly one ";" ends the result.
    while (cut.endsWith(u';') || cut.endsWith(u' '))
        cut.chop(1);
    return cut + u';';
}

// The words after which a var section has ended.
const QStringList sectionEnds{QStringLiteral("begin"), QStringLiteral("const"), QStringLiteral("type"),
    QStringLiteral("function"), QStringLiteral("procedure")};

// The line's first word in lower case, letters only.
QString firstWord(const QString& line)
{
    const QString text = line.trimmed();
    qsizetype end = 0;
    while (end < text.size() && text.at(end).isLetter())
        ++end;
    return text.left(end).toLower();
}

QString afterFirstWord(const QString& line)
{
    const QString text = line.trimmed();
    return text.mid(firstWord(text).size());
}

// The names of the declarations on a line of a var section: "a, b: integer;
// c: string;" gives a, b and c; a comment ends the line.
QStringList declaredNames(const QString& text)
{
    QStringList names;
    // With no "//", indexOf gives -1 and left(-1) keeps the whole text.
    const QString code = text.left(text.indexOf(QLatin1String("//")));
    for (const QString& declaration : code.split(u';')) {
        const qsizetype colon = declaration.indexOf(u':');
        // A piece without ":" holds no declaration; this includes the empty text after the last
        // ";".
        if (colon < 0)
            continue;
        for (const QString& name : declaration.left(colon).split(u',')) {
            if (!name.trimmed().isEmpty())
                names.append(name.trimmed());
        }
    }
    return names;
}

}  // namespace

QString callText(const QString& header)
{
    const QString lower = header.trimmed().toLower();
    QString call = header.trimmed();
    const qsizetype function = lower.indexOf(QLatin1String("function"));
    const qsizetype procedure = lower.indexOf(QLatin1String("procedure"));
    if (function >= 0 && (procedure < 0 || function < procedure))
        call = functionPrefix + call.mid(function + 9);
    else if (procedure >= 0)
        call = call.mid(procedure + 10);
    // The loop stops before the last character, so a closing ";" stays while every inner one
    // becomes ",".
    for (qsizetype i = 0; i + 1 < call.size(); ++i) {
        if (call.at(i) == u';')
            call[i] = u',';
    }
    return call;
}

QString parameterHint(const QString& call)
{
    const qsizetype open = call.indexOf(u'(');
    const qsizetype close = call.lastIndexOf(u')');
    return open >= 0 && close > open ? call.mid(open + 1, close - open - 1) : QString();
}

QList<ParameterSpan> parameterSpans(const QString& call)
{
    QList<ParameterSpan> spans;
    // Separators after the last ")" are ignored, such as those of a result type. When there is no
    // ")", close is -1 and no spans come back.
    const qsizetype close = call.lastIndexOf(u')');
    for (qsizetype i = 0; i < close; ++i) {
        if (!startsParameter(call, i))
            continue;
        qsizetype begin = i + 1;
        qsizetype end = begin;
        // A span runs to the next separator or parenthesis, so it covers a whole declaration: "(a:
        // string, b: integer)" gives "a: string" and "b: integer".
        while (end < call.size() && !QStringLiteral(",;()").contains(call.at(end)))
            ++end;
        while (begin < end && call.at(begin).isSpace())
            ++begin;
        // A leading "var " is matched case-insensitively and skipped, so "(VAR b: integer)" starts
        // its span at "b".
        if (call.mid(begin, 4).compare(QLatin1String("var "), Qt::CaseInsensitive) == 0) {
            begin += 4;
            while (begin < end && call.at(begin).isSpace())
                ++begin;
        }
        while (end > begin && call.at(end - 1).isSpace())
            --end;
        // Empty spans are dropped, such as the one inside "Foo()".
        if (end > begin)
            spans.append({static_cast<int>(begin), static_cast<int>(end - begin)});
    }
    return spans;
}

QString replaceParameter(const QString& call, int i, const QString& value)
{
    // The spans are found again on every call, because an earlier replacement shifts the positions
    // of the later parameters.
    const QList<ParameterSpan> spans = parameterSpans(call);
    if (i < 0 || i >= spans.size())
        return call;
    const ParameterSpan span = spans.at(i);
    return call.left(span.start) + value + call.mid(span.start + span.length);
}

QString fillParameters(const QString& call, const QStringList& values)
{
    QString filled = call;
    // Value i replaces parameter i of the text as it stands after the earlier replacements:
    // "Foo(a: string, b: integer);" with x and y gives "Foo(x, y);".
    for (int i = 0; i < values.size(); ++i)
        filled = replaceParameter(filled, i, values.at(i));
    return filled;
}

QStringList scriptVariables(const QStringList& script)
{
    QStringList variables;
    bool inVarSection = false;
    for (const QString& line : script) {
        const QString word = firstWord(line);
        // A line starting with the word var opens a section, and a line starting with a word of
        // sectionEnds closes it. Any other line keeps the current state.
        if (word == QLatin1String("var"))
            inVarSection = true;
        else if (!word.isEmpty() && sectionEnds.contains(word))
            inVarSection = false;
        // A line holding ":=" is never read as a declaration, even inside a var section; it is
        // handled as an assignment below.
        if (inVarSection && !line.contains(QLatin1String(":="))) {
            for (const QString& name :
                declaredNames(word == QLatin1String("var") ? afterFirstWord(line) : line)) {
                if (!variables.contains(name))
                    variables.append(name);
            }
            continue;
        }
        const qsizetype assignment = line.indexOf(QLatin1String(":="));
        if (assignment < 0)
            continue;
        // A leading space lets a "for" at the line's start count as well.
        QString target = u' ' + line.left(assignment);
        // " then " is cut first and " for " second. "if a then b := 1" leaves "b", and "for i := 1
        // to 3 do" leaves "i".
        for (const QLatin1String word : {QLatin1String(" then "), QLatin1String(" for ")}) {
            const qsizetype at = target.lastIndexOf(word, -1, Qt::CaseInsensitive);
            if (at >= 0)
                target = target.mid(at + word.size());
        }
        target = target.trimmed();
        if (!target.isEmpty() && !variables.contains(target))
            variables.append(target);
    }
    return variables;
}

QStringList newVariables(const QStringList& given, const QStringList& variables)
{
    QStringList added;
    for (const QString& text : given) {
        const QString name = text.trimmed();
        // Names are compared as trimmed, case-sensitive text, so "X" and "x" count as different
        // variables.
        if (!name.isEmpty() && !variables.contains(name) && !added.contains(name))
            added.append(name);
    }
    return added;
}

QString dialogResult(const QString& call, const QStringList& newVariables, const QStringList& script)
{
    QString cleaned = cutAfterCall(call);
    // Both forms are removed case-insensitively: "Foo(var b, var c);" becomes "Foo(b, c);".
    cleaned.replace(QLatin1String("(var "), QLatin1String("("), Qt::CaseInsensitive);
    cleaned.replace(QLatin1String(" var "), QLatin1String(" "), Qt::CaseInsensitive);
    // New variables stand in the same block as the call, so they take its
    // indentation.
    const QString indent(callIndentation(script), u' ');
    QStringList lines;
    for (const QString& name : newVariables)
        lines.append(indent + name + QStringLiteral(":= //Add Var/Const;"));
    lines.append(indent + cleaned);
    // The empty last element makes the joined text end in "\n".
    lines.append(QString());
    return lines.join(u'\n');
}

}  // namespace mirabo::mousecode
