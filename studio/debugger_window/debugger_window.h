#pragma once

// The debugger window: a read-only view of the script with its breakpoints
// in the margin and the line it is paused at marked, the step commands, the
// watch list and the call stack. It shows every stop of the debugger, so it
// opens by itself when a run from the main window reaches a breakpoint, and
// it opens on a given source for the editor's Debug command.

#include <QMainWindow>
#include <QString>

#include "studio/debugger/script_debugger.h"
#include "studio/debugger_window/debugger_actions.h"

class QLineEdit;
class QListWidget;
class QTreeWidget;
class QsciScintilla;

namespace mirabo::studio {

class ScriptBreakpoints;

class DebuggerWindow : public QMainWindow {
    Q_OBJECT
public:
    // The breakpoint key of a source opened without an object.
    static inline const QString sourceKey = QStringLiteral("DEBUG");

    DebuggerWindow(ScriptDebugger& debugger, ScriptBreakpoints& breakpoints, QWidget* parent = nullptr);

    // Shows the source and runs it step by step from its first statement,
    // with the breakpoints stored under the key. False while another script
    // is under the debugger.
    bool openOn(const QString& source, const QString& key = sourceKey);
    // Shows an object's script without running it, so its breakpoints can
    // be set before a run reaches it.
    void showScript(const QString& source, const QString& key);

    DebuggerActions& actions() { return *actions_; }
    QsciScintilla* view() const { return view_; }
    QTreeWidget* watchList() const { return watches_; }
    QLineEdit* watchName() const { return watchName_; }
    QListWidget* callStack() const { return stack_; }
    // The breakpoint key of the script shown.
    const QString& key() const { return key_; }
    // Counted from 1; 0 while not paused.
    int pausedLine() const { return pausedLine_; }
    // The lines with a breakpoint marker in the margin, counted from 1.
    QList<int> markedBreakpoints() const;
    // The word at the caret, which Add Watch takes when no name is typed.
    QString wordAtCaret() const;

signals:
    // The line the shown script is paused at, 0 when it goes on.
    void pausedLineChanged(int line);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildLayout();
    void connectActions();
    void showStop(const DebugStop& stop);
    void leaveStop();
    void showBreakpoints();
    void showWatches(const QList<WatchValue>& values);
    void addWatch();
    void removeWatch();
    void toggleAtCaret();
    int caretLine() const;
    void setPausedLine(int line);

    ScriptDebugger& debugger_;
    ScriptBreakpoints& breakpoints_;
    DebuggerActions* actions_;
    QsciScintilla* view_ = nullptr;
    QTreeWidget* watches_ = nullptr;
    QLineEdit* watchName_ = nullptr;
    QListWidget* stack_ = nullptr;
    QString key_ = sourceKey;
    int pausedLine_ = 0;
};

}  // namespace mirabo::studio
