// The main window's debugger: the breakpoints live as long as the window, so
// they survive closing and reopening any script window, and the debugger
// window is made once, hidden, to be shown at the first stop.
#include "studio/debugger_window/debugger_window.h"
#include "studio/window/main_window.h"

namespace mirabo::studio {

void MainWindow::buildDebugger()
{
    debugger_ = std::make_unique<ScriptDebugger>(*session_, breakpoints_);
    debuggerWindow_ = new DebuggerWindow(*debugger_, breakpoints_, this);
}

}  // namespace mirabo::studio
