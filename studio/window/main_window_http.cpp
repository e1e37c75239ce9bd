// The HTTP remote control in the main window: the toolbar toggle and its
// label, the run entries it disables, and the host its pages reach.
#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>

#include "studio/http/http_pages.h"
#include "studio/settings/favourites.h"
#include "studio/window/http_server_window.h"
#include "studio/window/main_window.h"
#include "studio/window/studio_actions.h"
#include "studio/window/window_remote_host.h"

namespace mirabo::studio {

namespace {

// Shown in the HTTP label while the server is on; the label is empty otherwise.
const QString serverOnText = QStringLiteral("HTTP Server ON");

}  // namespace

QStringList WindowRemoteHost::favouriteAliases()
{
    QStringList aliases;
    // The favourites are read anew on each call rather than taken from the window's favourites_
    // list.
    for (const NamedDirectory& favourite : readFavourites())
        aliases.append(favourite.alias);
    return aliases;
}

QString WindowRemoteHost::directoryName()
{
    return aliasOf(window_.settings_.sequencePath);
}

QStringList WindowRemoteHost::sequenceNames()
{
    QStringList names;
    // The names are given in the order the sequence list shows them.
    for (int i = 0; i < window_.sequenceList_->count(); ++i)
        names.append(window_.sequenceList_->item(i)->text());
    return names;
}

void WindowRemoteHost::switchToFavourite(const QString& alias)
{
    const QList<NamedDirectory> favourites = readFavourites();
    const int index = aliasIndex(favourites, alias);
    // An alias that names no favourite changes nothing.
    if (index < 0)
        return;
    // switchedTo gives the settings for the favourite's directory; only its path and subdirectory
    // flag are used here.
    const StudioSettings switched = switchedTo(window_.settings_, favourites[index].directory);
    window_.changeSequenceDirectory(switched.sequencePath, switched.scanSubDir);
}

bool WindowRemoteHost::switchToBuiltInSet(const QString& name)
{
    const QString directory = builtInSequenceSet(QCoreApplication::applicationDirPath(), name);
    // False when the named set has no directory under the application's directory; a built-in set
    // never scans subdirectories.
    if (!QFileInfo(directory).isDir())
        return false;
    window_.changeSequenceDirectory(directory, false);
    return true;
}

bool WindowRemoteHost::running()
{
    return window_.session_->runner.running();
}

QString WindowRemoteHost::runSequence(const QString& name)
{
    // A modified document is never replaced by a remote run; the browser gets the unsaved-changes
    // page instead.
    if (window_.isModified())
        return unsavedChangesPage();
    const QList<QListWidgetItem*> rows = window_.sequenceList_->findItems(name, Qt::MatchExactly);
    // Only the first exact match is selected; a name missing from the list still goes to
    // openSequence.
    if (!rows.isEmpty())
        window_.sequenceList_->setCurrentItem(rows.first());
    // A failed open returns an empty string, the operator having been told by openSequence.
    if (!window_.openSequence(name))
        return {};
    // The request is begun before the run and its response read after it, so the page is what the
    // run left in the remote part of the library.
    window_.session_->library.remote.beginRequest();
    window_.runFromStart();
    return window_.session_->library.remote.response();
}

void MainWindow::buildHttpServer()
{
    // The host is made first because the server window keeps a reference to it.
    remoteHost_ = std::make_unique<WindowRemoteHost>(*this);
    httpWindow_ = new HttpServerWindow(*remoteHost_, this);
    connect(actions_->httpServerToggle, &QAction::triggered, this, &MainWindow::toggleHttpServer);
    connect(actions_->httpServerSettings, &QAction::triggered, httpWindow_, &QWidget::show);
    connect(actions_->httpServerWindow, &QAction::triggered, httpWindow_, &QWidget::show);
    connect(httpWindow_, &HttpServerWindow::activeChanged, this, &MainWindow::showHttpState);
    showHttpState();
}

bool MainWindow::httpServerOn() const
{
    // False until buildHttpServer has made the window.
    return httpWindow_ && httpWindow_->isActive();
}

QString MainWindow::favouriteAlias(int index) const
{
    const QList<NamedDirectory> favourites = readFavourites();
    // An index outside the favourites gives an empty alias.
    return index >= 0 && index < favourites.size() ? favourites[index].alias : QString();
}

void MainWindow::toggleHttpServer(bool on)
{
    // The window opens only when setActive reports success; the state is refreshed either way, so
    // a server that did not start leaves the toggle unchecked.
    if (httpWindow_->setActive(on))
        httpWindow_->show();
    showHttpState();
}

void MainWindow::showHttpState()
{
    const bool on = httpServerOn();
    actions_->httpServerToggle->setChecked(on);
    httpLabel_->setText(on ? serverOnText : QString());
    // Play also stays disabled while a running run is paused, whereas the two run entries depend
    // only on the server.
    const bool paused = session_->runner.running() && session_->state.PausedFlag;
    // A run from the window would take the runner from under the browser's.
    actions_->play->setEnabled(!on && !paused);
    actions_->runFromStart->setEnabled(!on);
    actions_->runFromSelected->setEnabled(!on);
}

}  // namespace mirabo::studio
