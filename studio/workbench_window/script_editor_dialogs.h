#pragma once

// The small dialogs of the script editor: "Create Command" with its "More
// Choises", "Script Description" and the replace dialog.

#include <QDialog>
#include <QStringList>

#include "studio/workbench/command_generators.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;

namespace mirabo::studio {

class MoreChoicesDialog : public QDialog {
    Q_OBJECT
public:
    explicit MoreChoicesDialog(QWidget* parent);
    QList<QLineEdit*> patterns;
};

class CreateCommandDialog : public QDialog {
    Q_OBJECT
public:
    explicit CreateCommandDialog(QWidget* parent);
    ResultHandling request() const;

    QLineEdit* command;
    QRadioButton* selectAll;
    QRadioButton* selectContaining;
    QLineEdit* pattern;
    QRadioButton* globalList;
    QSpinBox* listNumber;
    QRadioButton* listBox;
    QRadioButton* memo;
    MoreChoicesDialog* moreChoices;
};

class ScriptDescriptionDialog : public QDialog {
    Q_OBJECT
public:
    ScriptDescriptionDialog(const QString& createdBy, QWidget* parent);

    QPlainTextEdit* description;
    QLineEdit* createdBy;
    QLabel* date;

signals:
    // The "Save Created by Name" button.
    void saveCreatedBy(const QString& name);

protected:
    bool event(QEvent* event) override;
};

class ReplaceDialog : public QDialog {
    Q_OBJECT
public:
    ReplaceDialog(const QString& search, QWidget* parent);
    QLineEdit* search;
    QLineEdit* replacement;
};

}  // namespace mirabo::studio
