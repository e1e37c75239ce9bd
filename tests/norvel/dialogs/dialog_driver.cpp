#include "tests/norvel/dialogs/dialog_driver.h"

#include <QApplication>
#include <QMetaObject>

namespace mirabo::norvel::test {

namespace {

// Posts `step` until a modal window of the wanted kind is active; each try
// is one pass of the event loop, never a timed wait.
template <typename Window> void whenActive(std::function<void(Window&)> step)
{
    QMetaObject::invokeMethod(
        qApp,
        [step] {
            if (auto* window = qobject_cast<Window*>(QApplication::activeModalWidget()))
                step(*window);
            else
                whenActive<Window>(step);
        },
        Qt::QueuedConnection);
}

}  // namespace

void whenShown(std::function<void(QDialog&)> steps)
{
    whenActive<QDialog>(std::move(steps));
}

void answerBox(QMessageBox::StandardButton button, QString* text)
{
    whenActive<QMessageBox>([button, text](QMessageBox& box) {
        if (text)
            *text = box.windowTitle() + "|" + box.text();
        box.button(button)->click();
    });
}

}  // namespace mirabo::norvel::test
