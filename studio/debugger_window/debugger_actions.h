#pragma once

// Every command of the debugger window as one QAction with its caption and
// shortcut, made in one place.

#include <QAction>
#include <QObject>

namespace mirabo::studio {

class DebuggerActions : public QObject {
    Q_OBJECT
public:
    explicit DebuggerActions(QObject* parent);

    QAction* stepOver;
    QAction* stepInto;
    QAction* runToCursor;
    QAction* continueRun;
    QAction* reset;
    QAction* toggleBreakpoint;
    QAction* addWatch;
    QAction* removeWatch;
};

}  // namespace mirabo::studio
