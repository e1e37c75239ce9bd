/*
 * Shows, read-only, the function name and file name that a selection would be saved under, with Ok
 * and Cancel wired to accept and reject. addSelection runs it modally and goes on only after
 * acceptance.
 */
#include "studio/mousecode_window/save_function_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace mirabo::mousecode_window {

SaveFunctionDialog::SaveFunctionDialog(const QString& name, const QString& fileName, QWidget* parent)
    : QDialog(parent)
    , name_(new QLineEdit(name, this))
    , file_(new QLineEdit(fileName, this))
{
    setWindowTitle(QStringLiteral("SaveFunction"));
    // addSelection uses its own values and never reads these fields back, so editing here would
    // change nothing.
    name_->setReadOnly(true);
    file_->setReadOnly(true);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Function Slogan:"), name_);
    form->addRow(QStringLiteral("Function Filename:"), file_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    resize(420, 130);
}

}  // namespace mirabo::mousecode_window
