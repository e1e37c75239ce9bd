#pragma once

// "Insert Command" for a chosen function: the call in a small code editor,
// the script's variables, and an edit field for a value of the operator's
// own. The parameters are given in turn: the current one is selected, and a
// double-click on a variable or "Change" with the field's text puts the
// value in its place and moves on to the next. Not modal; the palette takes
// the text once the dialog is accepted.

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QsciScintilla;

namespace mirabo::mousecode_window {

class VariableDialog : public QDialog {
    Q_OBJECT
public:
    VariableDialog(const QString& call, const QStringList& variables, QWidget* parent);

    // The parameter the next value replaces (from 0); the number of
    // parameters once all are given.
    int parameter() const { return parameter_; }
    // The call as it stands in the code editor.
    QString call() const;
    // The text the call becomes in the script whose lines are given: new
    // variables first, the cleaned call indented for its block.
    QString result(const QStringList& script) const;

    QsciScintilla* code() const { return code_; }
    QListWidget* variableList() const { return variables_; }
    QLineEdit* valueEdit() const { return value_; }
    QPushButton* changeButton() const { return change_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    void give(const QString& value);
    void selectParameter();

    QsciScintilla* code_;
    QListWidget* variables_;
    QLineEdit* value_;
    QPushButton* change_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QStringList known_;
    // Values given from the edit field, in order; those that are no
    // variable of the script become new ones on Ok.
    QStringList typed_;
    int parameter_ = 0;
};

}  // namespace mirabo::mousecode_window
