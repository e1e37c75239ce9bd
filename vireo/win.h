#pragma once

// Window and control objects over Qt widgets. A window object is linked to
// its widget so that it can be found from the widget (GetWin).

#include <QPointer>
#include <QWidget>
#include <string>

class QAbstractButton;
class QLineEdit;

namespace mirabo::vireo {

class TDialog;

class TWin {
public:
    TWin(QWidget* widget, int id);
    virtual ~TWin();
    TWin(const TWin&) = delete;
    TWin& operator=(const TWin&) = delete;

    // The object linked to a widget, or none.
    static TWin* GetWin(const QWidget* widget);

    QWidget* Widget() const { return widget_; }
    int Id() const { return id_; }

    // Asks the dialog's help: context 0 is the application's current one.
    virtual void Help(int context);

protected:
    void Link(QWidget* widget);

private:
    QPointer<QWidget> widget_;
    int id_;
};

// A control of a dialog, entered in the dialog's control map under its
// number.
class TControl : public TWin {
public:
    TControl(TDialog& dialog, int number, QWidget* widget);

    TDialog& Dialog() const { return dialog_; }
    virtual void GetData() { }
    virtual void SetData() { }

private:
    TDialog& dialog_;
};

// An edit field that refuses the characters of a set and, with a buffer,
// fills it on GetData.
class TEdit : public TControl {
public:
    TEdit(TDialog& dialog, int number, QLineEdit* edit, std::string* buffer = nullptr,
        std::string refused = {});

    QLineEdit& Edit() const;
    std::string Text() const;
    void SetText(const std::string& text);
    void GetData() override;
    void SetData() override;

private:
    std::string* buffer_;
};

// A push button, check box or radio button; a click is the dialog's command
// with the control's number.
class TButton : public TControl {
public:
    TButton(TDialog& dialog, int number, QAbstractButton* button);

    QAbstractButton& Button() const;
    bool Checked() const;
    void SetChecked(bool checked);
};

}  // namespace mirabo::vireo
