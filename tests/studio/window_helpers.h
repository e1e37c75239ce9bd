#pragma once

// What the studio's widget tests share: answering the modal boxes the window
// shows, the button of a toolbar action, and sequence directories made for a
// test.

#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>

class QAction;
class QWidget;

namespace mirabo::studio {
class MainWindow;
}

namespace mirabo::studio::test {

// While it lives, every modal dialog that opens is answered: a message box
// is recorded ("caption: text") and closed with its default or first button,
// any other dialog is handed to the handler (or rejected without one).
class DialogAnswerer {
public:
    DialogAnswerer();
    std::function<void(QWidget* dialog)> handler;
    QStringList boxes;

private:
    void answer();
    QTimer timer_;
};

// Makes the window the active one, as shortcuts need; a modal box that
// closed may have left none active.
bool activate(QWidget& window);

// The toolbar button that shows the action.
QWidget* buttonOf(mirabo::studio::MainWindow& window, QAction* action);
// Clicks the button of a toolbar action.
void clickButton(mirabo::studio::MainWindow& window, QAction* action);

// Writes a sequence made of the start object alone under the name.
void writeEmptySequence(const QString& directory, const QString& name);
// Copies every file of a directory into another.
void copyDirectory(const QString& from, const QString& to);

}  // namespace mirabo::studio::test
