/*
 * A palette window tied to one script editor, with two stacked pages switched by the toolbar
 * toggle: the function palette and the list of function directories. It holds the current
 * directory's path, alias and index, and setIndex rebuilds the palette rows whenever opening,
 * deleting, adding or importing replaces the index. Choosing a row opens a non-modal variable or
 * command dialog, at most one at a time. Accepting it edits the editor's text through editor_.edit
 * and refreshes the mode in status field 0.
 */
#include "studio/mousecode_window/mousecode_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include "studio/mousecode/call_text.h"
#include "studio/mousecode/function_addition.h"
#include "studio/mousecode/function_directories.h"
#include "studio/mousecode/function_files.h"
#include "studio/mousecode/function_import.h"
#include "studio/mousecode/script_insertion.h"
#include "studio/mousecode_window/command_dialog.h"
#include "studio/mousecode_window/mousecode_actions.h"
#include "studio/mousecode_window/save_function_dialog.h"
#include "studio/mousecode_window/variable_dialog.h"
#include "studio/workbench_window/script_editor_actions.h"
#include "studio/workbench_window/script_editor_window.h"

namespace mirabo::mousecode_window {

namespace {

// The gap between the editor's right edge and the palette.
constexpr int editorGap = 5;
// How far left of the palette's centre the dialogs stand.
constexpr int variableDialogLeft = 200;
constexpr int commandDialogLeft = 100;

}  // namespace

MouseCodeWindow::MouseCodeWindow(studio::ScriptEditorWindow& editor)
    : QMainWindow(&editor, Qt::Window)
    , editor_(editor)
    , actions_(new MouseCodeActions(this))
{
    setObjectName(QStringLiteral("TCreateProgram"));
    setWindowTitle(QStringLiteral("MouseCode"));
    chooser_ = [this](const QString& title, const QString& start) {
        return QFileDialog::getExistingDirectory(this, title, start);
    };
    // buildLayout must run before connectActions, which connects the lists made there.
    buildLayout();
    connectActions();
    resize(280, 420);

    const mousecode::OpenDirectory opened = mousecode::openCurrentFunctionDirectory();
    alias_ = opened.alias;
    directory_ = opened.directory;
    startError_ = opened.error;
    // On a start-up error the palette starts empty, and the error waits in startError_ until
    // present shows it.
    setIndex(opened.error.isEmpty() ? opened.index : mousecode::FunctionIndex{});
    fields_[1]->setText(alias_);
}

MouseCodeWindow::~MouseCodeWindow() = default;

void MouseCodeWindow::buildLayout()
{
    actions_->buildMenus(menuBar());
    QToolBar* bar = addToolBar(QStringLiteral("MouseCode"));
    bar->setMovable(false);
    actions_->showDirectories->setIcon(style()->standardIcon(QStyle::SP_DirIcon));
    actions_->buildToolBar(bar);

    pages_ = new QStackedWidget(this);
    palette_ = new QListWidget(pages_);
    directories_ = new QListWidget(pages_);
    actions_->buildDirectoryMenu(directories_);
    pages_->addWidget(palette_);
    pages_->addWidget(directories_);
    setCentralWidget(pages_);

    // Field 0 gets stretch 1 and takes the spare width; field 1, the alias, keeps its natural
    // size.
    for (int i = 0; i < 2; ++i) {
        fields_[i] = new QLabel(this);
        statusBar()->addWidget(fields_[i], i == 0 ? 1 : 0);
    }
}

void MouseCodeWindow::connectActions()
{
    MouseCodeActions& a = *actions_;
    // Connected to toggled rather than triggered, so openDirectory's setChecked(false) also
    // switches back to the palette page.
    connect(a.showDirectories, &QAction::toggled, this, &MouseCodeWindow::showDirectories);
    connect(a.deleteFunction, &QAction::triggered, this, &MouseCodeWindow::deleteSelectedFunction);
    connect(a.exit, &QAction::triggered, this, &QWidget::hide);
    connect(a.addDirectory, &QAction::triggered, this, &MouseCodeWindow::importDirectory);
    connect(a.removeDirectory, &QAction::triggered, this, &MouseCodeWindow::removeDirectory);
    connect(a.removeDirectoryPopup, &QAction::triggered, this, &MouseCodeWindow::removeDirectory);
    connect(a.createDirectory, &QAction::triggered, this, &MouseCodeWindow::createDirectory);

    connect(palette_, &QListWidget::itemDoubleClicked, this,
        [this](QListWidgetItem* item) { choose(item->text()); });
    // A single click only shows the directory's path in field 0; a double-click opens it.
    connect(directories_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        for (const studio::NamedDirectory& known : mousecode::functionDirectories())
            if (known.alias == item->text())
                fields_[0]->setText(known.directory);
    });
    connect(directories_, &QListWidget::itemDoubleClicked, this,
        [this](QListWidgetItem* item) { openDirectory(item->text()); });

    studio::ScriptEditorActions& editorActions = editor_.actions();
    connect(editorActions.createProgram, &QAction::triggered, this, &MouseCodeWindow::present);
    connect(editorActions.mouseCode, &QAction::triggered, this, &MouseCodeWindow::toggle);
    connect(editorActions.addFunction, &QAction::triggered, this, &MouseCodeWindow::addSelection);
    // The palette works on the editor's text; it goes when the editor goes.
    const auto close = [this] {
        closeDialogs();
        hide();
    };
    connect(&editor_, &studio::ScriptEditorWindow::cancelled, this, close);
    connect(&editor_, &studio::ScriptEditorWindow::accepted, this, close);
}

QString MouseCodeWindow::statusField(int field) const
{
    return field >= 0 && field < 2 ? fields_[field]->text() : QString();
}

void MouseCodeWindow::toggle()
{
    if (isVisible())
        hide();
    else
        present();
}

void MouseCodeWindow::present()
{
    const QRect frame = editor_.frameGeometry();
    // QRect::right() is left + width - 1, so adding 1 gives the first pixel past the frame. For
    // example, a frame at x 100 with width 600 has right 699, which puts the palette at x 705.
    move(frame.right() + 1 + editorGap, frame.top());
    show();
    raise();
    showMode();
    // std::exchange empties startError_ before reporting, so the start-up error is shown only
    // once.
    if (!startError_.isEmpty())
        report(std::exchange(startError_, {}));
}

bool MouseCodeWindow::event(QEvent* event)
{
    // The operator may have typed or removed a marker in the editor meanwhile.
    if (event->type() == QEvent::WindowActivate)
        showMode();
    return QMainWindow::event(event);
}

void MouseCodeWindow::showMode()
{
    // Only the palette page shows the mode; on the directory page field 0 holds the hint or a
    // path.
    if (pages_->currentWidget() == palette_)
        fields_[0]->setText(mousecode::modeText(mousecode::modeOf(editor_.script())));
}

void MouseCodeWindow::setIndex(const mousecode::FunctionIndex& index)
{
    index_ = index;
    palette_->clear();
    palette_->addItems(mousecode::paletteTitles(index_));
}

void MouseCodeWindow::reloadPalette()
{
    if (directory_.isEmpty())
        return;
    const mousecode::IndexRead read = mousecode::readIndex(directory_);
    if (!read.error.isEmpty()) {
        report(read.error);
        return;
    }
    setIndex(read.index);
}

void MouseCodeWindow::report(const QString& message)
{
    // The warning is parented on the palette only while it is visible, and otherwise on the
    // editor, as for addSelection while the palette is hidden.
    QWidget* parent = isVisible() ? static_cast<QWidget*>(this) : &editor_;
    QMessageBox::warning(parent, windowTitle(), message);
}

// The palette

void MouseCodeWindow::choose(const QString& title)
{
    if (mousecode::isSendCommand(title)) {
        openCommandDialog();
        return;
    }
    const std::optional<mousecode::IndexEntry> entry = mousecode::findFunction(index_, title);
    if (entry)
        openVariableDialog(*entry);
}

void MouseCodeWindow::closeDialogs()
{
    // The QPointers are null once a dialog has been destroyed, and deleting null does nothing.
    delete variableDialog_;
    delete commandDialog_;
}

void MouseCodeWindow::placeDialog(QWidget* dialog, int left)
{
    const QPoint centre = frameGeometry().center();
    // Centres the dialog on the palette, then shifts it left by left pixels. For example, with
    // centre x 500, width 400 and left 100, the dialog goes to x 500 - 200 - 100 = 200.
    dialog->move(centre.x() - dialog->width() / 2 - left, centre.y() - dialog->height() / 2);
}

void MouseCodeWindow::openCommandDialog()
{
    // A new choice discards any open dialog together with its pending insertion.
    closeDialogs();
    auto* dialog = new CommandDialog(this);
    commandDialog_ = dialog;
    placeDialog(dialog, commandDialogLeft);
    // The command is read from the dialog only on acceptance and is inserted as a single edit of
    // the editor's text.
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        const QString command = dialog->command();
        editor_.edit([&command](studio::ScriptText& s) { mousecode::insertCommand(s, command); });
        showMode();
    });
    // finished fires for both Ok and Cancel, so the dialog deletes itself either way and the
    // QPointer turns null.
    connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    // The operator types the command right after the double-click.
    dialog->show();
    dialog->activateWindow();
    dialog->commandEdit()->setFocus();
}

void MouseCodeWindow::openVariableDialog(const mousecode::IndexEntry& entry)
{
    closeDialogs();
    auto* dialog = new VariableDialog(
        mousecode::callText(entry.header), mousecode::scriptVariables(editor_.script()), this);
    variableDialog_ = dialog;
    placeDialog(dialog, variableDialogLeft);
    // entry is captured by value because setIndex may replace index_ while this non-modal dialog
    // is still open.
    connect(dialog, &QDialog::accepted, this,
        [this, dialog, entry] { insertCall(entry, dialog->result(editor_.script())); });
    connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    dialog->show();
    dialog->activateWindow();
}

void MouseCodeWindow::insertCall(const mousecode::IndexEntry& entry, const QString& text)
{
    // insertFunction works on the editor's current state and returns the whole new script; on
    // error the editor is left untouched.
    const mousecode::Choice choice = mousecode::insertFunction(editor_.current(), text, entry, directory_);
    if (!choice.error.isEmpty()) {
        report(choice.error);
        return;
    }
    editor_.edit([&choice](studio::ScriptText& s) { s = choice.script; });
    showMode();
}

void MouseCodeWindow::deleteSelectedFunction()
{
    QListWidgetItem* item = palette_->currentItem();
    // With no row selected, or on a built-in title, nothing is asked.
    if (!item || mousecode::isBuiltInTitle(item->text()))
        return;
    const QString title = item->text();
    if (QMessageBox::question(this, mousecode::deleteCaption, mousecode::deleteQuestion(title),
            QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel)
        != QMessageBox::Ok)
        return;
    const mousecode::Deletion deletion = mousecode::deleteFunction(directory_, title);
    if (!deletion.error.isEmpty()) {
        report(deletion.error);
        return;
    }
    setIndex(deletion.index);
    // The function is gone from the palette; a source file left behind is
    // the operator's to remove.
    if (!deletion.sourceError.isEmpty())
        report(deletion.sourceError);
}

void MouseCodeWindow::addSelection()
{
    const QString selection = editor_.selectedText();
    const mousecode::SelectedFunction function = mousecode::selectedFunction(selection);
    if (!function.error.isEmpty()) {
        report(function.error);
        return;
    }
    // A modal confirmation on the editor; the name and file it shows come from the same function
    // that addFunction receives.
    SaveFunctionDialog dialog(function.name, function.fileName(), &editor_);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const mousecode::Addition addition = mousecode::addFunction(directory_, function, selection);
    if (!addition.error.isEmpty()) {
        report(addition.error);
        return;
    }
    setIndex(addition.index);
}

// The directory list

void MouseCodeWindow::showDirectories(bool shown)
{
    pages_->setCurrentWidget(shown ? directories_ : palette_);
    actions_->setDirectoriesShown(shown);
    if (shown) {
        fillDirectoryList();
        // Field 0 keeps the double-click hint until a click shows a path.
        fields_[0]->setText(mousecode::selectByDblClickText);
    } else {
        showMode();
    }
}

void MouseCodeWindow::fillDirectoryList()
{
    directories_->clear();
    for (const studio::NamedDirectory& known : mousecode::functionDirectories()) {
        auto* item = new QListWidgetItem(known.alias, directories_);
        // The current alias is preselected, so "Rem FuncDir" without a click acts on the current
        // directory.
        if (known.alias == alias_)
            directories_->setCurrentItem(item);
    }
}

void MouseCodeWindow::openDirectory(const QString& alias)
{
    const mousecode::OpenDirectory opened = mousecode::switchFunctionDirectory(alias);
    if (!opened.error.isEmpty()) {
        report(opened.error);
        return;
    }
    alias_ = opened.alias;
    directory_ = opened.directory;
    setIndex(opened.index);
    fields_[1]->setText(alias_);
    actions_->showDirectories->setChecked(false);
}

void MouseCodeWindow::removeDirectory()
{
    QListWidgetItem* item = directories_->currentItem();
    if (!item)
        return;
    const QString refusal = mousecode::removeFunctionDirectory(item->text());
    if (!refusal.isEmpty()) {
        report(refusal);
        return;
    }
    // The palette is reread first, then the list is refilled so that the removed alias drops out.
    reloadPalette();
    fillDirectoryList();
}

void MouseCodeWindow::importDirectory()
{
    const QString chosen = chooser_(QStringLiteral("Import Favourite Directory"), directory_);
    if (chosen.isEmpty())
        return;
    const mousecode::Import import = mousecode::importDirectory(chosen);
    if (!import.imported.error.isEmpty()) {
        report(import.imported.error);
        return;
    }
    fillDirectoryList();
    if (import.functions() > 0)
        reloadPalette();
}

void MouseCodeWindow::createDirectory()
{
    const QString parent = chooser_(QStringLiteral("Create New Favourite Directory"),
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Functions")));
    if (parent.isEmpty())
        return;
    bool ok = false;
    const QString name = QInputDialog::getText(
        this, QStringLiteral("AliasName"), QStringLiteral("Give new directory:"), QLineEdit::Normal, {}, &ok);
    // Cancel aborts, but an empty name confirmed with Ok still goes to createFunctionDirectory.
    if (!ok)
        return;
    const studio::DirectoryCreation created = mousecode::createFunctionDirectory(parent, name);
    // Only a non-empty message is shown, as a critical box with the caption the rule supplies.
    // Neither the list nor the palette is refreshed here.
    if (!created.message.isEmpty())
        QMessageBox::critical(this, created.caption, created.message);
}

}  // namespace mirabo::mousecode_window
