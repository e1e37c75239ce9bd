// The setup dialog, the sequence path dialog and the favourite directories.
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QInputDialog>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QStackedWidget>

#include "studio/session/prompt_delay.h"
#include "studio/settings/favourites.h"
#include "studio/window/main_window.h"
#include "studio/window/sequence_path_dialog.h"
#include "studio/window/setup_dialog.h"
#include "studio/window/studio_actions.h"

namespace mirabo::studio {

namespace {

// toggleFavourites picks one of these two tooltips for the Favourites action.
const QString showFavouritesHint = QStringLiteral("Show Favourite Directorys");
const QString hideFavouritesHint = QStringLiteral("Hide Favourite Directorys");

}  // namespace

void MainWindow::showSetup()
{
    // The dialog starts from the current values, and nothing changes unless it is accepted. The
    // prompt delay goes both to the runner and into the stored setting, and refreshDrawOptions
    // redraws with the new editor settings.
    SetupDialog dialog(this);
    dialog.setValues({editorSettings_.autoEditScript, editorSettings_.showSequenceName,
        session_->state.SetupSimulation, editorSettings_.maxObjectsInRow, session_->runner.promptDelay()});
    if (dialog.exec() != QDialog::Accepted)
        return;
    const SetupValues values = dialog.values();
    editorSettings_.autoEditScript = values.autoEditScript;
    editorSettings_.showSequenceName = values.showSequenceName;
    editorSettings_.maxObjectsInRow = values.maxObjectsInRow;
    session_->state.SetupSimulation = values.simulateOn;
    session_->runner.setPromptDelay(values.promptDelayMs);
    setPromptDelaySetting(values.promptDelayMs);
    refreshDrawOptions();
}

void MainWindow::showSequencePath()
{
    SequencePathDialog dialog(this);
    dialog.setPath(settings_.sequencePath);
    dialog.setScanSubDirs(settings_.scanSubDir);
    // While the dialog is open, each directory clicked in its tree is shown in status panel 2. The
    // connection ends when the dialog goes out of scope.
    connect(&dialog, &SequencePathDialog::directoryPointed, this,
        [this](const QString& path) { setStatusPanel(2, path); });
    if (dialog.exec() != QDialog::Accepted)
        return;
    // On OK, both the chosen path and the subdirectory scan flag are applied.
    changeSequenceDirectory(dialog.path(), dialog.scanSubDirs());
}

void MainWindow::readFavouriteList()
{
    // favourites_ and the list rows are kept in the same order, so a list row indexes favourites_.
    // This is why the slots below check the row against favourites_.size().
    favourites_ = readFavourites();
    favouritesList_->clear();
    for (const NamedDirectory& favourite : favourites_)
        favouritesList_->addItem(favourite.alias);
}

void MainWindow::toggleFavourites(bool shown)
{
    StudioActions& a = *actions_;
    // While favourites are shown, Navigate, the sequences menu and the sequence path action are
    // disabled, and Add and Remove are enabled. Hiding the favourites raises the sequence list
    // again.
    a.navigate->setEnabled(!shown);
    a.sequencesMenu->setEnabled(!shown);
    a.sequencePath->setEnabled(!shown);
    a.addFavourite->setEnabled(shown);
    a.removeFavourite->setEnabled(shown);
    a.favourites->setToolTip(shown ? hideFavouritesHint : showFavouritesHint);
    if (!shown) {
        bringToFront(sequenceList_);
        return;
    }
    readFavouriteList();
    bringToFront(favouritesList_);
    setStatusPanel(2, settings_.sequencePath);
    // The favourite matching the current sequence path becomes the current row. If favouriteOf
    // returns -1, no row is current.
    const int current = favouriteOf(favourites_, settings_.sequencePath);
    favouritesList_->setCurrentRow(current);
}

void MainWindow::favouriteClicked()
{
    const int row = favouritesList_->currentRow();
    if (row < 0 || row >= favourites_.size())
        return;
    setStatusPanel(2, favourites_[row].directory);
    // Remove is enabled again as soon as a valid row is clicked.
    actions_->removeFavourite->setEnabled(true);
}

void MainWindow::favouriteActivated()
{
    const int row = favouritesList_->currentRow();
    if (row >= 0 && row < favourites_.size()) {
        // Of the switched settings, only the path and the scan flag are applied. The Favourites
        // action is unchecked even when no valid row was current.
        const StudioSettings switched = switchedTo(settings_, favourites_[row].directory);
        changeSequenceDirectory(switched.sequencePath, switched.scanSubDir);
    }
    actions_->favourites->setChecked(false);
}

void MainWindow::addFavouriteDirectory()
{
    // Adding is refused while a current row is selected, so the user must first clear the
    // selection.
    if (favouritesList_->currentRow() >= 0 && favouritesList_->currentItem()->isSelected())
        return;
    SequencePathDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Add Favourite Directory"));
    // Only a directory is chosen here, so the scan check box is hidden.
    dialog.setScanVisible(false);
    dialog.setPath(settings_.sequencePath);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString directory = dialog.path();
    bool ok = false;
    // The alias field is prefilled with aliasOf(directory). Cancelling this prompt aborts the
    // whole addition.
    const QString alias = QInputDialog::getText(this, QStringLiteral("AliasName"),
        QStringLiteral("Give AliasName to new directory:"), QLineEdit::Normal, aliasOf(directory), &ok);
    if (!ok)
        return;
    // addFavourite decides separately whether to switch to the directory, whether to store the
    // favourite, and what message to give. The message is shown after the switch and the store,
    // and the list is always re-read.
    const FavouriteAddition addition = addFavourite(favourites_, directory, alias, QDir::currentPath());
    if (addition.switchDirectory)
        changeSequenceDirectory(directory, settings_.scanSubDir);
    if (addition.store)
        storeFavourite({alias, directory});
    if (!addition.message.isEmpty())
        QMessageBox::critical(this, addition.caption, addition.message);
    readFavouriteList();
}

void MainWindow::removeFavouriteDirectory()
{
    const int row = favouritesList_->currentRow();
    if (row < 0 || row >= favourites_.size())
        return;
    // The favourite is removed by its alias, not by its row.
    removeFavourite(favourites_[row].alias);
    readFavouriteList();
}

void MainWindow::createFavouriteDirectory()
{
    SequencePathDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Create New Favourite Directory"));
    dialog.setScanVisible(false);
    // The dialog starts in the Functions folder next to the application executable.
    dialog.setPath(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Functions")));
    if (dialog.exec() != QDialog::Accepted)
        return;
    bool ok = false;
    const QString name = QInputDialog::getText(
        this, QStringLiteral("AliasName"), QStringLiteral("Give new directory:"), QLineEdit::Normal, {}, &ok);
    if (!ok)
        return;
    // A plan that carries a message is refused before anything is created. If creation itself
    // fails, the planned path is shown in an I/O Error box.
    const DirectoryCreation plan = planFavouriteDirectory(dialog.path(), name);
    if (!plan.message.isEmpty()) {
        QMessageBox::critical(this, plan.caption, plan.message);
        return;
    }
    if (!mirabo::studio::createFavouriteDirectory(plan))
        QMessageBox::critical(this, QStringLiteral("I/O Error"), plan.path);
}

}  // namespace mirabo::studio
