// Preloaded into a program that shows the selection dialog or the property
// sheet and has no test of its own to drive it. Selection dialog: it
// optionally moves to the New page and types the name in MIRABO_ANSWER_NEW,
// then clicks the button whose object name MIRABO_ANSWER gives ("confirm" or
// "cancel"). Property sheet: it types the texts of MIRABO_ANSWER_FIELDS
// ("field=text;field=text", fields by object name, on any page) and clicks
// the button MIRABO_ANSWER_SHEET names ("OK" or "Cancel").
#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QTabWidget>
#include <QTest>
#include <cstdio>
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

void answerSheet(QDialog* sheet)
{
    const QString fields = QString::fromLocal8Bit(std::getenv("MIRABO_ANSWER_FIELDS"));
    for (const QString& field : fields.split(';', Qt::SkipEmptyParts)) {
        const QString name = field.section('=', 0, 0);
        auto* edit = sheet->findChild<QLineEdit*>(name);
        if (!edit) {
            std::fprintf(stderr, "dialog_answer: no field %s\n", qPrintable(name));
            continue;
        }
        edit->selectAll();
        QTest::keyClicks(edit, field.section('=', 1));
    }
    const char* button = std::getenv("MIRABO_ANSWER_SHEET");
    sheet->findChild<QAbstractButton*>(QString::fromLatin1(button ? button : "Cancel"))->click();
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
        if (event->type() == QEvent::Show && dialog
            && dialog->objectName() == QStringLiteral("propertySheet")) {
            QMetaObject::invokeMethod(
                dialog, [dialog] { answerSheet(dialog); }, Qt::QueuedConnection);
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
