#pragma once

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;

namespace mirabo::studio {

class SequenceObject;

// "Object Info": what View Object Note Mode shows of a command, sequence or
// analyze object. Only a command object's note can be changed here; the
// caller stores note() when the dialog is accepted and the object is one.
class ObjectInfoDialog : public QDialog {
    Q_OBJECT
public:
    ObjectInfoDialog(const SequenceObject& object, const QString& sequenceDirectory, QWidget* parent);

    QStringList note() const;
    bool noteEditable() const { return noteEditable_; }

private:
    QPlainTextEdit* note_;
    bool noteEditable_;
};

}  // namespace mirabo::studio
