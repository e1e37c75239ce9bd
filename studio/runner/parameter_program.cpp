/*
 * Interprets parameter programs line by line over a fixed printout. runParameterProgram builds one
 * Program per run and feeds it each instruction with its line number counted from 1. It returns
 * the value the program ends with. The Program keeps the cursor (line_ from -1, column_ from 0)
 * and value_ from one line to the next. The ProgramContext supplies the printout, the collected
 * list, the listening mode and the event hook. A bad numeric argument throws AnalysisError, which
 * names the parameter and the program line.
 */
#include "studio/runner/parameter_program.h"

#include "studio/runner/column_cut.h"

namespace mirabo::studio {

namespace {

constexpr qsizetype argumentColumn = 23;
constexpr qsizetype numberWidth = 5;
constexpr qsizetype searchWidth = 127;

const QString kGotoLine = QStringLiteral("GOTO LINE.............");
const QString kFindString = QStringLiteral("FIND STRING...........");
const QString kGotoRight = QStringLiteral("GOTO RIGHT............");
const QString kGotoLeft = QStringLiteral("GOTO LEFT.............");
const QString kCollectUntil = QStringLiteral("COLLECT UNTIL.........");
const QString kCollectAll = QStringLiteral("COLLECT ALL.........");
const QString kSelParameter = QStringLiteral("SEL PARAMETER LENGHT..");
const QString kLineUp = QStringLiteral("LINEUP");
const QString kLineDown = QStringLiteral("LINEDOWN");

class Program {
public:
    // value_ starts as n in text, so a program for parameter 7 that never selects returns "7".
    Program(int n, ProgramContext& context)
        : n_(n)
        , context_(context)
        , value_(QString::number(n))
    {
    }

    void apply(const QString& instruction, int lineNumber)
    {
        instruction_ = &instruction;
        lineNumber_ = lineNumber;
        // These are separate ifs rather than else-ifs, so a line holding several keywords applies
        // each of them in this fixed order, whatever their order in the line.
        if (has(kGotoLine)) {
            const long long k = number();
            line_ = k > 0 ? k : 0;
        }
        if (has(kFindString))
            findString(cutColumns(instruction, argumentColumn, searchWidth));
        if (has(kGotoRight))
            column_ += number();
        if (has(kGotoLeft))
            column_ -= number();
        if (has(kCollectUntil))
            collectUntil();
        if (has(kCollectAll))
            collectAll();
        if (has(kSelParameter))
            selectParameter();
        if (has(kLineUp))
            --line_;
        if (has(kLineDown))
            ++line_;
    }

    const QString& value() const { return value_; }

private:
    bool has(const QString& keyword) const { return instruction_->contains(keyword, Qt::CaseSensitive); }

    QString argument() const { return cutColumns(*instruction_, argumentColumn, numberWidth); }

    // A decimal integer, blanks before it allowed, as the platform's strict
    // conversion reads it.
    long long number() const
    {
        const QString text = argument();
        qsizetype i = 0;
        while (i < text.size() && text.at(i) == u' ')
            ++i;
        // A trace: "  -12" skips two blanks, notes the sign, reads 12 and returns -12; a blank or
        // a sign alone, or any blank after a digit, throws.
        const bool negative = i < text.size() && text.at(i) == u'-';
        if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+'))
            ++i;
        if (i == text.size())
            throwNotANumber(text);
        long long k = 0;
        for (; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c < u'0' || c > u'9')
                throwNotANumber(text);
            k = k * 10 + (c.unicode() - u'0');
        }
        return negative ? -k : k;
    }

    [[noreturn]] void throwNotANumber(const QString& text) const
    {
        throw AnalysisError(QStringLiteral("Parameter %1, program line %2: '%3' is not a valid integer value")
                                .arg(n_)
                                .arg(lineNumber_)
                                .arg(text));
    }

    QString lineAt(long long index) const
    {
        const QStringList& printout = context_.printout;
        // Reading outside the printout gives an empty line, so the starting cursor of -1 reads as
        // empty.
        if (index < 0 || index >= printout.size())
            return {};
        return printout.at(static_cast<qsizetype>(index));
    }

    void stepOverPageHeader()
    {
        if (isPageHeader(lineAt(line_)))
            ++line_;
    }

    // An empty search text is found nowhere.
    static qsizetype position(const QString& line, const QString& text)
    {
        // The position is counted from 1: a match at index 4 gives 5, and indexOf's -1 for no
        // match gives 0.
        return text.isEmpty() ? 0 : line.indexOf(text, 0, Qt::CaseSensitive) + 1;
    }

    void findString(const QString& text)
    {
        const long long count = context_.printout.size();
        while (line_ < count && position(lineAt(line_), text) == 0)
            ++line_;
        column_ = position(lineAt(line_), text);
    }

    void collectUntil()
    {
        QStringList& list = context_.collected;
        // Outside listening mode each COLLECT UNTIL starts the list afresh.
        if (!context_.listenMode)
            list.clear();
        // With no argument no number is read and each line contributes a single blank, so the list
        // still gets one entry per line.
        const bool cutting = !argument().isEmpty();
        const long long length = cutting ? number() : 0;
        const long long last = context_.printout.size() - 1;
        do {
            QString cut = QStringLiteral(" ");
            if (cutting) {
                stepOverPageHeader();
                cut = cutColumns(lineAt(line_), column_, length);
            }
            list.append(cut);
            ++line_;
        } while (line_ < last);
        value_ = QStringLiteral(" ");
    }

    void collectAll()
    {
        // Ignores the cursor and does not clear the list; the event hook runs after each line when
        // it is set.
        for (const QString& line : context_.printout) {
            context_.collected.append(line);
            if (context_.processEvents)
                context_.processEvents();
        }
    }

    void selectParameter()
    {
        const long long length = number();
        stepOverPageHeader();
        QString cut = cutColumns(lineAt(line_), column_, length);
        // Drops leading blanks and stops at the next blank: a cut of "  AB CD" gives "AB", and a
        // cut of only blanks gives an empty value.
        if (!cut.isEmpty()) {
            qsizetype start = 0;
            while (start < cut.size() && cut.at(start) == u' ')
                ++start;
            const qsizetype blank = cut.indexOf(u' ', start);
            cut = cut.mid(start, blank < 0 ? -1 : blank - start);
        }
        value_ = cut;
    }

    const int n_;
    ProgramContext& context_;
    QString value_;
    long long line_ = -1;
    long long column_ = 0;
    const QString* instruction_ = nullptr;
    int lineNumber_ = 0;
};

}  // namespace

bool isPageHeader(const QString& line)
{
    return line.contains(QLatin1String("  PAGE  "), Qt::CaseSensitive);
}

bool isRunnableProgram(const QStringList& program)
{
    // Each line counts 2 extra for its CR LF: "begin" alone is 7 and does not run, while "begin"
    // and "end;" make 13 and do run.
    qsizetype length = 0;
    for (const QString& line : program)
        length += line.size() + 2;
    return length > 10;
}

QString runParameterProgram(const QStringList& program, int n, ProgramContext& context)
{
    Program run(n, context);
    int lineNumber = 0;
    // Pre-increment numbers the lines from 1 for error messages.
    for (const QString& instruction : program)
        run.apply(instruction, ++lineNumber);
    return run.value();
}

}  // namespace mirabo::studio
