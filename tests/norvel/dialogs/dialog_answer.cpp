// Preloaded into a program that shows the selection dialog and has no test
// of its own to drive it: when the dialog is shown, it optionally moves to
// the New page and types the name in MIRABO_ANSWER_NEW, then clicks the
// button whose object name MIRABO_ANSWER gives ("confirm" or "cancel").
#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QTabWidget>
#include <cstdlib>

namespace {

void answer(QDialog* dialog)
{
    if (const char* name = std::getenv("MIRABO_ANSWER_NEW")) {
        QTabWidget* tabs = dialog->findChild<QTabWidget*>();
        tabs->setCurrentIndex(tabs->count() - 1);
        dialog->findChild<QLineEdit*>(QStringLiteral("newName"))->setText(QString::fromLocal8Bit(name));
    }
    const char* button = std::getenv("MIRABO_ANSWER");
    dialog->findChild<QAbstractButton*>(QString::fromLatin1(button ? button : "cancel"))->click();
}

class Answerer : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (event->type() == QEvent::Show && dialog && dialog->isWindow()
            && dialog->windowTitle().endsWith(QStringLiteral("Target Manager"))) {
            QMetaObject::invokeMethod(
                dialog, [dialog] { answer(dialog); }, Qt::QueuedConnection);
        }
        return false;
    }
};

void install()
{
    QCoreApplication::instance()->installEventFilter(new Answerer);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(install)
