/*
 * Builds the studio's main window and routes its actions between the edited document, the run
 * session and the side views. The canvas asks shownObjects at every paint, so it shows the
 * session's list while the runner runs and the document's list otherwise. lendToSession puts the
 * document's objects, header, name and modified flag into the session. takeFromSession opens the
 * session's current sequence into the document when that name differs. The studio settings are
 * read at construction and written back whenever the sequence directory changes; the window state
 * is written on close.
 */
#include "studio/window/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolBar>

#include "studio/help/manual.h"
#include "studio/runner/sequence_runner.h"
#include "studio/sequence/sequence_commands.h"
#include "studio/sequence/sequence_error.h"
#include "studio/settings/favourites.h"
#include "studio/window/about_dialog.h"
#include "studio/window/canvas_view.h"
#include "studio/window/http_server_window.h"
#include "studio/window/log_view.h"
#include "studio/window/studio_actions.h"
#include "studio/window/window_remote_host.h"

namespace mirabo::studio {

namespace {

SessionOptions sessionOptions(const StudioOptions& options)
{
    SessionOptions session;
    // Without a channel file the studio drives the terminal program, as an
    // operator's desk has it.
    session.linkKind = options.channelFile.isEmpty() ? LinkKind::Terminal : LinkKind::Module;
    if (!options.channelFile.isEmpty())
        session.channelName = QFileInfo(options.channelFile).absoluteFilePath();
    return session;
}

// These are the minimum widths of the three status panels; buildStatusBar lets only the last one
// stretch.
constexpr int panelWidths[] = {100, 50, 100};

}  // namespace

// The initializers pass document_, hostUi_ and session_ to later members, so those members must be
// declared before the members that take them.
MainWindow::MainWindow(const StudioOptions& options)
    : options_(options)
    , editor_(document_, editorSettings_)
    , hostUi_(*this)
    , session_(std::make_unique<Session>(sessionOptions(options), hostUi_))
    , navigation_(session_->state, session_->objects, session_->header, session_->cache, hostUi_)
    , actions_(new StudioActions(this))
{
    setWindowTitle(studioCaption(QString()));
    buildLayout();
    buildStatusBar();
    logView_ = new LogView(this);
    logView_->setWindowFlag(Qt::Window);
    connectActions();
    buildHttpServer();
    buildDebugger();
    connectScriptEditor();
    // Only a session with a channel facade collects the printout and gets a channel menu;
    // otherwise channelMenu_ stays empty.
    if (ChannelFacade* facade = session_->facade()) {
        facade->setCollectPrintout(true);
        channelMenu_ = std::make_unique<ChannelMenu>(*facade);
    }
    // The settings are loaded first. changeSequenceDirectory writes settings_ back whole, and
    // reloadSequenceList reads its path.
    loadSettings();
    // A directory given at start replaces the stored one and is saved, together with the stored
    // ScanSubDir flag.
    if (!options_.sequenceDirectory.isEmpty())
        changeSequenceDirectory(
            QFileInfo(options_.sequenceDirectory).absoluteFilePath(), settings_.scanSubDir);
    else
        reloadSequenceList();
    readFavouriteList();
    // This comes after buildLayout, because the splitter must exist before its state can be
    // restored.
    restoreWindowState();
    if (!options_.sequence.isEmpty())
        openSequence(QFileInfo(options_.sequence).fileName());
}

MainWindow::~MainWindow()
{
    // The document outlives the session and the widgets; its last signals
    // (the undo stack clearing) must not reach them.
    document_.disconnect(this);
    // The editor is cut off for the same reason as the document.
    editor_.disconnect(this);
    // The server window's server reaches this window through the host.
    delete httpWindow_;
}

void MainWindow::buildLayout()
{
    auto* editing = addToolBar(QStringLiteral("Editing"));
    editing->setObjectName(QStringLiteral("editingToolBar"));
    editing->setMovable(false);
    // The break puts the Tools bar on its own row below the Editing bar.
    addToolBarBreak();
    auto* toolBar = addToolBar(QStringLiteral("Tools"));
    toolBar->setObjectName(QStringLiteral("toolBar"));
    toolBar->setMovable(false);
    actions_->buildMenus(menuBar());
    actions_->buildToolBars(editing, toolBar);
    // Shortcuts of hidden entries act all the same.
    addActions(actions_->all());
    autoCon_ = new QCheckBox(QStringLiteral("AutoCon"), this);
    // AutoCon starts checked.
    autoCon_->setChecked(true);
    toolBar->addWidget(autoCon_);
    // The expanding spacer pushes the HTTP and count labels to the right end of the bar.
    auto* spacer = new QWidget(this);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolBar->addWidget(spacer);
    httpLabel_ = new QLabel(this);
    toolBar->addWidget(httpLabel_);
    countLabel_ = new QLabel(this);
    countLabel_->setObjectName(QStringLiteral("countLabel"));
    countLabel_->setMinimumWidth(53);
    toolBar->addWidget(countLabel_);

    // The lambda is asked at every paint, so the canvas follows shownObjects' switch between the
    // document and the session.
    canvas_ = new CanvasView([this]() -> ObjectList& { return shownObjects(); }, this);
    canvasArea_ = new QScrollArea(this);
    canvasArea_->setWidget(canvas_);

    sequenceList_ = new QListWidget(this);
    sequenceList_->setObjectName(QStringLiteral("sequenceList"));
    navigationTree_ = new QListWidget(this);
    navigationTree_->setObjectName(QStringLiteral("navigationTree"));
    // Continue and Doit appear on the tree's right-click menu.
    navigationTree_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* continueAction = new QAction(QStringLiteral("Continue"), navigationTree_);
    auto* doItAction = new QAction(QStringLiteral("Doit"), navigationTree_);
    navigationTree_->addActions({continueAction, doItAction});
    connect(continueAction, &QAction::triggered, this, &MainWindow::continueAt);
    connect(doItAction, &QAction::triggered, this, [this] { navigation_.doIt(); });
    listing_ = new QTextEdit(this);
    listing_->setObjectName(QStringLiteral("objectListing"));
    listing_->setReadOnly(true);
    listing_->setFont(QFont(QStringLiteral("Arial"), 8));
    printoutPage_ = buildPrintoutPage();
    favouritesList_ = new QListWidget(this);
    favouritesList_->setObjectName(QStringLiteral("favouritesList"));

    views_ = new QStackedWidget(this);
    // The stack holds the views in this fixed order. bringToFront selects a view by widget, not by
    // index.
    for (QWidget* view : {static_cast<QWidget*>(sequenceList_), static_cast<QWidget*>(navigationTree_),
             static_cast<QWidget*>(listing_), printoutPage_, static_cast<QWidget*>(favouritesList_)})
        views_->addWidget(view);

    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName(QStringLiteral("splitter"));
    splitter_->addWidget(canvasArea_);
    splitter_->addWidget(views_);
    // On resize, any extra width goes to the canvas, not to the side views.
    splitter_->setStretchFactor(0, 1);
    setCentralWidget(splitter_);
    resize(1000, 700);
    // These are the starting sizes only; restoreWindowState replaces them when a saved splitter
    // state exists.
    splitter_->setSizes({650, 350});
}

void MainWindow::buildStatusBar()
{
    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel(this);
        panels_[i]->setObjectName(QStringLiteral("panel%1").arg(i));
        panels_[i]->setMinimumWidth(panelWidths[i]);
        panels_[i]->setFrameShape(QFrame::Panel);
        panels_[i]->setFrameShadow(QFrame::Sunken);
        // Only panel 2 gets stretch 1 and takes the remaining width of the bar.
        statusBar()->addWidget(panels_[i], i == 2 ? 1 : 0);
    }
}

void MainWindow::connectActions()
{
    StudioActions& a = *actions_;
    connect(a.newSequence, &QAction::triggered, this, &MainWindow::newSequence);
    connect(a.save, &QAction::triggered, this, &MainWindow::save);
    connect(a.saveAs, &QAction::triggered, this, &MainWindow::saveAs);
    connect(a.exit, &QAction::triggered, this, &QWidget::close);
    // Runs start from the event loop, not inside the key or click that
    // asked: the run's waits keep the window alive meanwhile.
    connect(a.runFromStart, &QAction::triggered, this, &MainWindow::runFromStart, Qt::QueuedConnection);
    connect(a.runFromSelected, &QAction::triggered, this, &MainWindow::runFromSelected, Qt::QueuedConnection);
    connect(a.play, &QAction::triggered, this, &MainWindow::play, Qt::QueuedConnection);
    connect(a.stop, &QAction::triggered, this, &MainWindow::stop);
    connect(a.pause, &QAction::triggered, this, &MainWindow::pause);
    connect(a.programReset, &QAction::triggered, this, [this] { session_->runner.programReset(); });
    connect(a.toggleSimulation, &QAction::triggered, &editor_, &CanvasEditor::toggleSimulation);
    QUndoStack* stack = document_.undoStack();
    connect(a.undo, &QAction::triggered, stack, &QUndoStack::undo);
    connect(a.redo, &QAction::triggered, stack, &QUndoStack::redo);
    connect(stack, &QUndoStack::canUndoChanged, a.undo, &QAction::setEnabled);
    connect(stack, &QUndoStack::canRedoChanged, a.redo, &QAction::setEnabled);
    // Both start disabled, because the stack's canUndoChanged and canRedoChanged fire only when
    // the state changes.
    a.undo->setEnabled(false);
    a.redo->setEnabled(false);
    // Every document change rebuilds the listing, takes the editor's draw options and repaints the
    // canvas.
    connect(&document_, &SequenceDocument::changed, this, [this] {
        refreshListing();
        refreshDrawOptions();
        canvas_->update();
    });
    connect(a.zoomIn, &QAction::triggered, canvas_, &CanvasView::zoomIn);
    connect(a.zoomOut, &QAction::triggered, canvas_, &CanvasView::zoomOut);
    connect(a.zoomFit, &QAction::triggered, this,
        [this] { canvas_->zoomToFit(canvasArea_->viewport()->size()); });
    connect(a.findObject, &QAction::triggered, this, &MainWindow::findObject);
    connectEditor();
    connectRecording();
    connect(&document_, &SequenceDocument::modifiedChanged, this, [this] { showCaption(); });
    for (QAction* channel : a.channels) {
        // Each channel action carries its channel number in its data. Like the runs, the choice is
        // queued until control returns to the event loop.
        connect(
            channel, &QAction::triggered, this, [this, channel] { chooseChannel(channel->data().toInt()); },
            Qt::QueuedConnection);
    }
    connect(a.navigate, &QAction::triggered, this, &MainWindow::navigate);
    connect(a.makeInstructions, &QAction::triggered, this, [this] {
        refreshListing();
        bringToFront(listing_);
    });
    connect(a.addSequence, &QAction::triggered, this, &MainWindow::addSequence);
    connect(a.insertSequence, &QAction::triggered, this, &MainWindow::insertSequence);
    connect(a.deleteSequence, &QAction::triggered, this, &MainWindow::deleteSequence);
    connect(a.setup, &QAction::triggered, this, &MainWindow::showSetup);
    connect(a.sequencePath, &QAction::triggered, this, &MainWindow::showSequencePath);
    connect(a.favourites, &QAction::toggled, this, &MainWindow::toggleFavourites);
    connect(a.addFavourite, &QAction::triggered, this, &MainWindow::addFavouriteDirectory);
    connect(a.removeFavourite, &QAction::triggered, this, &MainWindow::removeFavouriteDirectory);
    connect(a.createFavourite, &QAction::triggered, this, &MainWindow::createFavouriteDirectory);
    connect(a.about, &QAction::triggered, this, [this] { AboutDialog(this).exec(); });
    connect(a.index, &QAction::triggered, this, [this] { openManual(manualPage()); });
    connect(a.printoutWindowVisible, &QAction::toggled, this, [this](bool on) {
        if (on)
            bringToFront(printout_);
    });

    connect(sequenceList_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // A click takes over the sequence's header lines for a following
        // Add Sequence or insert.
        SequenceHeader header;
        // Only the header is wanted; the objects read into this list are dropped.
        ObjectList unused;
        try {
            readSequence(session_->cache, item->text(), unused, header);
            // Assigning the header in place leaves the document's objects and its undo stack
            // untouched.
            document_.header() = header;
        } catch (const SequenceError&) {
            // The double-click that opens it says what is wrong.
        }
    });
    connect(sequenceList_, &QListWidget::itemDoubleClicked, this,
        [this](QListWidgetItem* item) { openSequence(item->text()); });
    connect(navigationTree_, &QListWidget::itemDoubleClicked, this, &MainWindow::openFromTree);
    // Moving the listing's cursor selects through listingClicked; refreshListing blocks this
    // signal while it rewrites the text.
    connect(listing_, &QTextEdit::cursorPositionChanged, this, &MainWindow::listingClicked);
    connect(favouritesList_, &QListWidget::itemClicked, this, &MainWindow::favouriteClicked);
    connect(favouritesList_, &QListWidget::itemDoubleClicked, this, &MainWindow::favouriteActivated);
}

void MainWindow::restoreWindowState()
{
    const WindowState state = readWindowState();
    // An empty array means nothing is stored, so the default size and splitter sizes stay.
    if (!state.geometry.isEmpty())
        restoreGeometry(state.geometry);
    if (!state.splitter.isEmpty())
        splitter_->restoreState(state.splitter);
}

void MainWindow::setStatusPanel(int panel, const QString& text)
{
    // A panel number outside 0..2 is ignored.
    if (panel >= 0 && panel < 3)
        panels_[panel]->setText(text);
}

QString MainWindow::statusPanel(int panel) const
{
    if (panel == 0 && session_->facade()) {
        // Panel 0 follows the channel's status while the channel speaks.
        const QString channel = session_->facade()->statusPanel();
        // Panel 0 is overwritten only with a non-empty channel text that differs, so an empty
        // channel status keeps the last text shown.
        if (!channel.isEmpty() && channel != panels_[0]->text())
            panels_[0]->setText(channel);
    }
    return panel >= 0 && panel < 3 ? panels_[panel]->text() : QString();
}

void MainWindow::showPrintout(const QString& text)
{
    // The text is replaced only when it differs, so an unchanged printout keeps its scroll
    // position.
    if (printout_->toPlainText() != text)
        printout_->setPlainText(text);
}

void MainWindow::bringToFront(QWidget* view)
{
    // printout_ sits inside printoutPage_, so the stack shows the page that holds it.
    views_->setCurrentWidget(view == printout_ ? printoutPage_ : view);
}

ObjectList& MainWindow::shownObjects()
{
    return session_->runner.running() ? session_->objects : document_.objects();
}

void MainWindow::showCaption()
{
    setWindowTitle(studioCaption(document_.name()));
}

void MainWindow::refreshDrawOptions()
{
    canvas_->setDrawOptions(editor_.drawOptions());
}

void MainWindow::selectObject(int position)
{
    // Selection is transient state: no undo step, no modification.
    ObjectList& objects = document_.objects();
    for (int i = 0; i < objects.count(); ++i)
        objects.at(i).SELECTED__ = i == position ? QStringLiteral("1") : QStringLiteral("0");
    selected_ = position >= 0 && position < objects.count() ? position : -1;
    // notifyChanged reaches the changed handler, which repaints without adding an undo step.
    document_.notifyChanged();
}

void MainWindow::lendToSession()
{
    session_->objects = document_.objects();
    session_->header = document_.header();
    session_->state.CurrentSequenceName = document_.name();
    session_->runner.setModified(document_.isModified());
}

void MainWindow::takeFromSession()
{
    const QString name = session_->state.CurrentSequenceName;
    // The document is reopened only when the run ended on another sequence. An empty name or the
    // same name keeps the document and its undo history. A failed open keeps the old document, and
    // the view is still refreshed.
    if (!name.isEmpty() && name != document_.name()) {
        try {
            document_.open(session_->cache, name);
        } catch (const SequenceError& e) {
            QMessageBox::critical(this, QStringLiteral("Error"), e.message());
        }
    }
    selected_ = -1;
    showCaption();
    refreshListing();
    canvas_->update();
}

void MainWindow::reloadSequenceList()
{
    sequenceList_->clear();
    QStringList names;
    if (!settings_.sequencePath.isEmpty()) {
        try {
            names = updateSequenceList(session_->cache, settings_.sequencePath);
        } catch (const SequenceError& e) {
            // After a failed update the cache is freed and the list stays empty, so the count
            // shows zero names.
            session_->cache.freeAll();
            QMessageBox::critical(this, QStringLiteral("Error"), e.message());
        }
    }
    sequenceList_->addItems(names);
    countLabel_->setText(sequenceCountText(int(names.size())));
}

void MainWindow::refreshListing()
{
    listingLines_ = sequenceListing(shownObjects());
    // The blocker stops setPlainText's cursor move from reaching listingClicked.
    const QSignalBlocker quiet(listing_);
    listing_->setPlainText(listingLines_.join(QLatin1Char('\n')));
}

void MainWindow::changeSequenceDirectory(const QString& directory, bool scanSubDirs)
{
    settings_.sequencePath = directory;
    settings_.scanSubDir = scanSubDirs;
    writeStudioSettings(settings_);
    // Re-reading the store makes settings_ hold what the store actually has. After a failed write,
    // settings_ shows the stored values, not the requested ones.
    settings_ = readStudioSettings();
    reloadSequenceList();
}

void MainWindow::loadSettings()
{
    settings_ = readStudioSettings();
}

bool MainWindow::confirmSave(const QString& caption)
{
    // No question is asked for an unmodified or empty document.
    if (!isModified() || document_.objects().isEmpty())
        return true;
    const auto answer = QMessageBox::question(this, caption,
        QStringLiteral("File ") + windowTitle() + QStringLiteral(" is changed. Do You want to save changes?"),
        QMessageBox::Yes | QMessageBox::No);
    if (answer == QMessageBox::Yes)
        save();
    // The answer never stops the caller: No and a save that fails both return true.
    return true;
}

bool MainWindow::openSequence(const QString& name, const QString& confirmCaption)
{
    // An empty caption skips the save question.
    if (!confirmCaption.isEmpty())
        confirmSave(confirmCaption);
    try {
        document_.open(session_->cache, name);
    } catch (const SequenceError& e) {
        QMessageBox::critical(this, QStringLiteral("Error"), e.message());
        // On failure the current sequence name and the selection stay as they were.
        return false;
    }
    session_->state.CurrentSequenceName = document_.name();
    selected_ = -1;
    highlighted_ = -1;
    showCaption();
    return true;
}

void MainWindow::newSequence()
{
    // The save question comes before the document is cleared; only then does the run's blinking
    // stop and the document reset.
    confirmSave(QStringLiteral("You are exiting Mirabo"));
    session_->runner.stopBlinking();
    document_.newSequence();
    session_->state.CurrentSequenceName.clear();
    session_->state.SequenceLoaded = false;
    selected_ = -1;
    highlighted_ = -1;
    showCaption();
}

bool MainWindow::saveSequenceAs(const QString& path)
{
    try {
        document_.save(path, session_->cache);
    } catch (const SequenceError& e) {
        QMessageBox::critical(this, QStringLiteral("Error"), e.message());
        return false;
    }
    const QString name = document_.name();
    session_->state.CurrentSequenceName = name;
    showCaption();
    // MatchFixedString compares without regard to case, so a name that differs only in case is not
    // added a second time.
    if (sequenceList_->findItems(name, Qt::MatchFixedString).isEmpty()) {
        sequenceList_->addItem(name);
        countLabel_->setText(sequenceCountText(sequenceList_->count()));
    }
    return true;
}

void MainWindow::save()
{
    const QString name = document_.name();
    // An unnamed sequence, or a missing sequence directory, goes through Save As instead.
    if (name.isEmpty() || settings_.sequencePath.isEmpty()) {
        saveAs();
        return;
    }
    saveSequenceAs(QDir(settings_.sequencePath).filePath(name));
}

void MainWindow::saveAs()
{
    QFileDialog dialog(this, QStringLiteral("Save sequence"), settings_.sequencePath);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("Sequences (*.SEQ)"));
    dialog.setDefaultSuffix(QStringLiteral("SEQ"));
    // Qt's own dialog is used here, not the platform's native one.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    saveSequenceAs(dialog.selectedFiles().constFirst());
}

void MainWindow::addSequence()
{
    QListWidgetItem* row = sequenceList_->currentItem();
    // An added object is placed relative to an existing one, so this needs a selected row and at
    // least one object.
    if (!row || document_.objects().isEmpty())
        return;
    // Example: with maxObjectsInRow 10 the limit is 380. A base at y 400 starts a new column at
    // its x plus 55 and y 40; a base at y 200 puts the new object at y 240.
    const int limit = 38 * editorSettings_.maxObjectsInRow;
    const QString name = row->text();
    document_.edit(QStringLiteral("Add Sequence"), [&](ObjectList& objects, SequenceHeader& header) {
        objects.removeAllStopObjects();
        // lastObject is used when set; otherwise the final object in the list serves as the base.
        const int last = objects.lastObject() >= 0 ? objects.lastObject() : objects.count() - 1;
        const SequenceObject& base = objects.at(last);
        int x = base.TOPLEFTX_.toInt();
        int y = base.TOPLEFTY_.toInt();
        if (limit < y) {
            x += 55;
            y = 40;
        } else {
            y += 40;
        }
        appendSequenceObject(objects, name, header, x, y, 0);
    });
}

void MainWindow::insertSequence()
{
    QListWidgetItem* row = sequenceList_->currentItem();
    if (!row)
        return;
    const QString name = row->text();
    try {
        document_.edit(QStringLiteral("Insert Sequence"), [&](ObjectList& objects, SequenceHeader& header) {
            mirabo::studio::insertSequence(objects, session_->cache, name, header);
        });
    } catch (const SequenceError& e) {
        QMessageBox::critical(this, QStringLiteral("Error"), e.message());
    }
}

void MainWindow::deleteSequence()
{
    QListWidgetItem* row = sequenceList_->currentItem();
    if (!row)
        return;
    const QString name = row->text();
    if (QMessageBox::question(this, QStringLiteral("Delete Sequence"),
            QStringLiteral("Are you shure you want to delete sequence: \n") + name,
            QMessageBox::Ok | QMessageBox::Cancel)
        != QMessageBox::Ok)
        return;
    // Deleting the open sequence first clears the document, which asks about saving it.
    if (name == document_.name())
        newSequence();
    try {
        deleteSequenceFile(settings_.sequencePath, name);
    } catch (const SequenceError& e) {
        QMessageBox::critical(this, QStringLiteral("Error"), e.message());
    }
    // The list is reloaded even when the delete failed, so it shows what is actually on disk.
    reloadSequenceList();
    document_.markModified();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (session_->runner.running()) {
        // The walk's waits are nested in this window's event loop; the close
        // comes back once the run has ended.
        session_->runner.stop();
        event->ignore();
        // The queued close comes back after the run has ended, and the window then closes by the
        // path below.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    // The shutdown order is: server off, run flagged to stop, blinking stopped, channel closed,
    // save question, window state saved, log view closed.
    toggleHttpServer(false);
    session_->state.StopFlag = true;
    session_->runner.stopBlinking();
    closeChannel();
    confirmSave(QStringLiteral("You are exiting Mirabo Studio"));
    writeWindowState({saveGeometry(), splitter_->saveState()});
    logView_->close();
    event->accept();
}

void MainWindow::openManual(const QUrl& page)
{
    // The warning is shown both when the manual's file is missing, in which case no open is tried,
    // and when the desktop refuses to open it.
    if (!QFileInfo::exists(page.toLocalFile()) || !QDesktopServices::openUrl(page))
        QMessageBox::warning(this, QStringLiteral("Index"),
            QStringLiteral("Cannot open the manual %1.").arg(page.toLocalFile()));
}

}  // namespace mirabo::studio
