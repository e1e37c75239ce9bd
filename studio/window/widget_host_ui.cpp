/*
 * Implements the runner's HostUi by forwarding each request to the main window. Errors, messages
 * and text input open modal boxes parented to the window, while status, printout, object
 * highlighting, run state, caption and log calls go to the window's own methods. The FormWidgets
 * member is built with the window as its parent and is handed out as the FormHost.
 */
#include "studio/window/widget_host_ui.h"

#include <QInputDialog>
#include <QMessageBox>

#include "studio/window/log_view.h"
#include "studio/window/main_window.h"

namespace mirabo::studio {

WidgetHostUi::WidgetHostUi(MainWindow& window)
    : window_(window)
    , forms_(&window)
{
}

void WidgetHostUi::showError(const QString& text)
{
    QMessageBox::critical(&window_, QStringLiteral("Error"), text);
}

void WidgetHostUi::showMessage(const QString& text)
{
    QMessageBox::information(&window_, window_.windowTitle(), text);
}

QString WidgetHostUi::inputText(const QString& caption, const QString& prompt)
{
    // Only the exact, case-sensitive caption "Psw" hides the typed text; a cancelled dialog yields
    // an empty string, just like empty input.
    const bool secret = caption == QLatin1String("Psw");
    return QInputDialog::getText(&window_, caption, prompt, secret ? QLineEdit::Password : QLineEdit::Normal);
}

void WidgetHostUi::scriptError(const QString& message, int line, int column)
{
    window_.rememberScriptError(message, line, column);
    QMessageBox::critical(&window_, QStringLiteral("Error"),
        QStringLiteral("%1\nLine %2, column %3").arg(message).arg(line).arg(column));
}

void WidgetHostUi::setStatus(int panel, const QString& text)
{
    window_.setStatusPanel(panel, text);
}

QString WidgetHostUi::status(int panel) const
{
    return window_.statusPanel(panel);
}

void WidgetHostUi::showPrintout(const QString& text)
{
    window_.showPrintout(text);
}

void WidgetHostUi::currentObject(int position)
{
    window_.highlightObject(position);
}

void WidgetHostUi::blinkObject(int position, bool white)
{
    window_.blinkObject(position, white);
}

void WidgetHostUi::markNoConnection(int position)
{
    window_.markNoConnection(position);
}

void WidgetHostUi::setRunActive(bool active)
{
    window_.setRunActive(active);
}

void WidgetHostUi::setCaption(const QString& caption)
{
    window_.setWindowTitle(caption);
}

void WidgetHostUi::showLog(const QString& text)
{
    window_.logView()->setText(text);
}

void WidgetHostUi::showLogView(bool shown)
{
    window_.logView()->setVisible(shown);
}

QPoint WidgetHostUi::mainWindowPosition() const
{
    return window_.pos();
}

bool WidgetHostUi::httpServerOn() const
{
    return window_.httpServerOn();
}

QString WidgetHostUi::directoryCaption(int index) const
{
    return window_.favouriteAlias(index);
}

}  // namespace mirabo::studio
