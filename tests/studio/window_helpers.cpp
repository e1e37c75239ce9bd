/*
 * Helpers for the widget tests: a timer that answers whatever modal widget is active, lookup and
 * clicking of the toolbar button that shows an action, and writing or copying sequence files into
 * test folders. DialogAnswerer checks for a modal widget every 20 ms instead of waiting for one to
 * open; the test sets its public handler and reads its public boxes while it lives.
 */
#include "tests/studio/window_helpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include "studio/sequence/sequence_commands.h"
#include "studio/window/main_window.h"

namespace mirabo::studio::test {

DialogAnswerer::DialogAnswerer()
{
    // Timeouts fire only while the event loop runs, so dialogs are answered while a modal exec or
    // a signal wait spins it.
    QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
    timer_.start(20);
}

void DialogAnswerer::answer()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        boxes << box->windowTitle() + QStringLiteral(": ") + box->text();
        QAbstractButton* button = box->defaultButton();
        // A box with no default button falls back to its first button; a box with no buttons is
        // rejected.
        if (!button && !box->buttons().isEmpty())
            button = box->buttons().constFirst();
        if (button)
            button->click();
        else
            box->reject();
        return;
    }
    auto* dialog = qobject_cast<QDialog*>(modal);
    // An active modal widget that is not a dialog is left open.
    if (!dialog)
        return;
    // A handler that leaves the dialog open is called again on the next tick, since the dialog is
    // still the active modal widget.
    if (handler)
        handler(dialog);
    else
        dialog->reject();
}

bool activate(QWidget& window)
{
    window.activateWindow();
    // The platform window may report itself active before the application
    // has made the widget its active window, and key events and shortcuts
    // go to the latter.
    return QTest::qWaitForWindowActive(&window)
        && QTest::qWaitFor([&window] { return QApplication::activeWindow() == &window; });
}

QWidget* buttonOf(MainWindow& window, QAction* action)
{
    // The first toolbar that shows the action wins; an action that appears only in menus gives
    // null.
    for (QToolBar* bar : window.findChildren<QToolBar*>()) {
        if (QWidget* button = bar->widgetForAction(action))
            return button;
    }
    return nullptr;
}

void clickButton(MainWindow& window, QAction* action)
{
    QWidget* button = buttonOf(window, action);
    // An action without a toolbar button is skipped without a click.
    if (button)
        QTest::mouseClick(button, Qt::LeftButton);
}

void writeEmptySequence(const QString& directory, const QString& name)
{
    SequenceCache cache;
    writeSequence(ObjectList::newSequence(), SequenceHeader(), QDir(directory).filePath(name), cache);
}

void copyDirectory(const QString& from, const QString& to)
{
    // mkpath also makes missing parents. Only the top folder's plain files are copied, and
    // QFile::copy does not overwrite a file already at the target.
    QDir().mkpath(to);
    for (const QString& file : QDir(from).entryList(QDir::Files))
        QFile::copy(QDir(from).filePath(file), QDir(to).filePath(file));
}

}  // namespace mirabo::studio::test
