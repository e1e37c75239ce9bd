/*
 * Creates every script editor command as a QAction owned by this object and then arranges those
 * actions in the menu bar and the toolbar. buildMenus and buildToolBar only place actions that the
 * constructor has already made, and both can show the same action, so a menu entry and its toolbar
 * button trigger the same QAction. buildMenus also keeps the Tools menu so template submenus can
 * be added to it afterwards. The three popup choices form one exclusive group, with the Pascal
 * choice checked from the start.
 */
#include "studio/workbench_window/script_editor_actions.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>

namespace mirabo::studio {

ScriptEditorActions::ScriptEditorActions(QObject* parent)
    : QObject(parent)
{
    // The third argument becomes the tooltip; actions made without it keep Qt's default tooltip,
    // which is the caption.
    undo = make(QStringLiteral("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z), QStringLiteral("Undo"));
    redo = make(
        QStringLiteral("Redo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QStringLiteral("Redo"));
    cut = make(QStringLiteral("Cut"), QKeySequence(Qt::CTRL | Qt::Key_X), QStringLiteral("Cut"));
    copy = make(QStringLiteral("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C), QStringLiteral("Copy"));
    paste = make(QStringLiteral("Paste"), QKeySequence(Qt::CTRL | Qt::Key_V), QStringLiteral("Paste"));
    deleteSelection
        = make(QStringLiteral("Delete"), QKeySequence(Qt::CTRL | Qt::Key_Delete), QStringLiteral("Delete"));
    // The leading spaces are part of the caption and show in the menu. No hint is passed, so the
    // tooltip is the caption.
    deleteLine = make(QStringLiteral("  Delete Line"), QKeySequence(Qt::CTRL | Qt::Key_E));
    selectAll = make(
        QStringLiteral("  Select All"), QKeySequence(Qt::CTRL | Qt::Key_A), QStringLiteral("SelectAll"));
    uppercase = make(QStringLiteral("Uppercase"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A),
        QStringLiteral("Uppercase"));
    lowercase = make(QStringLiteral("LowerCase"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_B),
        QStringLiteral("Lowercase"));
    find = make(QStringLiteral("Find"), QKeySequence(Qt::CTRL | Qt::Key_F), QStringLiteral("Find"));
    replace = make(QStringLiteral("Replace"), QKeySequence(Qt::CTRL | Qt::Key_R), QStringLiteral("Replace"));
    syntaxCheck = make(
        QStringLiteral("Syntax Check"), QKeySequence(Qt::CTRL | Qt::Key_F9), QStringLiteral("Syntax Check"));
    debug = make(QStringLiteral("Debug"));
    toggleBreakpoint = make(QStringLiteral("Toggle Breakpoint"), QKeySequence(Qt::Key_F5));
    // Checkable, so its menu entry and toolbar button both show whether recording into the object
    // is on.
    recordToObject = make(QStringLiteral("Record to Object"), {}, QStringLiteral("Record To Object"));
    recordToObject->setCheckable(true);
    fromLogFile = make(QStringLiteral("From LogFile To Object"));
    fromClipboard = make(QStringLiteral("From ClipBoard To Object"));
    createVar = make(QStringLiteral("CreateVar"));
    scriptDescription = make(QStringLiteral("Create Script Description"));
    resultHandling = make(QStringLiteral("Command with selectable result handling"));
    createProgram = make(QStringLiteral("Create Program"));
    mouseCode = make(QStringLiteral("MouseCode"), {}, QStringLiteral("MouseCode"));
    addFunction = make(QStringLiteral("Add New Function/Procedure for MouseCode"), {},
        QStringLiteral("Add New Function/Procedure for MouseCode"));
    // Starts disabled, since a newly built editor has no selection.
    addFunction->setEnabled(false);
    // Pictures keep the two buttons small enough for the toolbar's one row.
    mouseCode->setIcon(QApplication::style()->standardIcon(QStyle::SP_FileDialogListView));
    addFunction->setIcon(QApplication::style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    helpIndex = make(QStringLiteral("Index"));
    functionHelp = make(QStringLiteral("Help on Function"), QKeySequence(Qt::Key_F1),
        QStringLiteral("The manual's entry of the function at the caret"));

    // A QActionGroup is exclusive by default, so checking one popup choice unchecks the other two.
    popupChoice = new QActionGroup(this);
    pascalPopup = make(QStringLiteral("Pascalpopup"));
    filePopup = make(QStringLiteral("File Routines popup"));
    terminalPopup = make(QStringLiteral("CorvanePopup"));
    for (QAction* choice : {pascalPopup, filePopup, terminalPopup}) {
        choice->setCheckable(true);
        popupChoice->addAction(choice);
    }
    // Without this, no choice would be checked until the user picks one.
    pascalPopup->setChecked(true);
}

// Every action is parented to this object, so it lives as long as the object does. An empty key
// sequence leaves the action with no shortcut.
QAction* ScriptEditorActions::make(const QString& text, const QKeySequence& shortcut, const QString& hint)
{
    auto* action = new QAction(text, this);
    action->setShortcut(shortcut);
    // The editor's shortcuts act only inside its own window.
    action->setShortcutContext(Qt::WindowShortcut);
    // An empty hint keeps Qt's default tooltip rather than setting a blank one.
    if (!hint.isEmpty())
        action->setToolTip(hint);
    return action;
}

void ScriptEditorActions::buildMenus(QMenuBar* bar)
{
    // The separators divide the Edit menu into history, clipboard and selection, and case.
    QMenu* edit = bar->addMenu(QStringLiteral("Edit"));
    edit->addActions({undo, redo});
    edit->addSeparator();
    edit->addActions({cut, copy, paste, deleteSelection, deleteLine, selectAll});
    edit->addSeparator();
    edit->addActions({uppercase, lowercase});
    bar->addMenu(QStringLiteral("Search"))->addActions({find, replace});
    bar->addMenu(QStringLiteral("Project"))->addActions({syntaxCheck, debug, toggleBreakpoint});
    bar->addMenu(QStringLiteral("Execute"))->addActions({recordToObject, fromLogFile, fromClipboard});
    // Stored so template submenus can be appended later; it stays null until buildMenus has run.
    toolsMenu = bar->addMenu(QStringLiteral("Tools"));
    toolsMenu->addActions({createProgram, mouseCode, addFunction});
    toolsMenu->addSeparator();
    toolsMenu->addActions({createVar, scriptDescription, resultHandling});
    bar->addMenu(QStringLiteral("Popupmenus"))->addActions({pascalPopup, filePopup, terminalPopup});
    bar->addMenu(QStringLiteral("Help"))->addActions({helpIndex, functionHelp});
}

void ScriptEditorActions::buildToolBar(QToolBar* bar) const
{
    // The toolbar repeats some menu actions and leaves out the Project, Tools and Help entries
    // other than syntaxCheck, mouseCode and addFunction.
    bar->addActions({undo, redo, cut, copy, paste, deleteSelection, selectAll, uppercase, lowercase});
    bar->addSeparator();
    bar->addActions({recordToObject, syntaxCheck, find, replace, mouseCode, addFunction});
}

}  // namespace mirabo::studio
