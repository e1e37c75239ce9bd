/*
 * Creates every QAction of the main window once, in the constructor, keeping each in a public
 * member and in all_. buildMenus and buildToolBars only place those same objects, so an action
 * shown both in a menu and on a toolbar shares one checked state, enabled state and shortcut. All
 * actions are children of this object and are deleted with it. The editor's mode buttons go
 * through makeTool into the exclusive-optional group tools, each storing its tool number as data,
 * while the channel entries store 1 to 9 and the insert buttons a character. sequencesMenu and
 * channelMenu stay null until buildMenus has run.
 */
#include "studio/window/studio_actions.h"

#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace mirabo::studio {

namespace {

// The numbers the editor gives its tools.
constexpr int connectMode = 23;
constexpr int selectMode = 27;
constexpr int moveMode = 22;
constexpr int groupSelectMode = 28;
constexpr int moveGroupMode = 29;
constexpr int deleteMode = 24;
constexpr int viewNoteMode = 25;
constexpr int editScriptMode = 33;

}  // namespace

StudioActions::StudioActions(QObject* parent)
    : QObject(parent)
{
    newSequence = make(QStringLiteral("New Seq"), QKeySequence(Qt::CTRL | Qt::Key_N));
    save = make(QStringLiteral("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S));
    saveAs = make(QStringLiteral("Save &as..."));
    exit = make(QStringLiteral("E&xit"));

    select = make(QStringLiteral("Select"));
    copy = make(QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
    paste = make(QStringLiteral("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
    undo = make(QStringLiteral("&Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    redo = make(QStringLiteral("&Redo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    findObject = make(QStringLiteral("&Find object..."), QKeySequence(Qt::CTRL | Qt::Key_F));
    // An empty key sequence leaves these without a shortcut and false hides them; they still sit
    // in their menu and in all().
    imageToPaint = make(QStringLiteral("Image to Paint.exe"), {}, false);
    sequenceWizard = make(QStringLiteral("Sequense Wisard"), {}, false);
    codeToWizard = make(QStringLiteral("Code to Wisard"), {}, false);

    insertNewObjects = make(QStringLiteral("Insert new objects"));
    // Starts checked; buildMenus hides the Options menu that holds it, so no menu entry lets the
    // user untick it.
    insertNewObjects->setCheckable(true);
    insertNewObjects->setChecked(true);
    printoutWindowVisible = make(QStringLiteral("Printoutwindow visible"));
    printoutWindowVisible->setCheckable(true);

    runFromStart = make(QStringLiteral("Run from Start"), QKeySequence(Qt::Key_F9));
    runFromSelected = make(QStringLiteral("Run from Selected Object"));
    programReset = make(QStringLiteral("Program Reset"), QKeySequence(Qt::CTRL | Qt::Key_F2));
    record = make(QStringLiteral("Record"));
    fromLogFile = make(QStringLiteral("From log file to sequence"));
    fromClipboard = make(QStringLiteral("From Clipboard to sequence"));
    makeInstructions = make(QStringLiteral("Make Instr."), {}, false);
    listeningMode = make(QStringLiteral("Listening Mode"), {}, false);
    execExe = make(QStringLiteral("Execexe"), {}, false);

    navigate = make(QStringLiteral("Navigate"));
    navigate->setToolTip(QStringLiteral("Navigate"));
    zoomIn = make(QStringLiteral("Zoom &In"), QKeySequence(Qt::CTRL | Qt::Key_Equal));
    zoomOut = make(QStringLiteral("Zoom &Out"), QKeySequence(Qt::CTRL | Qt::Key_Minus));
    zoomFit = make(QStringLiteral("Zoom to &Fit"), QKeySequence(Qt::CTRL | Qt::Key_0));

    // Each channel stores its number as data, so a handler reads data().toInt() to learn which of
    // 1 to 9 was chosen.
    for (int n = 1; n <= 9; ++n) {
        QAction* channel = make(QStringLiteral("Channel%1").arg(n));
        channel->setCheckable(true);
        channel->setData(n);
        channels.append(channel);
    }

    addSequence = make(QStringLiteral("Add Sequence"));
    insertSequence = make(QStringLiteral("Insert Sequence"));
    deleteSequence = make(QStringLiteral("Delete Selected Sequence"));
    toggleSimulation = make(QStringLiteral("Toggle Simulation Mode"));

    setup = make(QStringLiteral("Setup"));
    addFavourite = make(QStringLiteral("Add Favourite Directory"));
    removeFavourite = make(QStringLiteral("Remove Favourite Directory"));
    createFavourite = make(QStringLiteral("Create New Favourite Directory"));
    // Hidden like the legacy Edit entries; the visible Settings items and the HTTP toolbar toggle
    // are created just after.
    sequencePath = make(QStringLiteral("SequencePath"), {}, false);
    httpServerSettings = make(QStringLiteral("HTTPServerSettings"), {}, false);
    httpServerWindow = make(QStringLiteral("HTTP Server..."));
    httpServerToggle = make(QStringLiteral("HTTP"));
    httpServerToggle->setCheckable(true);
    httpServerToggle->setToolTip(QStringLiteral("HTTPServer Toggle ON/OFF"));

    about = make(QStringLiteral("About"));
    index = make(QStringLiteral("Index"));

    favourites = make(QStringLiteral("Favourites"));
    favourites->setCheckable(true);
    favourites->setToolTip(QStringLiteral("Show Favourite Directorys"));
    stop = make(QStringLiteral("Stop"));
    stop->setToolTip(QStringLiteral("Stop the sequence before next object which is executed"));
    pause = make(QStringLiteral("Pause"));
    pause->setCheckable(true);
    pause->setToolTip(QStringLiteral("Pause the sequence before next object which is executed"));
    play = make(QStringLiteral("Play"));
    play->setToolTip(QStringLiteral("Run the sequence from Start"));
    recordButton = make(QStringLiteral("Rec"));
    recordButton->setToolTip(QStringLiteral("Record"));
    // Recording and the two import modes show whether they are on.
    for (QAction* mode : {record, fromLogFile, fromClipboard, recordButton})
        mode->setCheckable(true);

    // ExclusiveOptional lets at most one tool be checked and lets a click on the checked tool
    // uncheck it, leaving no tool active.
    tools = new QActionGroup(this);
    tools->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    // The order of these calls is the order of the buttons on the editing toolbar, since
    // buildToolBars adds tools->actions() as they are.
    connectTool = makeTool(QStringLiteral("Connect/Unconnect Mode"), connectMode);
    selectTool = makeTool(QStringLiteral("Select object Mode"), selectMode);
    moveTool = makeTool(QStringLiteral("Move Object"), moveMode);
    groupSelectTool = makeTool(QStringLiteral("Group Select Mode"), groupSelectMode);
    moveGroupTool = makeTool(QStringLiteral("Move Selected objects Mode"), moveGroupMode);
    deleteTool = makeTool(QStringLiteral("Delete Mode"), deleteMode);
    viewNoteTool = makeTool(QStringLiteral("View Object Note Mode"), viewNoteMode);
    editScriptTool = makeTool(QStringLiteral("Edit Script Mode"), editScriptMode);

    insertCommand = make(QStringLiteral("Cmd"));
    insertCommand->setToolTip(QStringLiteral("Insert/Edit Command Object"));
    // Each insert button carries one character as data for whoever handles its trigger; nothing in
    // this class reads it.
    insertCommand->setData(QChar(u'2'));
    insertAnalyze = make(QStringLiteral("Anl"));
    insertAnalyze->setToolTip(QStringLiteral("Insert/Edit Analyze PrintOut Object"));
    insertAnalyze->setData(QChar(u'5'));
    insertSequenceObject = make(QStringLiteral("Seq"));
    insertSequenceObject->setToolTip(QStringLiteral("Insert/Edit Sequence Object"));
    insertSequenceObject->setData(QChar(u'4'));
}

// Every action passes through here, so all_ lists each exactly once in creation order; the default
// empty QKeySequence means no shortcut.
QAction* StudioActions::make(const QString& text, const QKeySequence& shortcut, bool visible)
{
    auto* action = new QAction(text, this);
    action->setShortcut(shortcut);
    action->setVisible(visible);
    // Shortcuts act wherever the focus is in the main window, also when the
    // action sits in a hidden menu.
    action->setShortcutContext(Qt::WindowShortcut);
    all_.append(action);
    return action;
}

// Cuts the hint at its first space and then at any slash: "Connect/Unconnect Mode" gives
// "Connect", "Select object Mode" gives "Select", "Move Object" gives "Move" and "Delete Mode"
// gives "Delete".
QAction* StudioActions::makeTool(const QString& hint, int tool)
{
    // The toolbar shows short names; the hint is the mode's name.
    QString shortName = hint.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('/'), 0, 0);
    // Fixed names where the first word would not do: "Move Selected objects Mode" would also
    // become "Move", and the view-note and edit-script tools would read "View" and "Edit".
    if (tool == moveGroupMode)
        shortName = QStringLiteral("MoveGrp");
    else if (tool == groupSelectMode)
        shortName = QStringLiteral("Group");
    else if (tool == editScriptMode)
        shortName = QStringLiteral("Script");
    else if (tool == viewNoteMode)
        shortName = QStringLiteral("Note");
    // Going through make puts the tool in all_ as a visible action without a shortcut, like the
    // others.
    QAction* action = make(shortName);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    action->setCheckable(true);
    action->setData(tool);
    // Joining the group is what applies the exclusive-optional rule set in the constructor.
    tools->addAction(action);
    return action;
}

// Adds the menus to the bar from left to right in this order and keeps sequencesMenu and
// channelMenu for later changes; until this runs both members stay null.
void StudioActions::buildMenus(QMenuBar* bar)
{
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->addActions({newSequence, save, saveAs});
    file->addSeparator();
    file->addAction(exit);

    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    edit->addActions({undo, redo});
    edit->addSeparator();
    edit->addActions({select, copy, paste, findObject, imageToPaint, sequenceWizard, codeToWizard});

    QMenu* options = bar->addMenu(QStringLiteral("Options"));
    options->addActions({insertNewObjects, printoutWindowVisible});
    // Hides the menu's title in the bar; its two actions still exist and keep their state.
    options->menuAction()->setVisible(false);

    QMenu* execute = bar->addMenu(QStringLiteral("Execute"));
    execute->addActions({runFromStart, runFromSelected, programReset, record, fromLogFile, fromClipboard,
        makeInstructions, listeningMode, execExe});

    QMenu* toolsMenu = bar->addMenu(QStringLiteral("Tools"));
    toolsMenu->addAction(navigate);
    toolsMenu->addSeparator();
    toolsMenu->addActions({zoomIn, zoomOut, zoomFit});

    channelMenu = bar->addMenu(QStringLiteral("KVChannel"));
    channelMenu->addActions(channels);

    sequencesMenu = bar->addMenu(QStringLiteral("Sequences"));
    sequencesMenu->addActions({addSequence, insertSequence, deleteSequence, toggleSimulation});

    QMenu* settings = bar->addMenu(QStringLiteral("Settings"));
    settings->addActions(
        {setup, addFavourite, removeFavourite, createFavourite, sequencePath, httpServerSettings});
    settings->addAction(httpServerWindow);

    QMenu* help = bar->addMenu(QStringLiteral("Help"));
    help->addActions({about, index});
}

void StudioActions::buildToolBars(QToolBar* editing, QToolBar* running)
{
    // tools->actions() gives the group's actions in the order makeTool added them.
    editing->addActions(tools->actions());
    editing->addSeparator();
    editing->addActions({insertCommand, insertAnalyze, insertSequenceObject});
    // newSequence, save and navigate are the same objects as in the menus, so disabling or
    // retitling one changes both places.
    running->addActions({newSequence, save, navigate, favourites});
    running->addSeparator();
    running->addActions({stop, pause, play, recordButton});
    running->addSeparator();
    running->addAction(httpServerToggle);
}

// Returns a copy of the list; the actions stay owned by this object.
QList<QAction*> StudioActions::all() const
{
    return all_;
}

}  // namespace mirabo::studio
