/*
 * Creates each palette QAction, with its caption and an optional tooltip, and this object owns
 * them all. The same action objects are then laid into the menu bar, the toolbar and the directory
 * list's context menu. setDirectoriesShown enables the directory commands and "Delete Function" in
 * opposite states and switches the toggle's hint between show and hide.
 */
#include "studio/mousecode_window/mousecode_actions.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QWidget>

namespace mirabo::mousecode_window {

namespace {

const QString showHint = QStringLiteral("Show Favourite Directorys");
const QString hideHint = QStringLiteral("Hide Favourite Directorys");

}  // namespace

MouseCodeActions::MouseCodeActions(QObject* parent)
    : QObject(parent)
{
    showDirectories = make(QStringLiteral("FuncDirs"), showHint);
    showDirectories->setCheckable(true);
    deleteFunction = make(QStringLiteral("Delete Function"));
    exit = make(QStringLiteral("Exit"));
    addDirectory = make(QStringLiteral("Add FuncDir"));
    removeDirectory = make(QStringLiteral("Rem FuncDir"));
    createDirectory = make(QStringLiteral("Create a New FuncDir"));
    removeDirectoryPopup = make(QStringLiteral("Rem Funcdir"));
    // Puts the actions into the palette state from the start: directory commands disabled, Delete
    // Function enabled, and the toggle carrying the "Show" hint.
    setDirectoriesShown(false);
}

QAction* MouseCodeActions::make(const QString& text, const QString& hint)
{
    auto* action = new QAction(text, this);
    // A shortcut on any of these actions fires only while the window holding the action is active.
    action->setShortcutContext(Qt::WindowShortcut);
    if (!hint.isEmpty())
        action->setToolTip(hint);
    return action;
}

void MouseCodeActions::buildMenus(QMenuBar* bar) const
{
    bar->addMenu(QStringLiteral("File"))->addActions({deleteFunction, exit});
    bar->addMenu(QStringLiteral("FuncDir"))->addActions({addDirectory, removeDirectory, createDirectory});
}

void MouseCodeActions::buildToolBar(QToolBar* bar) const
{
    bar->addAction(showDirectories);
}

void MouseCodeActions::buildDirectoryMenu(QWidget* list) const
{
    list->setContextMenuPolicy(Qt::ActionsContextMenu);
    list->addActions({addDirectory, removeDirectoryPopup});
}

void MouseCodeActions::setDirectoriesShown(bool shown)
{
    for (QAction* action : {addDirectory, removeDirectory, createDirectory, removeDirectoryPopup})
        action->setEnabled(shown);
    deleteFunction->setEnabled(!shown);
    showDirectories->setToolTip(shown ? hideHint : showHint);
}

}  // namespace mirabo::mousecode_window
