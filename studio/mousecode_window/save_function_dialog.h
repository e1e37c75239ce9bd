#pragma once

// "SaveFunction": shows the name and the file a selection would be stored
// under before the operator confirms adding it to the function directory.

#include <QDialog>

class QLineEdit;

namespace mirabo::mousecode_window {

class SaveFunctionDialog : public QDialog {
    Q_OBJECT
public:
    SaveFunctionDialog(const QString& name, const QString& fileName, QWidget* parent);

    QLineEdit* nameEdit() const { return name_; }
    QLineEdit* fileEdit() const { return file_; }

private:
    QLineEdit* name_;
    QLineEdit* file_;
};

}  // namespace mirabo::mousecode_window
