#pragma once

// What recording and import take out of a printout or a log line, and the
// script a recorded command object carries. Pure text rules, shared by the
// studio's recorder, its log and clipboard import and mirabo-seq import.

#include <QString>
#include <QStringList>

namespace mirabo::studio {

// The command typed after the exchange's prompt: from just after the last
// "<" before the first ";" up to and including that ";" (from the start when
// no "<" precedes it). Without any ";", from just after the last "<" to the
// end of the text.
QString pickCommand(const QString& text);

// The thirteen lines of the script a recorded command object runs: it sends
// the command and pauses the sequence when the exchange does not accept it.
QStringList recordedScript(const QString& command);

// A printout list as one text: each line followed by CR LF.
QString printoutText(const QStringList& lines);

// The printout is complete for the recorder: it holds END or EXECUTED
// followed by CR LF, or is exactly ":".
bool recordedPrintoutComplete(const QString& text);

// The printout ends listening mode: it holds ORDERED followed by CR LF.
bool listeningEnds(const QString& text);

}  // namespace mirabo::studio
