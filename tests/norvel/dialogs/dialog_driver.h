#pragma once

// Drives a modal dialog from inside its own event loop: the steps are
// posted before the dialog runs and find it once it is the active modal
// window.

#include <QAbstractButton>
#include <QDialog>
#include <QMessageBox>
#include <functional>

namespace mirabo::norvel::test {

// Runs `steps` with the modal dialog as soon as one is shown.
void whenShown(std::function<void(QDialog&)> steps);

// Answers the next message box with the button; gives its text to `text`
// when given.
void answerBox(QMessageBox::StandardButton button, QString* text = nullptr);

template <typename Widget> Widget* child(QDialog& dialog, const char* name)
{
    return dialog.findChild<Widget*>(QString::fromLatin1(name));
}

}  // namespace mirabo::norvel::test
