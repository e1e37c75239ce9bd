/*
 * Builds the script editor's small dialogs from plain widgets. Each dialog exposes its input
 * widgets as public members that callers read after exec returns. CreateCommandDialog owns a
 * MoreChoicesDialog whose first field follows the main pattern, and request() gathers every field
 * into a ResultHandling. ScriptDescriptionDialog shows today's date and lets the created-by name
 * be saved through a signal without closing.
 */
#include "studio/workbench_window/script_editor_dialogs.h"

#include <QDate>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace mirabo::studio {

namespace {

QDialogButtonBox* okCancel(QDialog* dialog)
{
    // The buttons are parented to the dialog and wired to accept and reject, so OK makes exec
    // return Accepted and Cancel makes it return Rejected.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

}  // namespace

MoreChoicesDialog::MoreChoicesDialog(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("More Choises"));
    auto* layout = new QVBoxLayout(this);
    // Five pattern fields joined by "and" labels. The first field mirrors the main dialog's
    // pattern, which leaves four further conditions.
    for (int i = 0; i < 5; ++i) {
        if (i > 0)
            layout->addWidget(new QLabel(QStringLiteral("and"), this));
        patterns << new QLineEdit(this);
        layout->addWidget(patterns.last());
    }
    layout->addWidget(okCancel(this));
}

CreateCommandDialog::CreateCommandDialog(QWidget* parent)
    : QDialog(parent)
    , command(new QLineEdit(this))
    , selectAll(new QRadioButton(QStringLiteral("Select All"), this))
    , selectContaining(new QRadioButton(QStringLiteral("Select all rows contain"), this))
    , pattern(new QLineEdit(this))
    , globalList(new QRadioButton(QStringLiteral("Global List"), this))
    , listNumber(new QSpinBox(this))
    , listBox(new QRadioButton(QStringLiteral("Listbox"), this))
    , memo(new QRadioButton(QStringLiteral("Memo"), this))
    , moreChoices(new MoreChoicesDialog(this))
{
    setWindowTitle(QStringLiteral("Create Command"));
    // By default all rows go to global list 1.
    selectAll->setChecked(true);
    globalList->setChecked(true);
    // List numbers run from 1 to 32.
    listNumber->setRange(1, 32);
    listNumber->setValue(1);

    auto* more = new QPushButton(QStringLiteral("..."), this);
    connect(more, &QPushButton::clicked, this, [this] {
        // Opening the sub-dialog first resets its first field to the main pattern, discarding any
        // edit made to that field there.
        moreChoices->patterns.first()->setText(pattern->text());
        moreChoices->exec();
    });
    // The link runs one way: typing in the main pattern updates the first extra field, but not the
    // reverse.
    connect(pattern, &QLineEdit::textChanged, moreChoices->patterns.first(), &QLineEdit::setText);

    // Radio buttons are exclusive per parent widget. The layouts move the buttons into two group
    // boxes, which makes the row selection and the result target two separate choices.
    auto* selection = new QGroupBox(this);
    auto* selectionLayout = new QVBoxLayout(selection);
    auto* patternRow = new QHBoxLayout;
    patternRow->addWidget(selectContaining);
    patternRow->addWidget(pattern);
    patternRow->addWidget(more);
    selectionLayout->addWidget(selectAll);
    selectionLayout->addLayout(patternRow);

    auto* target = new QGroupBox(QStringLiteral("Select result:"), this);
    auto* targetLayout = new QVBoxLayout(target);
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(globalList);
    listRow->addWidget(listNumber);
    targetLayout->addLayout(listRow);
    targetLayout->addWidget(listBox);
    targetLayout->addWidget(memo);

    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Command:"), command);
    layout->addRow(selection);
    layout->addRow(target);
    layout->addRow(okCancel(this));
}

ResultHandling CreateCommandDialog::request() const
{
    ResultHandling r;
    r.command = command->text();
    // Anything other than "rows containing" is treated as All.
    r.selection = selectContaining->isChecked() ? ResultHandling::Selection::RowsContaining
                                                : ResultHandling::Selection::All;
    r.pattern = pattern->text();
    // All five extra fields are read, including the copy of the pattern, whether the sub-dialog
    // was closed with OK or Cancel.
    for (QLineEdit* more : moreChoices->patterns)
        r.morePatterns << more->text();
    // Listbox wins, then Memo, else Global List. The list number is passed whichever target is
    // chosen.
    r.target = listBox->isChecked() ? ResultHandling::Target::ListBox
        : memo->isChecked()         ? ResultHandling::Target::Memo
                                    : ResultHandling::Target::GlobalList;
    r.list = listNumber->value();
    return r;
}

ScriptDescriptionDialog::ScriptDescriptionDialog(const QString& name, QWidget* parent)
    : QDialog(parent)
    , description(new QPlainTextEdit(this))
    , createdBy(new QLineEdit(name, this))
    , date(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Script Description"));
    auto* save = new QPushButton(QStringLiteral("Save"), this);
    save->setToolTip(QStringLiteral("Save Created by Name"));
    connect(save, &QPushButton::clicked, this, [this] { emit saveCreatedBy(createdBy->text()); });
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(createdBy);
    nameRow->addWidget(save);
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Description:"), description);
    layout->addRow(QStringLiteral("Created by:"), nameRow);
    layout->addRow(QStringLiteral("Date:"), date);
    layout->addRow(okCancel(this));
    // The date is shown as year-month-day in ISO form.
    date->setText(QDate::currentDate().toString(Qt::ISODate));
}

bool ScriptDescriptionDialog::event(QEvent* event)
{
    // Refreshed each time the dialog becomes active, so a dialog left open over a day change shows
    // the current day.
    if (event->type() == QEvent::WindowActivate)
        date->setText(QDate::currentDate().toString(Qt::ISODate));
    return QDialog::event(event);
}

ReplaceDialog::ReplaceDialog(const QString& text, QWidget* parent)
    : QDialog(parent)
    , search(new QLineEdit(text, this))
    , replacement(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Replace"));
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Find:"), search);
    layout->addRow(QStringLiteral("Replace with:"), replacement);
    layout->addRow(okCancel(this));
}

}  // namespace mirabo::studio
