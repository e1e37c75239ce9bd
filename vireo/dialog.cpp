/*
 * Builds dialogs on QDialog. TDialog links itself to a DialogWidget, lays out a body above an
 * optional prompt line and owns its controls by number. Commands come in through Command: OK
 * gathers the controls' data and ends, Cancel ends only when CanClose(1) allows, and Yes and No
 * end with their own number. Initialise runs InitDlg then SetData once, before the modal, modeless
 * or child variant shows the widget. With a prompt line, each focus change in the application
 * shows the prompt of the innermost dialog holding the focused widget.
 */
#include "vireo/dialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace mirabo::vireo {

namespace {

// Escape and the window's close box end a dialog through its Cancel command,
// so that CanClose is asked as for the Cancel button.
class DialogWidget : public QDialog {
public:
    DialogWidget(QWidget* parent, TDialog& owner)
        : QDialog(parent)
        , owner_(owner)
    {
    }
    void reject() override
    {
        // Escape on a page cancels the dialog that holds the page.
        if (!isWindow()) {
            // A page is not a window once embedded; Escape there goes to the top-level dialog
            // rather than hiding the page.
            if (auto* outer = qobject_cast<QDialog*>(window()))
                outer->reject();
            return;
        }
        // Going through Command lets a derived Command, Cancel and CanClose decide, so a refused
        // CanClose keeps the dialog open.
        owner_.Command(kIdCancel, 0);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Plain F1 asks for help at context 0; Shift+F1 and every other key get QDialog's
        // handling.
        if (event->key() == Qt::Key_F1 && !(event->modifiers() & Qt::ShiftModifier)) {
            owner_.Help(0);
            return;
        }
        QDialog::keyPressEvent(event);
    }

private:
    TDialog& owner_;
};

}  // namespace

TDialog::TDialog(QWidget* parent, bool promptLine)
    : TWin(nullptr, 0)
{
    auto* dialog = new DialogWidget(parent, *this);
    // Registers the widget with TWin, so that TWin::GetWin can find this dialog from it in
    // focusMoved.
    Link(dialog);
    auto* layout = new QVBoxLayout(dialog);
    body_ = new QWidget(dialog);
    layout->addWidget(body_, 1);
    if (promptLine) {
        promptLine_ = new QLabel(dialog);
        promptLine_->setObjectName(QStringLiteral("promptLine"));
        promptLine_->setFrameShape(QFrame::StyledPanel);
        layout->addWidget(promptLine_);
        // The signal fires for focus changes anywhere in the application, so focusMoved filters
        // them; the dialog as context drops the connection when the widget is deleted.
        QObject::connect(
            qApp, &QApplication::focusChanged, dialog, [this](QWidget*, QWidget* now) { focusMoved(now); });
    }
}

TDialog::~TDialog()
{
    // Controls are destroyed while their widgets still exist; deleting the dialog widget then
    // deletes its child widgets.
    controls_.clear();
    delete Widget();
}

QDialog& TDialog::Dlg() const
{
    return *static_cast<QDialog*>(Widget());
}

TControl& TDialog::Add(int number, QWidget* widget)
{
    return Make<TControl>(number, widget);
}

TControl* TDialog::Control(int number) const
{
    const auto it = controls_.find(number);
    return it == controls_.end() ? nullptr : it->second.get();
}

int TDialog::ControlNumber(const QWidget* widget) const
{
    // Walks up from the widget, stopping at the dialog's own widget, so a widget inside a control
    // maps to that control; the nearest ancestor that matches wins.
    for (const QWidget* w = widget; w && w != Widget(); w = w->parentWidget()) {
        for (const auto& [number, control] : controls_) {
            if (control->Widget() == w)
                return number;
        }
    }
    return -1;
}

void TDialog::SetTitle(const std::string& title)
{
    Dlg().setWindowTitle(QString::fromStdString(title));
}

void TDialog::EnableDlgItem(int number, bool enable)
{
    if (TControl* control = Control(number))
        control->Widget()->setEnabled(enable);
}

bool TDialog::IsDlgItemEnabled(int number) const
{
    const TControl* control = Control(number);
    return control && control->Widget()->isEnabled();
}

void TDialog::SetPrompt(int number, std::string text)
{
    prompts_[number] = std::move(text);
}

const std::string* TDialog::PromptOf(int number) const
{
    const auto it = prompts_.find(number);
    return it == prompts_.end() ? nullptr : &it->second;
}

void TDialog::SetDlgItemPrompt(int number)
{
    if (!promptLine_)
        return;
    const std::string* text = PromptOf(number);
    promptLine_->setText(text ? QString::fromStdString(*text) : QString());
}

QString TDialog::PromptText() const
{
    return promptLine_ ? promptLine_->text() : QString();
}

void TDialog::focusMoved(QWidget* now)
{
    // Focus moving into another window, or to no widget, is ignored.
    if (!now || !Widget()->isAncestorOf(now))
        return;
    // The innermost dialog holding the widget names it; a page's prompt shows
    // in the sheet's line.
    for (QWidget* w = now; w; w = w->parentWidget()) {
        // Widgets with no dialog behind them are passed over; the first dialog found may be a
        // page, whose prompt then shows in this dialog's line.
        auto* dialog = dynamic_cast<TDialog*>(TWin::GetWin(w));
        if (!dialog)
            continue;
        // With no matching control the number is -1: the line is cleared and FocusChanged still
        // gets -1.
        const int number = dialog->ControlNumber(now);
        const std::string* text = number < 0 ? nullptr : dialog->PromptOf(number);
        promptLine_->setText(text ? QString::fromStdString(*text) : QString());
        dialog->FocusChanged(number);
        return;
    }
}

void TDialog::FocusChanged(int) { }

void TDialog::Command(int number, int code)
{
    // Only code 0 is handled here; notification codes such as kEditChanged pass by.
    if (code != 0)
        return;
    switch (number) {
    case kIdOk:
    case 8:
        Ok();
        break;
    case kIdCancel:
        Cancel();
        break;
    case kIdYes:
    case kIdNo:
        // Yes and No end without GetData and without asking CanClose.
        End(number);
        break;
    case kIdHelp:
        Help(0);
        break;
    default:
        break;
    }
}

bool TDialog::CanClose(int)
{
    return true;
}

void TDialog::GetData()
{
    for (auto& [number, control] : controls_)
        control->GetData();
}

void TDialog::SetData()
{
    for (auto& [number, control] : controls_)
        control->SetData();
}

void TDialog::Ok()
{
    // OK gathers data and ends without asking CanClose.
    GetData();
    End(kIdOk);
}

void TDialog::Cancel()
{
    if (CanClose(1))
        End(kIdCancel);
}

void TDialog::End(int code)
{
    endCode_ = code;
    // done hides the dialog and makes a running exec return the code; endCode_ keeps it for a
    // modeless dialog too.
    Dlg().done(code);
}

void TDialog::Initialise()
{
    // A second Run or Create keeps the data the user entered instead of running SetData again.
    if (initialised_)
        return;
    initialised_ = true;
    InitDlg();
    SetData();
}

int TModalDlg::Run()
{
    Initialise();
    return Dlg().exec();
}

void TModelessDlg::Create()
{
    Initialise();
    Dlg().setModal(false);
    Dlg().show();
}

TChildDlg::TChildDlg(QWidget* host)
    : TDialog(host, false)
{
    // Qt::Widget makes the dialog a plain child of the host rather than a window, which
    // DialogWidget::reject relies on.
    Dlg().setWindowFlags(Qt::Widget);
}

void TChildDlg::Create()
{
    Initialise();
    Dlg().show();
}

void TChildDlg::Command(int number, int code)
{
    // Apply stores the controls' data without ending the page.
    if (number == kIdApply && code == 0) {
        GetData();
        return;
    }
    TDialog::Command(number, code);
}

}  // namespace mirabo::vireo
