#pragma once

// Every command of the main window as one QAction, made in one place with
// its caption, shortcut and hint, and the menus and the toolbar laid out from
// them. Entries kept for files and habits of older versions exist but are
// invisible.

#include <QAction>
#include <QActionGroup>
#include <QList>
#include <QObject>

class QMenuBar;
class QToolBar;

namespace mirabo::studio {

class StudioActions : public QObject {
    Q_OBJECT
public:
    explicit StudioActions(QObject* parent);

    // File
    QAction* newSequence;
    QAction* save;
    QAction* saveAs;
    QAction* exit;
    // Edit
    QAction* select;
    QAction* copy;
    QAction* paste;
    QAction* undo;
    QAction* redo;
    QAction* findObject;
    QAction* imageToPaint;
    QAction* sequenceWizard;
    QAction* codeToWizard;
    // Options (a hidden menu)
    QAction* insertNewObjects;
    QAction* printoutWindowVisible;
    // Execute
    QAction* runFromStart;
    QAction* runFromSelected;
    QAction* programReset;
    QAction* record;
    QAction* fromLogFile;
    QAction* fromClipboard;
    QAction* makeInstructions;
    QAction* listeningMode;
    QAction* execExe;
    // Tools
    QAction* navigate;
    QAction* zoomIn;
    QAction* zoomOut;
    QAction* zoomFit;
    // The channel menu: Channel1 … Channel9, one checked at most.
    QList<QAction*> channels;
    // Sequences
    QAction* addSequence;
    QAction* insertSequence;
    QAction* deleteSequence;
    QAction* toggleSimulation;
    // Settings
    QAction* setup;
    QAction* addFavourite;
    QAction* removeFavourite;
    QAction* createFavourite;
    QAction* sequencePath;
    QAction* httpServerSettings;
    // Help
    QAction* about;
    QAction* index;
    // Toolbar only
    QAction* favourites;
    QAction* stop;
    QAction* pause;
    QAction* play;
    QAction* recordButton;
    // The HTTP remote control: the toolbar's toggle (checked while the
    // server is on) and the Settings entry that shows the server window.
    QAction* httpServerToggle;
    QAction* httpServerWindow;
    // The editor's tool buttons; each carries its tool's number as data.
    QActionGroup* tools;
    QAction* connectTool;
    QAction* selectTool;
    QAction* moveTool;
    QAction* groupSelectTool;
    QAction* moveGroupTool;
    QAction* deleteTool;
    QAction* viewNoteTool;
    QAction* editScriptTool;
    // The insert buttons of the three kinds an operator adds.
    QAction* insertCommand;
    QAction* insertAnalyze;
    QAction* insertSequenceObject;

    QMenu* sequencesMenu = nullptr;
    QMenu* channelMenu = nullptr;

    void buildMenus(QMenuBar* bar);
    // The toolbar's two rows: the editing tools, then the file, navigation
    // and run buttons; the window adds its check box and labels to the
    // second.
    void buildToolBars(QToolBar* editing, QToolBar* running);
    // Every action, for tests and for the window's shortcuts.
    QList<QAction*> all() const;

private:
    QAction* make(const QString& text, const QKeySequence& shortcut = {}, bool visible = true);
    QAction* makeTool(const QString& text, int tool);
    QList<QAction*> all_;
};

}  // namespace mirabo::studio
