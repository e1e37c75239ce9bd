/*
 * Links window objects to Qt widgets by storing each object's address in a dynamic widget
 * property, so GetWin finds the object from any linked widget. Controls pass their widget's
 * signals to their dialog's Command under their own number.
 */
#include "vireo/win.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVariant>

#include "vireo/app.h"
#include "vireo/dialog.h"

namespace mirabo::vireo {

namespace {

// The widget property that links a widget to its object.
constexpr const char* kLink = "mirabo.vireo.win";

}  // namespace

TWin::TWin(QWidget* widget, int id)
    : id_(id)
{
    Link(widget);
}

TWin::~TWin()
{
    // The link is removed so that GetWin on a widget that outlives this object returns null.
    // widget_ is a QPointer, so it is already null if the widget was destroyed first.
    if (widget_)
        widget_->setProperty(kLink, QVariant());
}

void TWin::Link(QWidget* widget)
{
    widget_ = widget;
    if (widget)
        widget->setProperty(kLink, QVariant::fromValue(static_cast<void*>(this)));
}

TWin* TWin::GetWin(const QWidget* widget)
{
    if (!widget)
        return nullptr;
    // A widget that was never linked holds no such property and gives null.
    return static_cast<TWin*>(widget->property(kLink).value<void*>());
}

void TWin::Help(int context)
{
    TApp* app = TApp::Get();
    if (app)
        app->lastHelpTopic = context == 0 ? app->helpContext : context;
}

TControl::TControl(TDialog& dialog, int number, QWidget* widget)
    : TWin(widget, number)
    , dialog_(dialog)
{
}

TEdit::TEdit(TDialog& dialog, int number, QLineEdit* edit, std::string* buffer, std::string refused)
    : TControl(dialog, number, edit)
    , buffer_(buffer)
{
    if (!refused.empty()) {
        // The refused characters are escaped and placed in a negated class, so refused "ab" allows
        // only text matching "[^ab]*". The edit owns the validator.
        const QString set = QRegularExpression::escape(QString::fromLatin1(refused));
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^%1]*").arg(set)), edit));
    }
    QObject::connect(
        edit, &QLineEdit::textChanged, [this, number] { Dialog().Command(number, kEditChanged); });
}

QLineEdit& TEdit::Edit() const
{
    return *static_cast<QLineEdit*>(Widget());
}

std::string TEdit::Text() const
{
    return Edit().text().toStdString();
}

void TEdit::SetText(const std::string& text)
{
    Edit().setText(QString::fromStdString(text));
}

void TEdit::GetData()
{
    // Without a buffer, GetData and SetData do nothing.
    if (buffer_)
        *buffer_ = Text();
}

void TEdit::SetData()
{
    if (buffer_)
        SetText(*buffer_);
}

TButton::TButton(TDialog& dialog, int number, QAbstractButton* button)
    : TControl(dialog, number, button)
{
    QObject::connect(button, &QAbstractButton::clicked, [this, number] { Dialog().Command(number, 0); });
}

QAbstractButton& TButton::Button() const
{
    return *static_cast<QAbstractButton*>(Widget());
}

bool TButton::Checked() const
{
    return Button().isChecked();
}

void TButton::SetChecked(bool checked)
{
    Button().setChecked(checked);
}

}  // namespace mirabo::vireo
