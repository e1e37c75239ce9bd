#pragma once

// Stops scripts at their breakpoints and lets the operator step through them.
// It drives the engine's debugger for the scripts the runner starts (those
// of objects with breakpoints) and for a source opened by the editor's Debug
// command. At every stop it reports the line, the call stack and the watch
// values, and waits in a nested event loop, so the windows stay responsive,
// until the operator chooses how to go on. Stop and Program Reset of the main
// window end the wait too.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

#include "studio/script/script_bridge.h"

namespace mirabo::studio {

class ScriptBreakpoints;
class Session;

struct DebugFrame {
    // Empty for the main block.
    QString routine;
    int line = 0;
    bool operator==(const DebugFrame&) const = default;
};

struct WatchValue {
    QString expression;
    // The value as writeln shows it, or why the expression does not
    // evaluate.
    QString value;
    bool ok = false;
};

struct DebugStop {
    // The breakpoint key of the script (ScriptBreakpoints::key), or the
    // key a source was opened under.
    QString key;
    QString source;
    // Counted from 1.
    int line = 0;
    // Innermost first.
    QList<DebugFrame> stack;
    QList<WatchValue> watches;
};

class ScriptDebugger : public QObject, private ScriptRunWatcher {
    Q_OBJECT
public:
    ScriptDebugger(Session& session, ScriptBreakpoints& breakpoints);
    ~ScriptDebugger() override;

    QStringList watches() const { return watches_; }
    void addWatch(const QString& expression);
    void removeWatch(int index);

    bool isPaused() const { return paused_; }
    // The last stop; valid while paused.
    const DebugStop& lastStop() const { return stop_; }
    // A script under the debugger is running (or paused).
    bool isActive() const { return active_; }

    // How a paused script goes on.
    void stepOver();
    void stepInto();
    // Goes on to the line as if it held a breakpoint that is gone after.
    void runToCursor(int line);
    void continueRun();
    // Abandons the script, as Program Reset does.
    void reset();

    // Runs the source outside any sequence run, stopping before its first
    // statement and at the breakpoints stored under the key. False when a
    // script is running already. A compile or run-time error ends it and
    // is what finished() reports.
    bool runSource(const QString& source, const QString& key);

signals:
    void paused(const mirabo::studio::DebugStop& stop);
    void resumed();
    // A source run by runSource ended; the error text is empty when it
    // ran to its end or was reset.
    void finished(const QString& error);

private:
    enum class Choice { StepOver, StepInto, RunToCursor, Continue, Reset };

    void scriptStarting(const SequenceObject& object) override;
    void scriptEnded() override;
    void resetRequested() override;

    script::DebugAction stopAt(int line);
    void begin(const QString& key, const QString& source);
    void end();
    void loadBreakpoints();
    void breakpointsChanged(const QString& key);
    void evaluateWatches();
    void choose(Choice choice);

    Session& session_;
    ScriptBreakpoints& breakpoints_;
    QStringList watches_;
    DebugStop stop_;
    std::optional<Choice> choice_;
    int cursorLine_ = 0;
    // The line run to cursor stops at, when it is no breakpoint of its own.
    int temporaryLine_ = 0;
    bool active_ = false;
    // The active script belongs to a sequence run, which Stop ends.
    bool fromRun_ = false;
    bool paused_ = false;
    bool resetRequested_ = false;
};

}  // namespace mirabo::studio
