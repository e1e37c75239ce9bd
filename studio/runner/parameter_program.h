#pragma once

// The instruction language of an analysis object's parameter programs. A
// program moves a cursor (a line index, from -1, and a column, from 0) over
// the printout lines, selects a word or collects a column, and yields the
// value of its global parameter.
//
// Each program line may hold any of these keywords, anywhere in the line,
// with the dots as part of the keyword; the argument is always the text from
// column 23 (counted from 1), at most 5 characters (127 for FIND STRING):
//
//   GOTO LINE.............k   line := k, at least 0
//   FIND STRING...........s   from the current line on, the first line that
//                             contains s; column := its position, 0 and the
//                             line count when s is not found
//   GOTO RIGHT............k   column += k
//   GOTO LEFT.............k   column -= k
//   COLLECT UNTIL.........len the column cut of every line from the cursor on
//                             into the program's collected list (one blank
//                             per line without len); the value becomes blank
//   COLLECT ALL.........      every printout line appended to the list
//   SEL PARAMETER LENGHT..len the first word of the column cut; the value
//   LINEUP / LINEDOWN         line -= 1 / line += 1
//
// Keywords of one line apply in the order above. A line holding "  PAGE  "
// is a page header: the collecting and selecting instructions step over it.
// A line index outside the printout reads as an empty line.

#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace mirabo::studio {

// A numeric argument that is not a decimal integer. The analysis ends there;
// what earlier programs stored stays.
class AnalysisError : public std::runtime_error {
public:
    explicit AnalysisError(const QString& message)
        : std::runtime_error(message.toStdString())
        , message_(message)
    {
    }
    const QString& message() const { return message_; }

private:
    QString message_;
};

bool isPageHeader(const QString& line);

// A program runs only when its text (lines joined with CR LF, with a final
// CR LF) is longer than 10 characters.
bool isRunnableProgram(const QStringList& program);

struct ProgramContext {
    // The printout window's lines, fixed for the whole program.
    const QStringList& printout;
    // The collected list of the program's parameter.
    QStringList& collected;
    // In listening mode COLLECT UNTIL adds to what the list holds.
    bool listenMode = false;
    // Lets the user interface breathe while long printouts are collected.
    std::function<void()> processEvents;
};

// Runs the program of parameter n (1 to 32) and returns the value: n as text
// when the program never selects anything. Throws AnalysisError.
QString runParameterProgram(const QStringList& program, int n, ProgramContext& context);

}  // namespace mirabo::studio
