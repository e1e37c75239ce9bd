#pragma once

// The call a chosen function becomes, and what the variable dialog ("Insert
// Command") works with: the parameters it walks, the script's variables it
// offers, and the text it hands back on Ok.

#include <QList>
#include <QString>
#include <QStringList>

namespace mirabo::mousecode {

// The call text of a header. A function header loses everything up to the
// end of its keyword and the character after it and gets "FunctionResult := "
// in front; a procedure header loses the same without a prefix. Every ";" but
// the last character becomes ",": "function Foo(a: string; var b: integer):
// string;" gives "FunctionResult := Foo(a: string, var b: integer): string;".
// The keyword that comes first in the header decides the kind, so a
// procedure whose name holds "function" stays a procedure.
QString callText(const QString& header);

// The parameter list shown as the dialog's hint: the text between the call's
// first "(" and its last ")", empty when it has none.
QString parameterHint(const QString& call);

// Where a parameter stands in a call text, without its leading spaces and
// "var ", up to the next "," ";" or ")".
struct ParameterSpan {
    int start = 0;
    int length = 0;

    bool operator==(const ParameterSpan&) const = default;
};
// The parameters in order: each "(" and each "," or ";" not followed by "="
// starts one, counted only up to the call's last ")"; empty ones ("Foo()")
// are not parameters.
QList<ParameterSpan> parameterSpans(const QString& call);
// The call with parameter i (from 0) replaced by the value; unchanged when
// there is no such parameter. The next parameter is parameterSpans() of the
// result at i + 1.
QString replaceParameter(const QString& call, int i, const QString& value);
// The parameters replaced by the values in order, as the dialog does when
// each is given in turn; extra values are ignored, missing ones leave the
// parameter as it was.
QString fillParameters(const QString& call, const QStringList& values);

// The variables the dialog offers: the distinct names the script assigns or
// declares, in the order they first appear. Assigned: of every line holding
// ":=", the trimmed text before it, taken after " then " or " for " where the
// line holds them (compared in lower case). Declared: the names of a var
// section ("var a, b: integer;" and the declarations on the lines after a
// line that starts with the word var, up to a line starting with begin,
// const, type, function or procedure); a header's "var" parameters are no
// var section.
QStringList scriptVariables(const QStringList& script);

// The names of the values given in the edit field that are not variables of
// the script yet, each once, in the order given.
QStringList newVariables(const QStringList& given, const QStringList& variables);

// The dialog's text on Ok: a line "name:= //Add Var/Const;" for each new
// variable, then the call cleaned (cut after its last ")" and ";" appended;
// without parentheses its result type is cut; "(var " and " var " lose their
// "var ") and indented by 10, 15, 19, 25 or 30 spaces when the script's last
// Ok marker carries the number 0 to 4 (by nothing otherwise), then an empty
// line. Lines are joined by "\n".
QString dialogResult(const QString& call, const QStringList& newVariables, const QStringList& script);

}  // namespace mirabo::mousecode
