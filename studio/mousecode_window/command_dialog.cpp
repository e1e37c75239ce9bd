/*
 * Builds a fixed-size dialog with a label, a line edit and Ok and Cancel buttons, all placed by
 * absolute geometry. Ok is the default button, so Enter accepts. After acceptance the palette
 * reads the typed text through command().
 */
#include "studio/mousecode_window/command_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace mirabo::mousecode_window {

CommandDialog::CommandDialog(QWidget* parent)
    : QDialog(parent)
    , command_(new QLineEdit(this))
    , ok_(new QPushButton(QStringLiteral("Ok"), this))
    , cancel_(new QPushButton(QStringLiteral("Cancel"), this))
{
    setWindowTitle(QStringLiteral("Insert Command"));
    setFixedSize(400, 140);
    auto* label = new QLabel(QStringLiteral("Give Command:"), this);
    label->setGeometry(24, 16, 350, 20);
    command_->setGeometry(24, 40, 350, 24);
    ok_->setGeometry(104, 88, 80, 28);
    cancel_->setGeometry(216, 88, 80, 28);
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

QString CommandDialog::command() const
{
    return command_->text();
}

}  // namespace mirabo::mousecode_window
