/*
 * Builds each debugger command as a QAction owned by this object, with its caption, its shortcut
 * and a tooltip made from both. The debugger window then puts these actions into its menu, toolbar
 * and shortcut lists.
 */
#include "studio/debugger_window/debugger_actions.h"

namespace mirabo::studio {

namespace {

QAction* make(QObject* parent, const QString& text, const QKeySequence& shortcut)
{
    auto* action = new QAction(text, parent);
    action->setShortcut(shortcut);
    // The tooltip strips the mnemonic ampersand from a copy of the caption and adds the shortcut,
    // so "Step &Over" with F8 becomes "Step Over (F8)".
    action->setToolTip(QStringLiteral("%1 (%2)").arg(QString(text).remove(u'&'), shortcut.toString()));
    return action;
}

}  // namespace

DebuggerActions::DebuggerActions(QObject* parent)
    : QObject(parent)
    , stepOver(make(this, QStringLiteral("Step &Over"), Qt::Key_F8))
    , stepInto(make(this, QStringLiteral("Step &Into"), Qt::Key_F7))
    , runToCursor(make(this, QStringLiteral("Run to &Cursor"), Qt::Key_F4))
    , continueRun(make(this, QStringLiteral("&Continue"), Qt::Key_F9))
    // The main window's Program Reset has the same key.
    , reset(make(this, QStringLiteral("&Reset"), QKeySequence(Qt::CTRL | Qt::Key_F2)))
    , toggleBreakpoint(make(this, QStringLiteral("Toggle &Breakpoint"), Qt::Key_F5))
    , addWatch(make(this, QStringLiteral("Add &Watch"), QKeySequence(Qt::CTRL | Qt::Key_F5)))
    , removeWatch(make(this, QStringLiteral("Remove Watch"), Qt::Key_Delete))
{
}

}  // namespace mirabo::studio
