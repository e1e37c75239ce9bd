/*
 * Turns the control trees that scripts build into live Qt widgets and keeps the two in step.
 * realise() makes or reuses one QDialog per TForm, apply() copies a control's properties into its
 * widget, and realiseChildren() walks the tree depth first, creating each missing widget through
 * create(). The signal handlers that create() connects write what the operator does back into the
 * control's properties, items or itemIndex. applying_ stops those handlers from copying data back
 * while apply() is filling a widget. widgets_ maps each control's address to its widget; freed()
 * drops an entry, and the destructor deletes the windows that are left.
 */
#include "studio/form_widgets/form_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>

#include "studio/script/script_controls.h"

namespace mirabo::studio {

namespace {

// The button kinds whose buttons close their form, and the modal result
// they give (the ordinal of the kind is the result, as mrOk and mrCancel).
constexpr int kindOk = 1;
constexpr int kindCancel = 2;

// An absent property gives an empty QString, so a caption or text that was never set shows as
// blank.
QString textOf(const ScriptControl& control, const char* name)
{
    const script::Value v = control.properties.value(QString::fromLatin1(name));
    return v.isEmpty() ? QString() : QString::fromStdString(v.toText());
}

// Both an absent property and one whose toInt() throws give the fallback; applyGeometry relies on
// this for its default sizes.
int numberOf(const ScriptControl& control, const char* name, int fallback)
{
    const script::Value v = control.properties.value(QString::fromLatin1(name));
    if (v.isEmpty())
        return fallback;
    try {
        return static_cast<int>(v.toInt());
    } catch (const std::exception&) {
        return fallback;
    }
}

// Reads as false when the property is absent or cannot be read as a boolean, so a box the script
// never set starts unchecked.
bool flagOf(const ScriptControl& control, const char* name)
{
    const script::Value v = control.properties.value(QString::fromLatin1(name));
    try {
        return !v.isEmpty() && v.toBool();
    } catch (const std::exception&) {
        return false;
    }
}

// Adds the property or overwrites it; handlers use this to record operator input where scripts
// read it.
void storeProperty(ScriptControl& control, const char* name, script::Value value)
{
    control.properties[QString::fromLatin1(name)] = std::move(value);
}

// A Caption set by the script wins; without one, Kind 1 gives "OK", Kind 2 "Cancel" and any other
// kind a blank button.
QString buttonCaption(const ScriptControl& button)
{
    const QString caption = textOf(button, "Caption");
    if (!caption.isEmpty())
        return caption;
    switch (numberOf(button, "Kind", 0)) {
    case kindOk:
        return QStringLiteral("OK");
    case kindCancel:
        return QStringLiteral("Cancel");
    default:
        return QString();
    }
}

}  // namespace

FormWidgets::FormWidgets(QWidget* parentWindow)
    : parentWindow_(parentWindow)
{
}

// Only top-level windows are deleted here, because child widgets go with their parent under Qt
// ownership; QPointer skips any widget already destroyed, for example by freed().
FormWidgets::~FormWidgets()
{
    for (const QPointer<QWidget>& widget : std::as_const(widgets_))
        if (widget && widget->isWindow())
            delete widget.data();
}

// A control with no entry, or whose widget has since been destroyed, gives nullptr.
QWidget* FormWidgets::widgetOf(const ScriptControl& control) const
{
    return widgets_.value(&control).data();
}

// The walk starts at the control itself, so a TForm returns itself; a control with no TForm above
// it returns nullptr.
ScriptControl* FormWidgets::formOf(ScriptControl& control)
{
    for (ScriptControl* at = &control; at; at = at->parent)
        if (at->className == u"TForm")
            return at;
    return nullptr;
}

// The form is realised again on every call, so the dialog shows the current data. exec() returns
// the kind that buttonClicked() passed to done(): an OK button gives 1 and the script gets 1.
int FormWidgets::showModal(ScriptControl& form)
{
    QDialog* dialog = realise(form);
    emit formShown(dialog);
    const int result = dialog->exec();
    // Closed by its title bar or Escape: as a Cancel button.
    return result == QDialog::Rejected ? kindCancel : result;
}

// Non-modal: shows the dialog and returns at once. formShown is sent after show(), whereas
// showModal() must send it before exec() blocks.
void FormWidgets::show(ScriptControl& form)
{
    QDialog* dialog = realise(form);
    dialog->show();
    emit formShown(dialog);
}

// A form that was never shown has no dialog, so nothing happens. done(Rejected) ends a waiting
// showModal(), which then reports Cancel.
void FormWidgets::close(ScriptControl& form)
{
    if (auto* dialog = qobject_cast<QDialog*>(widgetOf(form)))
        dialog->done(QDialog::Rejected);
}

// Re-applies the whole form the control belongs to, not just that one control.
void FormWidgets::changed(ScriptControl& control)
{
    // Only what belongs to a form already shown has widgets to update; the
    // rest is made from the data when its form is shown.
    ScriptControl* form = formOf(control);
    if (form && widgetOf(*form))
        realise(*form);
}

// Taking the entry out first means widgetOf() gives nullptr from now on. deleteLater defers the
// deletion to the event loop, so a widget whose own signal is still being handled is not destroyed
// underneath it.
void FormWidgets::freed(ScriptControl& control)
{
    const QPointer<QWidget> widget = widgets_.take(&control);
    if (widget) {
        widget->hide();
        widget->deleteLater();
    }
}

// The dialog is found by the form's address; new dialogs are tool windows over parentWindow_.
QDialog* FormWidgets::realise(ScriptControl& form)
{
    auto* dialog = qobject_cast<QDialog*>(widgetOf(form));
    if (!dialog) {
        dialog = new QDialog(parentWindow_, Qt::Tool);
        widgets_.insert(&form, dialog);
    }
    apply(form, dialog);
    realiseChildren(form, dialog);
    return dialog;
}

// A child whose class create() does not know gets no widget, and its own children are skipped.
// setParent hides a widget, so one that moved to a new parent is shown again.
void FormWidgets::realiseChildren(ScriptControl& parent, QWidget* parentWidget)
{
    for (ScriptControl* child : parent.children) {
        QWidget* widget = widgetOf(*child);
        if (!widget)
            widget = create(*child, parentWidget);
        if (!widget)
            continue;
        if (widget->parentWidget() != parentWidget) {
            widget->setParent(parentWidget);
            widget->show();
        }
        apply(*child, widget);
        realiseChildren(*child, widget);
    }
}

// Each handler captures the control's address, and later reads and writes go through it. TEdit
// needs no applying_ check, because textEdited fires only on user edits and not on setText.
QWidget* FormWidgets::create(ScriptControl& control, QWidget* parentWidget)
{
    const QString& cls = control.className;
    ScriptControl* data = &control;
    QWidget* widget = nullptr;
    if (cls == u"TLabel") {
        widget = new QLabel(parentWidget);
    } else if (cls == u"TEdit") {
        auto* edit = new QLineEdit(parentWidget);
        connect(edit, &QLineEdit::textEdited, this,
            [data](const QString& text) { storeProperty(*data, "Text", script::Value(text.toStdString())); });
        widget = edit;
    } else if (cls == u"TBitBtn") {
        auto* button = new QPushButton(parentWidget);
        // Without this, the button could become the dialog's default, and Enter in another control
        // would click it.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, data] { buttonClicked(*data); });
        widget = button;
    } else if (cls == u"TCheckBox" || cls == u"TRadioButton") {
        QAbstractButton* box = cls == u"TCheckBox"
            ? static_cast<QAbstractButton*>(new QCheckBox(parentWidget))
            : new QRadioButton(parentWidget);
        connect(box, &QAbstractButton::toggled, this, [this, data](bool on) {
            if (!applying_)
                storeProperty(*data, "Checked", script::Value(on));
        });
        widget = box;
    } else if (cls == u"TListBox") {
        auto* list = new QListWidget(parentWidget);
        connect(list, &QListWidget::currentRowChanged, this, [this, data](int row) {
            if (!applying_)
                data->itemIndex = row;
        });
        widget = list;
    } else if (cls == u"TComboBox") {
        auto* combo = new QComboBox(parentWidget);
        combo->setEditable(true);
        connect(combo, &QComboBox::currentIndexChanged, this, [this, data](int index) {
            if (!applying_)
                data->itemIndex = index;
        });
        connect(combo, &QComboBox::editTextChanged, this, [this, data](const QString& text) {
            if (!applying_)
                storeProperty(*data, "Text", script::Value(text.toStdString()));
        });
        widget = combo;
    } else if (cls == u"TMemo") {
        auto* memo = new QPlainTextEdit(parentWidget);
        connect(memo, &QPlainTextEdit::textChanged, this, [this, data, memo] {
            if (!applying_)
                data->items = memo->toPlainText().split(u'\n');
        });
        connect(memo, &QPlainTextEdit::selectionChanged, this, [data, memo] {
            // Selection is copied even while applying, since apply() never sets it. selectedText()
            // marks line breaks as U+2029, and these are turned into '\n'.
            data->selectedText = memo->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n');
        });
        widget = memo;
    }
    // Children are made after their parent is already visible, so each one needs its own show().
    if (widget) {
        widget->setObjectName(control.className);
        widgets_.insert(&control, widget);
        widget->show();
    }
    return widget;
}

// Missing sizes fall back to 300×200 for a form and to the widget's size hint for a control; for
// example, a TLabel with no Width takes its hint width. Left and Top default to 0.
void FormWidgets::applyGeometry(const ScriptControl& control, QWidget* widget)
{
    const QSize hint = widget->sizeHint();
    const int width = numberOf(control, "Width", widget->isWindow() ? 300 : hint.width());
    const int height = numberOf(control, "Height", widget->isWindow() ? 200 : hint.height());
    widget->setGeometry(numberOf(control, "Left", 0), numberOf(control, "Top", 0), width, height);
}

// The QPushButton branch comes before QAbstractButton, because a push button is also a
// QAbstractButton; the later branch therefore sees only check boxes and radio buttons. The line
// edit and the memo are set only when their text differs, which keeps the cursor where it was.
void FormWidgets::apply(ScriptControl& control, QWidget* widget)
{
    applying_ = true;
    const QString& cls = control.className;
    if (cls == u"TForm") {
        widget->setWindowTitle(textOf(control, "Caption"));
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(textOf(control, "Caption"));
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        if (edit->text() != textOf(control, "Text"))
            edit->setText(textOf(control, "Text"));
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
        button->setText(buttonCaption(control));
    } else if (auto* box = qobject_cast<QAbstractButton*>(widget)) {
        box->setText(textOf(control, "Caption"));
        box->setChecked(flagOf(control, "Checked"));
    } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
        // Clearing and refilling fire currentRowChanged, and applying_ keeps those signals from
        // overwriting itemIndex. An itemIndex of -1 leaves no row selected.
        list->clear();
        list->addItems(control.items);
        list->setCurrentRow(control.itemIndex);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        combo->clear();
        combo->addItems(control.items);
        combo->setCurrentIndex(control.itemIndex);
        // This comes after setCurrentIndex, which replaces the edit text with the item's text;
        // this way the script's Text wins.
        combo->setEditText(textOf(control, "Text"));
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) {
        const QString text = control.items.join(u'\n');
        if (memo->toPlainText() != text)
            memo->setPlainText(text);
    }
    applyGeometry(control, widget);
    applying_ = false;
}

// Only OK and Cancel buttons close their form, through done(kind); any other button does nothing
// here.
void FormWidgets::buttonClicked(ScriptControl& button)
{
    const int kind = numberOf(button, "Kind", 0);
    if (kind != kindOk && kind != kindCancel)
        return;
    ScriptControl* form = formOf(button);
    if (!form)
        return;
    if (auto* dialog = qobject_cast<QDialog*>(widgetOf(*form)))
        dialog->done(kind);
}

}  // namespace mirabo::studio
