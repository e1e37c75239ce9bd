/*
 * Shows one sequence object read-only, apart from its note: its number, position, table name, type
 * and the sequence directory, with OK and Cancel buttons. Analyze objects show
 * SEQUENCE_DECRIPTION_ as their note and other objects show FOBJECT_DESC_, with the lines joined
 * by newlines. Only a command object's note is editable. note() splits the edited text back into
 * lines, so the caller can store it after the dialog is accepted.
 */
#include "studio/window/object_info_dialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QVBoxLayout>

#include "studio/sequence/sequence_object.h"

namespace mirabo::studio {

namespace {

QString typeText(const QString& shape)
{
    // Any shape that is neither command nor analyze is reported as a sequence object.
    if (shape == kind::command)
        return QStringLiteral("Object Type: Command Object");
    if (shape == kind::analyze)
        return QStringLiteral("Object Type: Analyze Result Object");
    return QStringLiteral("Object Type: Sequence Object");
}

}  // namespace

ObjectInfoDialog::ObjectInfoDialog(
    const SequenceObject& object, const QString& sequenceDirectory, QWidget* parent)
    : QDialog(parent)
    , note_(new QPlainTextEdit(this))
    , noteEditable_(object.SHAPE_ == kind::command)
{
    setWindowTitle(QStringLiteral("Object Info"));
    // The displayed number is one more than the stored one, so "0" shows as 1. Text that is not a
    // number converts to 0 and also shows as 1.
    const QString number = QString::number(object.FOBJECT_NUMBER_.toInt() + 1);
    note_->setObjectName(QStringLiteral("note"));
    note_->setPlainText(
        (object.SHAPE_ == kind::analyze ? object.SEQUENCE_DECRIPTION_ : object.FOBJECT_DESC_).join(u'\n'));
    note_->setReadOnly(!noteEditable_);

    auto* path = new QPlainTextEdit(this);
    path->setObjectName(QStringLiteral("sequencePath"));
    path->setReadOnly(true);
    path->setMaximumHeight(48);
    // Shows the directory with native separators and a trailing separator. For example, "C:/seq"
    // shows as "C:\seq\" on Windows.
    path->setPlainText(
        QStringLiteral("SequencePath: ") + QDir::toNativeSeparators(sequenceDirectory) + QDir::separator());

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    status->showMessage(QStringLiteral("Object: ") + number);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note_, 1);
    layout->addWidget(new QLabel(QStringLiteral("Object Number: ") + number, this));
    layout->addWidget(new QLabel(QStringLiteral("X: ") + object.TOPLEFTX_, this));
    layout->addWidget(new QLabel(QStringLiteral("Y: ") + object.TOPLEFTY_, this));
    // Only sequence objects show a table name; for other objects the label ends after "Table Name:
    // ".
    layout->addWidget(new QLabel(QStringLiteral("Table Name: ")
            + (object.SHAPE_ == kind::sequence ? object.TABLE_NAME_OFF_OBJECT_ : QString()),
        this));
    layout->addWidget(new QLabel(typeText(object.SHAPE_), this));
    layout->addWidget(path);
    layout->addWidget(buttons);
    layout->addWidget(status);
    resize(360, 380);
}

QStringList ObjectInfoDialog::note() const
{
    const QString text = note_->toPlainText();
    // Empty text gives an empty list rather than a list holding one empty string, which is what
    // split would return.
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

}  // namespace mirabo::studio
