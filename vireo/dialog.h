#pragma once

// Dialogs: a control map, an end code, an optional prompt line that shows
// the prompt of the focused control, and the command routing of OK, Cancel,
// Yes, No and Help.

#include <QDialog>
#include <map>
#include <memory>
#include <string>

#include "vireo/win.h"

class QLabel;

namespace mirabo::vireo {

// Command numbers with a fixed meaning.
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;
constexpr int kIdApply = 10;
constexpr int kIdHelp = 9;
// The command code of an edit field whose text changed.
constexpr int kEditChanged = 0x300;

class TDialog : public TWin {
public:
    TDialog(QWidget* parent, bool promptLine);
    ~TDialog() override;

    QDialog& Dlg() const;
    // The area the dialog's own controls go into, above the prompt line.
    QWidget& Body() const { return *body_; }

    // Enters a control under its number; the dialog owns it.
    template <typename Control, typename... Args> Control& Make(int number, Args&&... args)
    {
        auto control = std::make_unique<Control>(*this, number, std::forward<Args>(args)...);
        Control& made = *control;
        controls_[number] = std::move(control);
        return made;
    }
    // A control with no behaviour of its own (a list, a tree, a tab strip).
    TControl& Add(int number, QWidget* widget);
    TControl* Control(int number) const;
    // The number of the control whose widget is `widget` or holds it; -1.
    int ControlNumber(const QWidget* widget) const;

    void SetTitle(const std::string& title);
    void EnableDlgItem(int number, bool enable);
    bool IsDlgItemEnabled(int number) const;

    // The prompt texts by control number; SetDlgItemPrompt shows one.
    void SetPrompt(int number, std::string text);
    void SetDlgItemPrompt(int number);
    QString PromptText() const;

    int EndCode() const { return endCode_; }

    // Called by the routing of commands; a derived dialog handles its own
    // numbers and passes the rest on.
    virtual void Command(int number, int code);
    // Asked before the dialog ends on Cancel (flag 1) or a sheet's OK (0).
    virtual bool CanClose(int flag);
    virtual void InitDlg() { }
    virtual void GetData();
    virtual void SetData();
    virtual void Ok();
    virtual void Cancel();
    // The focus moved to the control with that number.
    virtual void FocusChanged(int number);

    // The prompt of a control of this dialog (or of a page it holds).
    virtual const std::string* PromptOf(int number) const;

protected:
    // Ends the dialog with the code: a modal run returns it.
    void End(int code);
    // Runs InitDlg and SetData once, before the dialog is first shown.
    void Initialise();

private:
    void focusMoved(QWidget* now);

    QWidget* body_;
    QLabel* promptLine_ = nullptr;
    std::map<int, std::unique_ptr<TControl>> controls_;
    std::map<int, std::string> prompts_;
    int endCode_ = 0;
    bool initialised_ = false;
};

// A dialog run modally: Run gives its end code.
class TModalDlg : public TDialog {
public:
    TModalDlg(QWidget* parent, bool promptLine)
        : TDialog(parent, promptLine)
    {
    }
    virtual int Run();
};

// A dialog beside its owner.
class TModelessDlg : public TDialog {
public:
    TModelessDlg(QWidget* parent, bool promptLine)
        : TDialog(parent, promptLine)
    {
    }
    void Create();
};

// A dialog used as a page inside another dialog; the apply command fills
// its data.
class TChildDlg : public TDialog {
public:
    explicit TChildDlg(QWidget* host);
    void Create();
    void Command(int number, int code) override;
};

}  // namespace mirabo::vireo
