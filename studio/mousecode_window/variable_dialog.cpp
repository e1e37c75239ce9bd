/*
 * Lets the operator fill a function call's parameters one at a time in a Pascal-highlighted
 * Scintilla editor. parameterSpans finds the parameters in the current text, and selectParameter
 * selects the one at index parameter_. give replaces that parameter, advances the index and
 * reselects, so the editor text is the only record of progress. On Ok, result combines the edited
 * call, the typed values that are not known variables, and the script lines.
 */
#include "studio/mousecode_window/variable_dialog.h"

#include <Qsci/qscilexerpascal.h>
#include <Qsci/qsciscintilla.h>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "studio/mousecode/call_text.h"

namespace mirabo::mousecode_window {

VariableDialog::VariableDialog(const QString& call, const QStringList& variables, QWidget* parent)
    : QDialog(parent)
    , code_(new QsciScintilla(this))
    , variables_(new QListWidget(this))
    , value_(new QLineEdit(this))
    , change_(new QPushButton(QStringLiteral("Change"), this))
    , ok_(new QPushButton(QStringLiteral("Ok"), this))
    , cancel_(new QPushButton(QStringLiteral("Cancel"), this))
    , known_(variables)
{
    setWindowTitle(QStringLiteral("Insert Command"));
    resize(540, 320);

    QFont font(QStringLiteral("Courier New"), 10);
    font.setStyleHint(QFont::TypeWriter);
    auto* lexer = new QsciLexerPascal(code_);
    lexer->setDefaultFont(font);
    lexer->setFont(font, -1);
    code_->setLexer(lexer);
    code_->setUtf8(true);
    code_->setEolMode(QsciScintilla::EolUnix);
    code_->setWrapMode(QsciScintilla::WrapWord);
    code_->setMarginWidth(0, 0);
    code_->setMarginWidth(1, 0);
    code_->setText(call);
    code_->setToolTip(mousecode::parameterHint(call));
    code_->setFixedHeight(64);

    variables_->addItems(variables);

    auto* group
        = new QGroupBox(QStringLiteral("Select Variable from ListBox or Give String to Edit Box:"), this);
    auto* field = new QHBoxLayout(group);
    field->addWidget(value_, 1);
    field->addWidget(change_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(code_);
    layout->addWidget(variables_, 1);
    layout->addWidget(group);
    layout->addLayout(buttons);

    // With auto-default off on every button, Enter in the value field presses no button.
    ok_->setAutoDefault(false);
    change_->setAutoDefault(false);
    cancel_->setAutoDefault(false);
    connect(variables_, &QListWidget::itemDoubleClicked, this,
        [this](QListWidgetItem* item) { give(item->text()); });
    connect(change_, &QPushButton::clicked, this, [this] {
        // The value is recorded before give checks whether a parameter remains; newVariables later
        // decides which values are new.
        typed_ << value_->text();
        give(value_->text());
    });
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    selectParameter();
}

QString VariableDialog::call() const
{
    // Carriage returns are removed so that spans and results see Unix line ends only.
    return code_->text().remove(u'\r');
}

QString VariableDialog::result(const QStringList& script) const
{
    return mousecode::dialogResult(call(), mousecode::newVariables(typed_, known_), script);
}

void VariableDialog::give(const QString& value)
{
    const QString text = call();
    // Once every parameter is given, further values are ignored and the index stays put.
    if (parameter_ >= mousecode::parameterSpans(text).size())
        return;
    code_->setText(mousecode::replaceParameter(text, parameter_, value));
    ++parameter_;
    selectParameter();
}

void VariableDialog::selectParameter()
{
    const QString text = call();
    const QList<mousecode::ParameterSpan> spans = mousecode::parameterSpans(text);
    if (parameter_ >= spans.size()) {
        // With no parameter left, the cursor moves to the start and the selection is emptied.
        code_->setCursorPosition(0, 0);
        code_->SendScintilla(QsciScintillaBase::SCI_SETEMPTYSELECTION, 0);
        return;
    }
    // Scintilla counts bytes of UTF-8, the spans characters.
    const mousecode::ParameterSpan span = spans[parameter_];
    // For example, in "f(é, x)" the span of x starts at character 5, but é takes two UTF-8 bytes,
    // so from is 6 and to is 7.
    const long from = text.left(span.start).toUtf8().size();
    const long to = from + text.mid(span.start, span.length).toUtf8().size();
    code_->SendScintilla(QsciScintillaBase::SCI_SETSEL, from, to);
}

}  // namespace mirabo::mousecode_window
