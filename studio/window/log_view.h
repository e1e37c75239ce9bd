#pragma once

// "Mirabo logview": the text that scripts write to the log, in a fixed-pitch
// font, which the operator can save to a file or clear.

#include <QMainWindow>

class QPlainTextEdit;

namespace mirabo::studio {

class LogView : public QMainWindow {
    Q_OBJECT
public:
    explicit LogView(QWidget* parent);

    void setText(const QString& text);
    QString text() const;
    void clear();
    // False with the reason when the file cannot be written.
    bool saveTo(const QString& path, QString& error) const;

private:
    void saveAs();

    QPlainTextEdit* text_;
};

}  // namespace mirabo::studio
