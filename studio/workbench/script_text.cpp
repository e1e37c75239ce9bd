/*
 * Text rules for a ScriptText that need no editor control: the default and blank scripts,
 * splitting template text into lines, inserting those lines above the caret or appending text to
 * the caret line, and the gutter width.
 */
#include "studio/workbench/script_text.h"

#include <algorithm>

namespace mirabo::studio {

QStringList defaultScript()
{
    return {QString(), QStringLiteral("begin"), QString(), QStringLiteral("end;")};
}

bool isBlankScript(const QStringList& script)
{
    return script.isEmpty() || script == QStringList{QString()}
    || script == QStringList{QString(), QString()};
}

QStringList templateLines(const QString& text)
{
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = plain.split(u'\n');
    // "a\nb\n" splits into "a", "b", "" and the trailing empty entry is dropped. An empty text
    // still yields one empty line because of the size > 1 test.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void insertLines(ScriptText& script, const QStringList& lines)
{
    // A caret beyond the last line inserts after it, and a negative caret inserts at the top.
    const int at = std::clamp(script.line, 0, static_cast<int>(script.lines.size()));
    for (int i = 0; i < lines.size(); ++i)
        script.lines.insert(at + i, lines[i]);
    script.line = at + static_cast<int>(lines.size());
}

void insertTemplate(ScriptText& script, const QString& text)
{
    insertLines(script, templateLines(text));
}

void appendTemplate(ScriptText& script, const QString& text, bool lineBreak)
{
    if (script.lines.isEmpty())
        script.lines.append(QString());
    // Clamped onto an existing line; an empty script received one empty line above, so the index
    // is always valid here.
    script.line = std::clamp(script.line, 0, static_cast<int>(script.lines.size()) - 1);
    script.lines[script.line] += text;
    if (!lineBreak) {
        script.column = static_cast<int>(script.lines[script.line].size());
        return;
    }
    script.lines.insert(script.line + 1, QString());
    ++script.line;
    script.column = 0;
}

int gutterWidth(int lineCount)
{
    // A script of up to 99 lines gets 20 pixels, up to 999 gets 40, and longer ones get 60.
    if (lineCount < 100)
        return 20;
    return lineCount < 1000 ? 40 : 60;
}

}  // namespace mirabo::studio
