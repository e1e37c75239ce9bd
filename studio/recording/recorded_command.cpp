/*
 * Text rules for recording, with no state between calls. pickCommand cuts the typed command out of
 * a printout or log line. recordedScript builds the script lines a recorded command object runs.
 * printoutText, recordedPrintoutComplete and listeningEnds join and test the printout lines the
 * recorder collects.
 */
#include "studio/recording/recorded_command.h"

namespace mirabo::studio {

QString pickCommand(const QString& text)
{
    const qsizetype semicolon = text.indexOf(QLatin1Char(';'));
    // lastIndexOf gives -1 when there is no "<", so +1 starts at 0 and the whole text comes back.
    if (semicolon < 0)
        return text.mid(text.lastIndexOf(QLatin1Char('<')) + 1);
    const qsizetype prompt = text.lastIndexOf(QLatin1Char('<'), semicolon);
    // Example: "<DISPSUB;\r\nEXECUTED" has ";" at 8 and "<" at 0, giving mid(1, 8) = "DISPSUB;".
    // Without "<", prompt is -1 and the pick runs from index 0 through the ";".
    return text.mid(prompt + 1, semicolon - prompt);
}

QStringList recordedScript(const QString& command)
{
    // Quoted once and used twice, in the comment line and in the Command assignment.
    const QString quoted = QLatin1Char('\'') + command + QLatin1Char('\'');
    return {
        QStringLiteral("     begin"),
        QStringLiteral("          //Handling of command: ") + quoted,
        QStringLiteral("          Command:=") + quoted,
        QStringLiteral("          Result:=SendCommand(Command);"),
        QStringLiteral("          if pos('NOT ACCEPTED',Result)=0 then"),
        QStringLiteral("          begin"),
        QStringLiteral("          //Insert code for handling command below"),
        QStringLiteral("          end"),
        QStringLiteral("          else"),
        QStringLiteral("          begin"),
        QStringLiteral("               PauseSequence;"),
        QStringLiteral("          end;"),
        QStringLiteral("     end;"),
    };
}

QString printoutText(const QStringList& lines)
{
    QString text;
    // The last line gets CR LF too, so the tests below that look for a word followed by CR LF also
    // match it there.
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

bool recordedPrintoutComplete(const QString& text)
{
    return text.contains(QStringLiteral("END\r\n")) || text.contains(QStringLiteral("EXECUTED\r\n"))
        || text == QStringLiteral(":");
}

bool listeningEnds(const QString& text)
{
    return text.contains(QStringLiteral("ORDERED\r\n"));
}

}  // namespace mirabo::studio
