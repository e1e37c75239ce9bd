// The script editor's marks: the error of a syntax check or a run, the
// breakpoints and the paused line.
#include <Qsci/qsciscintilla.h>

#include <QLabel>
#include <algorithm>

#include "studio/workbench_window/script_editor_window.h"
#include "studio/workbench_window/script_marks.h"

namespace mirabo::studio {

using namespace script_marks;

void ScriptEditorWindow::clearError()
{
    // Removes the error marker from every line and clears the error indicator from the start of
    // the text to the end of the last line.
    text_->markerDeleteAll(errorMarker);
    text_->clearIndicatorRange(
        0, 0, std::max(text_->lines() - 1, 0), text_->lineLength(text_->lines() - 1), errorIndicator);
}

void ScriptEditorWindow::showScriptError(const QString& message, int line, int column)
{
    clearError();
    const int row = std::clamp(line - 1, 0, std::max(text_->lines() - 1, 0));
    const int lineLength = text_->text(row).remove(u'\n').remove(u'\r').size();
    const int from = std::clamp(column - 1, 0, static_cast<int>(lineLength));
    int to = from;
    const QString lineText = text_->text(row);
    // The highlight runs from the column up to the next white space. At a space it covers one
    // character, and at the end of a line it covers none.
    while (to < lineLength && !lineText[to].isSpace())
        ++to;
    if (to == from)
        to = std::min(from + 1, static_cast<int>(lineLength));
    text_->markerAdd(row, errorMarker);
    text_->fillIndicatorRange(row, from, row, to, errorIndicator);
    text_->setCursorPosition(row, from);
    text_->ensureLineVisible(row);
    text_->setFocus();
    showMessage(message);
}

int ScriptEditorWindow::errorLine() const
{
    // Marker masks hold one bit per marker number. The result is the first error line counted from
    // 1, or 0 when there is none.
    const int line = text_->markerFindNext(0, 1 << errorMarker);
    return line < 0 ? 0 : line + 1;
}

bool ScriptEditorWindow::syntaxCheck()
{
    clearError();
    // The caret goes to the top first, so after a clean check it stays there.
    text_->setCursorPosition(0, 0);
    text_->setFocus();
    engine_.setSource(text_->text().toStdString());
    try {
        engine_.compile();
    } catch (const script::Error& e) {
        // The source is cleared on both paths before the result is shown.
        engine_.clearSource();
        showScriptError(QString::fromStdString(e.what()), e.line, e.column);
        return false;
    }
    engine_.clearSource();
    showMessage(QStringLiteral("Syntax Check Ok"));
    return true;
}

QList<int> ScriptEditorWindow::breakpointLines() const
{
    QList<int> lines;
    // Walks the markers from the top, so the lines come out in ascending order, counted from 1.
    for (int line = text_->markerFindNext(0, 1 << breakpointMarker); line >= 0;
         line = text_->markerFindNext(line + 1, 1 << breakpointMarker))
        lines << line + 1;
    return lines;
}

void ScriptEditorWindow::setBreakpointLines(const QList<int>& lines)
{
    text_->markerDeleteAll(breakpointMarker);
    // Lines outside the current text are dropped rather than clamped.
    for (int line : lines)
        if (line >= 1 && line <= text_->lines())
            text_->markerAdd(line - 1, breakpointMarker);
    reportBreakpoints();
}

void ScriptEditorWindow::toggleBreakpoint(int line)
{
    if (line < 1 || line > text_->lines())
        return;
    if (text_->markersAtLine(line - 1) & (1 << breakpointMarker))
        text_->markerDelete(line - 1, breakpointMarker);
    else
        text_->markerAdd(line - 1, breakpointMarker);
    reportBreakpoints();
}

void ScriptEditorWindow::reportBreakpoints()
{
    const QList<int> lines = breakpointLines();
    // breakpointsChanged is sent only when the list differs from the last one reported, so setting
    // the same lines again is silent.
    if (lines == reportedBreakpoints_)
        return;
    reportedBreakpoints_ = lines;
    emit breakpointsChanged();
}

void ScriptEditorWindow::markPausedLine(int line)
{
    text_->markerDeleteAll(pausedLineMarker);
    text_->markerDeleteAll(pausedArrowMarker);
    // Both paused markers were already removed, so a line of 0 or one outside the text just clears
    // the pause mark.
    if (line < 1 || line > text_->lines())
        return;
    text_->markerAdd(line - 1, pausedLineMarker);
    text_->markerAdd(line - 1, pausedArrowMarker);
    text_->ensureLineVisible(line - 1);
}

}  // namespace mirabo::studio
