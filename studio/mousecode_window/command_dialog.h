#pragma once

// "Insert Command" for the palette's "*Send Command": the MML command that a
// new command block sends. Not modal; the palette reads the command when
// the dialog is accepted.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace mirabo::mousecode_window {

class CommandDialog : public QDialog {
    Q_OBJECT
public:
    explicit CommandDialog(QWidget* parent);

    QString command() const;
    QLineEdit* commandEdit() const { return command_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    QLineEdit* command_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

}  // namespace mirabo::mousecode_window
