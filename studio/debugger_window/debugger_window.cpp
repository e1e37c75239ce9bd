/*
 * Shows the script the debugger runs in a read-only editor, with breakpoint and pause markers, a
 * watch dock and a call-stack dock, and routes the command actions to ScriptDebugger. Breakpoints
 * live in ScriptBreakpoints under a key; the window only mirrors the set stored under key_ and
 * redraws it whenever that set's changed signal arrives. The debugger's paused signal drives
 * showStop, which enables the run commands and fills the watch list and the stack. Its resumed
 * signal drives leaveStop, which disables those commands again. The debugger and the breakpoints
 * count lines from 1 and QsciScintilla counts from 0, so every crossing between them adds or
 * subtracts one.
 */
#include "studio/debugger_window/debugger_window.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <Qsci/qscilexerpascal.h>
#include <Qsci/qsciscintilla.h>

#include "studio/debugger/script_breakpoints.h"

namespace mirabo::studio {

namespace {

constexpr int lineNumberMargin = 0;
constexpr int markerMargin = 1;
// Marker numbers are bit positions in Scintilla marker masks, which is why they are shifted as 1
// << marker wherever a mask is needed.
constexpr int breakpointMarker = 0;
constexpr int pausedArrowMarker = 1;
constexpr int pausedLineMarker = 2;
// Also colours the value of a watch that failed to evaluate.
const QColor breakpointColour(0xc0, 0x20, 0x20);
const QColor pausedColour(0x20, 0x40, 0xc0);
const QColor pausedLineColour(0xc8, 0xd8, 0xff);

QString frameText(const DebugFrame& frame)
{
    return QStringLiteral("%1 (line %2)")
        .arg(frame.routine.isEmpty() ? QStringLiteral("main program") : frame.routine)
        .arg(frame.line);
}

}  // namespace

DebuggerWindow::DebuggerWindow(ScriptDebugger& debugger, ScriptBreakpoints& breakpoints, QWidget* parent)
    : QMainWindow(parent, Qt::Window)
    , debugger_(debugger)
    , breakpoints_(breakpoints)
    , actions_(new DebuggerActions(this))
{
    setWindowTitle(QStringLiteral("Debugger"));
    // buildLayout must run before connectActions, because the connections use view_, watchName_
    // and the actions placed in the layout. leaveStop then starts the window with the run commands
    // disabled.
    buildLayout();
    connectActions();
    leaveStop();
    resize(720, 520);
}

void DebuggerWindow::buildLayout()
{
    view_ = new QsciScintilla(this);
    view_->setReadOnly(true);
    view_->setUtf8(true);
    view_->setWrapMode(QsciScintilla::WrapNone);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    auto* lexer = new QsciLexerPascal(view_);
    lexer->setDefaultFont(fixed);
    lexer->setFont(fixed);
    view_->setLexer(lexer);
    view_->setMarginType(lineNumberMargin, QsciScintilla::NumberMargin);
    view_->setMarginLineNumbers(lineNumberMargin, true);
    // The margin is made wide enough for four digits.
    view_->setMarginWidth(lineNumberMargin, QStringLiteral("0000"));
    view_->setMarginType(markerMargin, QsciScintilla::SymbolMargin);
    view_->setMarginWidth(markerMargin, 18);
    view_->setMarginSensitivity(markerMargin, true);
    // Only the breakpoint circle and the paused arrow are drawn in the symbol margin. The
    // paused-line marker is left out of this mask, so it shows as a line background instead.
    view_->setMarginMarkerMask(markerMargin, (1 << breakpointMarker) | (1 << pausedArrowMarker));
    view_->markerDefine(QsciScintilla::Circle, breakpointMarker);
    view_->setMarkerBackgroundColor(breakpointColour, breakpointMarker);
    view_->setMarkerForegroundColor(breakpointColour, breakpointMarker);
    view_->markerDefine(QsciScintilla::RightArrow, pausedArrowMarker);
    view_->setMarkerBackgroundColor(pausedColour, pausedArrowMarker);
    view_->markerDefine(QsciScintilla::Background, pausedLineMarker);
    view_->setMarkerBackgroundColor(pausedLineColour, pausedLineMarker);
    setCentralWidget(view_);

    auto* watchPanel = new QWidget(this);
    auto* watchLayout = new QVBoxLayout(watchPanel);
    watchLayout->setContentsMargins(2, 2, 2, 2);
    watchName_ = new QLineEdit(watchPanel);
    watchName_->setPlaceholderText(QStringLiteral("Name to watch (empty: the word at the caret)"));
    watches_ = new QTreeWidget(watchPanel);
    watches_->setColumnCount(2);
    watches_->setHeaderLabels({QStringLiteral("Watch"), QStringLiteral("Value")});
    watches_->setRootIsDecorated(false);
    watches_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    watchLayout->addWidget(watchName_);
    watchLayout->addWidget(watches_);
    auto* watchDock = new QDockWidget(QStringLiteral("Watches"), this);
    watchDock->setObjectName(QStringLiteral("watches"));
    // With no features, the docks cannot be closed, moved or floated, so the watch list and the
    // stack are always on screen.
    watchDock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    watchDock->setWidget(watchPanel);
    addDockWidget(Qt::RightDockWidgetArea, watchDock);

    stack_ = new QListWidget(this);
    auto* stackDock = new QDockWidget(QStringLiteral("Call Stack"), this);
    stackDock->setObjectName(QStringLiteral("callstack"));
    stackDock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    stackDock->setWidget(stack_);
    addDockWidget(Qt::RightDockWidgetArea, stackDock);

    QMenu* run = menuBar()->addMenu(QStringLiteral("&Run"));
    QToolBar* toolbar = addToolBar(QStringLiteral("Debug"));
    toolbar->setObjectName(QStringLiteral("debug"));
    for (QAction* action : {actions_->stepOver, actions_->stepInto, actions_->runToCursor,
             actions_->continueRun, actions_->reset}) {
        run->addAction(action);
        toolbar->addAction(action);
    }
    run->addSeparator();
    toolbar->addSeparator();
    for (QAction* action : {actions_->toggleBreakpoint, actions_->addWatch}) {
        run->addAction(action);
        toolbar->addAction(action);
    }
    // The shortcuts act wherever the focus is in the window.
    addActions({actions_->stepOver, actions_->stepInto, actions_->runToCursor, actions_->continueRun,
        actions_->reset, actions_->toggleBreakpoint, actions_->addWatch});
    // Delete removes a watch only where the watch list has the focus, so
    // the name field keeps its own Delete key.
    actions_->removeWatch->setShortcutContext(Qt::WidgetShortcut);
    watches_->addAction(actions_->removeWatch);
    // The first call creates the status bar, so the later showMessage calls always have one to
    // write to.
    statusBar();
}

void DebuggerWindow::connectActions()
{
    connect(actions_->stepOver, &QAction::triggered, &debugger_, &ScriptDebugger::stepOver);
    connect(actions_->stepInto, &QAction::triggered, &debugger_, &ScriptDebugger::stepInto);
    connect(actions_->continueRun, &QAction::triggered, &debugger_, &ScriptDebugger::continueRun);
    connect(actions_->reset, &QAction::triggered, &debugger_, &ScriptDebugger::reset);
    // Run to Cursor sends the caret line counted from 1, the same count the debugger uses for
    // lines.
    connect(actions_->runToCursor, &QAction::triggered, this, [this] { debugger_.runToCursor(caretLine()); });
    connect(actions_->toggleBreakpoint, &QAction::triggered, this, &DebuggerWindow::toggleAtCaret);
    connect(actions_->addWatch, &QAction::triggered, this, &DebuggerWindow::addWatch);
    connect(watchName_, &QLineEdit::returnPressed, this, &DebuggerWindow::addWatch);
    connect(actions_->removeWatch, &QAction::triggered, this, &DebuggerWindow::removeWatch);
    // A margin click gives a 0-based line, so the breakpoint is stored one higher. Clicks on the
    // line-number margin change nothing.
    connect(view_, &QsciScintilla::marginClicked, this, [this](int margin, int line, Qt::KeyboardModifiers) {
        if (margin == markerMargin)
            breakpoints_.toggle(key_, line + 1);
    });
    // Changes to breakpoints stored under other keys do not affect the shown script and are
    // ignored.
    connect(&breakpoints_, &ScriptBreakpoints::changed, this, [this](const QString& key) {
        if (key == key_)
            showBreakpoints();
    });
    connect(&debugger_, &ScriptDebugger::paused, this, &DebuggerWindow::showStop);
    connect(&debugger_, &ScriptDebugger::resumed, this, &DebuggerWindow::leaveStop);
    // An empty error means the run ended normally.
    connect(&debugger_, &ScriptDebugger::finished, this, [this](const QString& error) {
        statusBar()->showMessage(error.isEmpty() ? QStringLiteral("Finished") : error);
    });
}

bool DebuggerWindow::openOn(const QString& source, const QString& key)
{
    // The window is brought forward even when the run is refused, so the status message that
    // follows can be seen.
    show();
    raise();
    activateWindow();
    if (debugger_.isActive()) {
        statusBar()->showMessage(QStringLiteral("A script is running under the debugger"));
        return false;
    }
    showScript(source, key);
    // The run waits in its own event loops; it starts once this call is
    // back with the caller.
    QTimer::singleShot(0, this, [this, source, key] { debugger_.runSource(source, key); });
    return true;
}

void DebuggerWindow::showScript(const QString& source, const QString& key)
{
    // The text is replaced only when the key or the source differs. Showing the same script again
    // keeps the caret and scroll position, while the breakpoint markers are always redrawn.
    if (key_ != key || view_->text() != source) {
        key_ = key;
        view_->setText(source);
    }
    showBreakpoints();
}

void DebuggerWindow::showStop(const DebugStop& stop)
{
    showScript(stop.source, stop.key);
    view_->markerDeleteAll(pausedArrowMarker);
    view_->markerDeleteAll(pausedLineMarker);
    view_->markerAdd(stop.line - 1, pausedArrowMarker);
    view_->markerAdd(stop.line - 1, pausedLineMarker);
    view_->ensureLineVisible(stop.line - 1);
    view_->setCursorPosition(stop.line - 1, 0);
    showWatches(stop.watches);
    stack_->clear();
    for (const DebugFrame& frame : stop.stack)
        stack_->addItem(frameText(frame));
    for (QAction* action : {actions_->stepOver, actions_->stepInto, actions_->runToCursor,
             actions_->continueRun, actions_->reset})
        action->setEnabled(true);
    statusBar()->showMessage(QStringLiteral("Paused at line %1").arg(stop.line));
    setPausedLine(stop.line);
    // This is how a run started elsewhere opens the window when it reaches a breakpoint.
    if (!isVisible())
        show();
    raise();
    activateWindow();
}

void DebuggerWindow::leaveStop()
{
    view_->markerDeleteAll(pausedArrowMarker);
    view_->markerDeleteAll(pausedLineMarker);
    for (QAction* action : {actions_->stepOver, actions_->stepInto, actions_->runToCursor,
             actions_->continueRun, actions_->reset})
        action->setEnabled(false);
    statusBar()->showMessage(QStringLiteral("Running..."));
    setPausedLine(0);
}

void DebuggerWindow::setPausedLine(int line)
{
    // pausedLineChanged is emitted only on a real change, so construction (0 to 0) and repeated
    // stops on the same line stay silent.
    if (pausedLine_ == line)
        return;
    pausedLine_ = line;
    emit pausedLineChanged(line);
}

void DebuggerWindow::showBreakpoints()
{
    view_->markerDeleteAll(breakpointMarker);
    // The set is redrawn from scratch so that markers for removed breakpoints disappear.
    for (const int line : breakpoints_.lines(key_))
        view_->markerAdd(line - 1, breakpointMarker);
}

QList<int> DebuggerWindow::markedBreakpoints() const
{
    QList<int> lines;
    // This reads the markers on screen, not ScriptBreakpoints. markerFindNext returns -1 when no
    // further marker exists, so the loop collects lines in ascending order, each converted to a
    // count from 1.
    for (int line = view_->markerFindNext(0, 1 << breakpointMarker); line >= 0;
         line = view_->markerFindNext(line + 1, 1 << breakpointMarker))
        lines << line + 1;
    return lines;
}

void DebuggerWindow::showWatches(const QList<WatchValue>& values)
{
    watches_->clear();
    for (const WatchValue& watch : values) {
        auto* item = new QTreeWidgetItem(watches_, {watch.expression, watch.value});
        // The value of a watch that failed to evaluate is shown in the breakpoint red.
        if (!watch.ok)
            item->setForeground(1, breakpointColour);
    }
}

void DebuggerWindow::addWatch()
{
    const QString typed = watchName_->text().trimmed();
    // A typed name wins over the caret word. If both are empty, nothing is added and the field
    // keeps its text.
    const QString name = typed.isEmpty() ? wordAtCaret() : typed;
    if (name.isEmpty())
        return;
    watchName_->clear();
    debugger_.addWatch(name);
    // Outside a stop the value comes at the next one.
    if (!debugger_.isPaused())
        new QTreeWidgetItem(watches_, {name, QString()});
}

void DebuggerWindow::removeWatch()
{
    // The row index is what the debugger receives, so the rows must stay in the same order as the
    // debugger's watches. With no current item the index is negative and nothing is removed.
    const int row = watches_->indexOfTopLevelItem(watches_->currentItem());
    if (row < 0)
        return;
    debugger_.removeWatch(row);
    // The item is removed from the tree and deleted only after the debugger has dropped the same
    // row.
    delete watches_->takeTopLevelItem(row);
}

QString DebuggerWindow::wordAtCaret() const
{
    int line = 0;
    int index = 0;
    view_->getCursorPosition(&line, &index);
    return view_->wordAtLineIndex(line, index);
}

int DebuggerWindow::caretLine() const
{
    int line = 0;
    int index = 0;
    view_->getCursorPosition(&line, &index);
    // QsciScintilla counts lines from 0, so the line is turned into a count from 1 here.
    return line + 1;
}

void DebuggerWindow::toggleAtCaret()
{
    breakpoints_.toggle(key_, caretLine());
}

void DebuggerWindow::closeEvent(QCloseEvent* event)
{
    // A script paused with its window closed could not be told to go on.
    if (debugger_.isPaused())
        debugger_.continueRun();
    // Closing is always accepted, whether or not a script was running.
    event->accept();
}

}  // namespace mirabo::studio
