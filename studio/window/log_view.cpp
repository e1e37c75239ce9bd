/*
 * Shows the log text read-only in a main window, with a File menu that saves it and a Clear entry
 * on the menu bar. saveAs asks for a .txt path and hands it to saveTo, which reports the file's
 * error text; saveAs shows that text in a message box.
 */
#include "studio/window/log_view.h"

#include <QFileDialog>
#include <QFontDatabase>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSaveFile>

namespace mirabo::studio {

LogView::LogView(QWidget* parent)
    : QMainWindow(parent)
    , text_(new QPlainTextEdit(this))
{
    setWindowTitle(QStringLiteral("Mirabo logview"));
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text_->setReadOnly(true);
    setCentralWidget(text_);
    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    file->addAction(QStringLiteral("Save As"), this, &LogView::saveAs);
    menuBar()->addAction(QStringLiteral("Clear"), this, &LogView::clear);
    resize(560, 400);
}

void LogView::setText(const QString& text)
{
    text_->setPlainText(text);
}

QString LogView::text() const
{
    return text_->toPlainText();
}

void LogView::clear()
{
    text_->clear();
}

bool LogView::saveTo(const QString& path, QString& error) const
{
    // QSaveFile writes to a temporary file and replaces the target only on commit. A failed write
    // therefore leaves any existing file as it was.
    QSaveFile file(path);
    // The text is encoded in the local 8-bit encoding. A failure to open, write or commit each
    // sets error to the file's error string.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text) || file.write(text().toLocal8Bit()) < 0
        || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

void LogView::saveAs()
{
    QFileDialog dialog(this, QStringLiteral("Save log file"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("*.txt"));
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    // A cancelled dialog saves nothing and shows no message.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QString error;
    if (!saveTo(dialog.selectedFiles().constFirst(), error))
        QMessageBox::critical(this, QStringLiteral("Error"), error);
}

}  // namespace mirabo::studio
