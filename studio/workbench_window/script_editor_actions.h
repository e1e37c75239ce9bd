#pragma once

// Every command of the script editor as one QAction, made in one place with
// its caption, shortcut and hint, and the menus and the toolbar laid out
// from them. The template menus are built from the template tables.

#include <QAction>
#include <QActionGroup>
#include <QObject>

class QMenuBar;
class QToolBar;

namespace mirabo::studio {

class ScriptEditorActions : public QObject {
    Q_OBJECT
public:
    explicit ScriptEditorActions(QObject* parent);

    // Edit
    QAction* undo;
    QAction* redo;
    QAction* cut;
    QAction* copy;
    QAction* paste;
    QAction* deleteSelection;
    QAction* deleteLine;
    QAction* selectAll;
    QAction* uppercase;
    QAction* lowercase;
    // Search
    QAction* find;
    QAction* replace;
    // Project
    QAction* syntaxCheck;
    QAction* debug;
    QAction* toggleBreakpoint;
    // Execute
    QAction* recordToObject;
    QAction* fromLogFile;
    QAction* fromClipboard;
    // Tools
    QAction* createVar;
    QAction* scriptDescription;
    QAction* resultHandling;
    // MouseCode: Create Program shows the palette (and brings it to the
    // front), MouseCode shows or hides it; addFunction adds the selection to
    // the current function directory (enabled only while text is selected).
    QAction* createProgram;
    QAction* mouseCode;
    QAction* addFunction;
    // Popupmenus: which template menu the text area's context menu shows.
    QActionGroup* popupChoice;
    QAction* pascalPopup;
    QAction* filePopup;
    QAction* terminalPopup;

    // Help
    QAction* helpIndex;
    QAction* functionHelp;

    // The Tools menu, for its template submenus.
    QMenu* toolsMenu = nullptr;

    void buildMenus(QMenuBar* bar);
    void buildToolBar(QToolBar* bar) const;

private:
    QAction* make(const QString& text, const QKeySequence& shortcut = {}, const QString& hint = {});
};

}  // namespace mirabo::studio
