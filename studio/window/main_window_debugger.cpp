// The main window's debugger: the breakpoints live as long as the window, so
// they survive closing and reopening any script window, and the debugger
// window is made once, hidden, to be shown at the first stop, and goes with
// the main window.
#include "studio/debugger_window/debugger_window.h"
#include "studio/window/main_window.h"

namespace mirabo::studio {

void MainWindow::buildDebugger()
{
    debugger_ = std::make_unique<ScriptDebugger>(*session_, breakpoints_);
    // A window of its own, not a child of this one: it is activated and
    // takes its keys apart from the main window while a run waits in it.
    debuggerWindow_ = new DebuggerWindow(*debugger_, breakpoints_);
    connect(this, &QObject::destroyed, debuggerWindow_, [window = debuggerWindow_] { delete window; });
}

}  // namespace mirabo::studio
